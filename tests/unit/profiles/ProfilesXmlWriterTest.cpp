/*
 * Compares the bytes that ProfilesXmlWriter produces with literal documents, and checks that
 * ProfilesXmlReader turns those bytes back into equal profiles. A fixture supplies three profiles
 * whose names and dates need escaping, UTF-8 and offset handling, under a fixed time zone. A
 * parameterised test then sends single names through writer and reader to show which characters
 * survive and which are replaced.
 */
#include "profiles/ProfilesXmlWriter.h"

#include <gtest/gtest.h>

#include "profiles/ProfilesXmlReader.h"
#include "support/TimeZone.h"

namespace {

// A POSIX zone string: the name is +02, and the number counts hours west of Greenwich, so -2 means
// two hours ahead of UTC.
constexpr const char* Zone = "<+02>-2";

// The parse result is dereferenced unchecked, so the text has to be a valid date.
DateTime Date(const char* text) { return *DateTime::FromXmlSchema(QString::fromLatin1(text)); }

std::shared_ptr<Profile> MakeProfile(const QString& name, quint8 cfgId, const char* createdAt,
                                     const char* lastUpdatedAt) {
  auto profile = std::make_shared<Profile>();
  profile->SetName(name);
  profile->SetCfgId(cfgId);
  profile->SetCreatedAt(Date(createdAt));
  profile->SetLastUpdatedAt(Date(lastUpdatedAt));
  return profile;
}

TEST(ProfilesXmlWriterTest, WritesAnEmptyListWithAnEmptyProfilesElement) {
  EXPECT_EQ(ProfilesXmlWriter::Write({}),
            QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                       "<ProfilesData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n"
                       "  <Profiles />\r\n"
                       "</ProfilesData>"));
  EXPECT_EQ(ProfilesXmlReader::Read(ProfilesXmlWriter::Write({}))->Profiles.size(), 0);
}

class ProfilesXmlWriterListTest : public testing::Test {
 protected:
  // Has to stay above _data: members are initialised in declaration order, so the zone is already
  // set when the dates below are parsed.
  test::ScopedTimeZone _zone{Zone};
  ProfilesData _data{{
      MakeProfile(u"Main"_qs, 0, "2024-03-05T14:07:41.524+02:00",
                  "2024-03-05T14:07:41.5240001+02:00"),
      MakeProfile(u"Tom & \"Jerry\" <x>\t\n\r'"_qs, 42, "2023-12-31T23:59:59Z",
                  "2024-01-01T00:00:00"),
      MakeProfile(QString::fromUtf8("Ünï€😀"), 255, "2024-07-01T09:00:00-04:00",
                  "0001-01-01T00:00:00.0000001Z"),
  }};
};

TEST_F(ProfilesXmlWriterListTest, WritesEachProfileOnItsOwnLine) {
  // The third CreatedAt shows the conversion to the local zone: 09:00 at -04:00 is 13:00 UTC,
  // written as 15:00+02:00. Times ending in Z or without an offset keep that form. Tab, line feed
  // and carriage return become character references, because an XML parser would turn raw ones
  // inside an attribute into spaces.
  EXPECT_EQ(
      ProfilesXmlWriter::Write(_data),
      QByteArray(
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
          "<ProfilesData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n"
          "  <Profiles>\r\n"
          "    <Profile Name=\"Main\" CfgId=\"0\" CreatedAt=\"2024-03-05T14:07:41.524+02:00\" "
          "LastUpdatedAt=\"2024-03-05T14:07:41.5240001+02:00\" />\r\n"
          "    <Profile Name=\"Tom &amp; &quot;Jerry&quot; &lt;x&gt;&#x9;&#xA;&#xD;'\" "
          "CfgId=\"42\" CreatedAt=\"2023-12-31T23:59:59Z\" "
          "LastUpdatedAt=\"2024-01-01T00:00:00\" />\r\n"
          "    <Profile Name=\"\xC3\x9Cn\xC3\xAF\xE2\x82\xAC\xF0\x9F\x98\x80\" CfgId=\"255\" "
          "CreatedAt=\"2024-07-01T15:00:00+02:00\" "
          "LastUpdatedAt=\"0001-01-01T00:00:00.0000001Z\" />\r\n"
          "  </Profiles>\r\n"
          "</ProfilesData>"));
}

TEST_F(ProfilesXmlWriterListTest, ReadsBackUnchanged) {
  const auto read = ProfilesXmlReader::Read(ProfilesXmlWriter::Write(_data));
  // Stops the test on a different count, since the loop below indexes both lists with the same i.
  ASSERT_EQ(read->Profiles.size(), _data.Profiles.size());
  for (qsizetype i = 0; i < read->Profiles.size(); ++i) {
    EXPECT_EQ(read->Profiles[i]->Name(), _data.Profiles[i]->Name());
    EXPECT_EQ(read->Profiles[i]->CfgId(), _data.Profiles[i]->CfgId());
    EXPECT_EQ(read->Profiles[i]->CreatedAt(), _data.Profiles[i]->CreatedAt());
    EXPECT_EQ(read->Profiles[i]->LastUpdatedAt(), _data.Profiles[i]->LastUpdatedAt());
  }
}

struct StoredNameCase {
  QString name;
  QString stored;  // as the file gives it back
};

void PrintTo(const StoredNameCase& c, std::ostream* os) {
  for (const QChar unit : c.name) *os << std::hex << int(unit.unicode()) << ' ';
}

class StoredNameTest : public testing::TestWithParam<StoredNameCase> {};

// Characters XML 1.0 cannot carry are written as U+FFFD, so that the file reads back.
TEST_P(StoredNameTest, EveryWrittenNameReadsBack) {
  ProfilesData data{
      {MakeProfile(GetParam().name, 1, "2024-01-01T00:00:00Z", "2024-01-01T00:00:00Z")}};
  const auto read = ProfilesXmlReader::Read(ProfilesXmlWriter::Write(data));
  ASSERT_EQ(read->Profiles.size(), 1);
  EXPECT_EQ(read->Profiles[0]->Name(), GetParam().stored);
}

const QChar Lone[] = {QChar(0xD800), QChar(0xDC00)};

// Each forbidden unit gets its own U+FFFD. Low followed by high is not a pair, so that order gives
// two replacements, while the emoji's proper pair stays whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredNameTest,
    testing::Values(StoredNameCase{u"a\u0001b"_qs, u"a\uFFFDb"_qs},
                    StoredNameCase{QString(QChar(0)) + u"x\u001F"_qs, u"\uFFFDx\uFFFD"_qs},
                    StoredNameCase{QString(Lone[0]) + u"x"_qs, u"\uFFFDx"_qs},
                    StoredNameCase{u"x"_qs + Lone[1], u"x\uFFFD"_qs},
                    StoredNameCase{QString(Lone[1]) + Lone[0], u"\uFFFD\uFFFD"_qs},
                    StoredNameCase{u"\uFFFE\uFFFF"_qs, u"\uFFFD\uFFFD"_qs},
                    // Allowed as they are: a surrogate pair, DEL, NEL, line separator.
                    StoredNameCase{u"😀\u007F\u0085\u2028"_qs, u"😀\u007F\u0085\u2028"_qs}));

}  // namespace
