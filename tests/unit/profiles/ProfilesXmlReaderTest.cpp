/*
 * Checks which documents ProfilesXmlReader accepts, what records it makes of them, and how it
 * refuses the rest. Two tables drive this: ReadCases pairs documents with expected records,
 * FailCases pairs documents with a part of the error message. A read gives the whole list, or
 * nothing for a nil root, or throws ProfilesFileException. A last group points documents at a file
 * outside and checks that its text never reaches a profile name.
 */
#include "profiles/ProfilesXmlReader.h"

#include <gtest/gtest.h>

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QUrl>

#include "support/Files.h"
#include "support/TimeZone.h"

namespace {

// A fixed zone two hours east of UTC, so that local offsets are known.
constexpr const char* Zone = "<+02>-2";
// Marks a date that the reader takes from the clock because the attribute is missing.
constexpr const char* TimeOfReading = "now";

// An expected profile. The dates are in the form that ToXmlSchema writes, or TimeOfReading for an
// attribute that the document leaves out.
struct Record {
  QString name;
  int cfgId;
  const char* createdAt;
  const char* lastUpdatedAt;
};

const char* const Header =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<ProfilesData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">";

// The body follows the root's start tag on the same line, and the root is closed here, so the body
// must not close it.
QByteArray WithHeader(const QByteArray& body) {
  return QByteArray(Header) + body + "</ProfilesData>";
}

// Puts a byte order mark in front, which tells the reader the byte order of the UTF-16 documents.
QByteArray InEncoding(const QString& text, QStringConverter::Encoding encoding) {
  return QStringEncoder(encoding, QStringConverter::Flag::WriteBom)(text);
}

// An empty vector and no vector are different results: a list without profiles, and a root marked
// nil.
struct ReadCase {
  const char* label;
  QByteArray document;
  std::optional<std::vector<Record>> records;  // nothing: a nil root
};

// GoogleTest prints a failing parameter through this overload, so the label appears instead of the
// raw content. It has to stay in the namespace of ReadCase to be found.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

const char* const Main =
    R"(<Profile Name="Main" CfgId="3" CreatedAt="2024-03-05T14:07:41.524+02:00" LastUpdatedAt="2024-03-05T14:07:41+02:00" />)";
// The values of Main. Its offsets equal that of the test's zone, so the dates come back as the
// same text.
const Record MainRecord{"Main", 3, "2024-03-05T14:07:41.524+02:00", "2024-03-05T14:07:41+02:00"};

// Some expectations need working out. The date 10:00:00-05:00 is 15:00 UTC, so it comes back as
// 17:00:00+02:00, while dates with Z or without a zone keep their form. White space is trimmed
// around numbers and dates but kept in names. Tabs and line breaks in a name are written as
// character references, since XML turns raw ones in an attribute into spaces. For the internal
// entities, &a; gives "M<a", &b; adds "in", and the two ampersands follow: "M<ain&&".
std::vector<ReadCase> ReadCases() {
  return {
      {"the written form",
       WithHeader(QByteArray("<Profiles>") + Main + "</Profiles>"),
       {{MainRecord}}},
      {"declarations in the other order",
       QByteArray(
           R"(<ProfilesData xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><Profiles>)") +
           Main + "</Profiles></ProfilesData>",
       {{MainRecord}}},
      {"no declarations at all",
       QByteArray("<ProfilesData><Profiles>") + Main + "</Profiles></ProfilesData>",
       {{MainRecord}}},
      {"other namespace declarations",
       QByteArray(R"(<ProfilesData xmlns:a="urn:a" xmlns="">)") + "<Profiles>" + Main +
           "</Profiles></ProfilesData>",
       {{MainRecord}}},
      {"no Profiles element", WithHeader(""), {{}}},
      {"an empty Profiles element", WithHeader("<Profiles />"), {{}}},
      {"attributes in any order",
       WithHeader(
           R"(<Profiles><Profile LastUpdatedAt="2024-03-05T14:07:41+02:00" CfgId="3" CreatedAt="2024-03-05T14:07:41.524+02:00" Name="Main"/></Profiles>)"),
       {{MainRecord}}},
      {"missing attributes",
       WithHeader(
           R"(<Profiles><Profile /><Profile Name="B" CreatedAt="2024-01-01T00:00:00Z"/></Profiles>)"),
       {{{"", 0, TimeOfReading, TimeOfReading}, {"B", 0, "2024-01-01T00:00:00Z", TimeOfReading}}}},
      {"dates with Z, with an offset, without zone, with and without fraction",
       WithHeader(
           R"(<Profiles><Profile CreatedAt="2024-01-01T10:00:00.5Z" LastUpdatedAt="2024-01-01T10:00:00-05:00"/><Profile CreatedAt="2024-01-01T10:00:00" LastUpdatedAt="2024-01-01T10:00:00.0000001"/></Profiles>)"),
       {{{"", 0, "2024-01-01T10:00:00.5Z", "2024-01-01T17:00:00+02:00"},
         {"", 0, "2024-01-01T10:00:00", "2024-01-01T10:00:00.0000001"}}}},
      {"values with white space around them",
       WithHeader(
           R"(<Profiles><Profile Name=" a " CfgId=" 7 " CreatedAt=" 2024-01-01T10:00:00Z "/></Profiles>)"),
       {{{" a ", 7, "2024-01-01T10:00:00Z", TimeOfReading}}}},
      {"unknown elements, attributes, comments and instructions are skipped",
       WithHeader(
           R"(<!-- c --><Other><Profile Name="no"/></Other><?pi x?><Profiles Extra="1"><Unknown/><p:Profile xmlns:p="urn:p" Name="no"/><Profile Name="A" Colour="red" xsi:type="x"><Child/>text</Profile></Profiles>)"),
       {{{"A", 0, TimeOfReading, TimeOfReading}}}},
      {"names as they stand: escapes, duplicates, overlong, shared numbers",
       WithHeader(
           R"(<Profiles><Profile Name="&lt;&amp;&gt;&quot;&#x9;&#xA;&#xD;'" CfgId="150"/><Profile Name="&lt;&amp;&gt;&quot;&#x9;&#xA;&#xD;'" CfgId="150"/><Profile Name="12345678901234567890123456789012345678901" CfgId="255"/></Profiles>)"),
       {{{"<&>\"\t\n\r'", 150, TimeOfReading, TimeOfReading},
         {"<&>\"\t\n\r'", 150, TimeOfReading, TimeOfReading},
         {"12345678901234567890123456789012345678901", 255, TimeOfReading, TimeOfReading}}}},
      {"internal entities in a name",
       QByteArray(
           R"(<!DOCTYPE ProfilesData [<!ENTITY a "M&lt;a"><!ENTITY b "&a;in">]><ProfilesData><Profiles><Profile Name="&b;&#38;&amp;"/></Profiles></ProfilesData>)"),
       {{{"M<ain&&", 0, TimeOfReading, TimeOfReading}}}},
      {"a UTF-16 document with a byte order mark",
       InEncoding(QString::fromUtf8(
                      WithHeader(R"(<Profiles><Profile Name="Ünï €😀" CfgId="1"/></Profiles>)"))
                      .replace(u"utf-8"_qs, u"utf-16"_qs),
                  QStringConverter::Utf16LE),
       {{{QString::fromUtf8("Ünï €😀"), 1, TimeOfReading, TimeOfReading}}}},
      {"a big-endian UTF-16 document",
       InEncoding(
           QString::fromUtf8(
               R"(<ProfilesData><Profiles><Profile Name="Ωmega"/></Profiles></ProfilesData>)"),
           QStringConverter::Utf16BE),
       {{{QString::fromUtf8("Ωmega"), 0, TimeOfReading, TimeOfReading}}}},
      {"a UTF-8 document with a byte order mark",
       QByteArray("\xEF\xBB\xBF") + "<ProfilesData><Profiles>" + Main +
           "</Profiles></ProfilesData>",
       {{MainRecord}}},
      {"a document declared in ISO-8859-1",
       QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ProfilesData><Profiles><Profile "
                  "Name=\"Jos\xE9\"/></Profiles></ProfilesData>"),
       {{{QString::fromUtf8("José"), 0, TimeOfReading, TimeOfReading}}}},
      {"a document declared in windows-1252",
       QByteArray(
           "<?xml version=\"1.0\" encoding=\"windows-1252\"?><ProfilesData><Profiles><Profile "
           "Name=\"\x80 5\"/></Profiles></ProfilesData>"),
       {{{QString::fromUtf8("€ 5"), 0, TimeOfReading, TimeOfReading}}}},
      {"an entity of text only in the list, skipped like white space",
       QByteArray(
           R"(<!DOCTYPE ProfilesData [<!ENTITY s " "><!ENTITY t "&s;<!-- c -->">]><ProfilesData>&t;<Profiles>&t;<Profile Name="A"/>&s;</Profiles></ProfilesData>)"),
       {{{"A", 0, TimeOfReading, TimeOfReading}}}},
      {"a nil root",
       QByteArray(
           R"(<ProfilesData xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:nil="true"><Profiles><Profile/></Profiles></ProfilesData>)"),
       std::nullopt},
      {"a nil root with another prefix",
       QByteArray(
           R"(<ProfilesData xmlns:i="http://www.w3.org/2001/XMLSchema-instance" i:nil=" 1 "/>)"),
       std::nullopt},
      {"a root marked not nil",
       QByteArray(
           R"(<ProfilesData xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:nil="false"/>)"),
       {{}}},
  };
}

class ProfilesXmlReaderTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ProfilesXmlReaderTest, ReadsTheRecordsInDocumentOrder) {
  const ReadCase& c = GetParam();
  // Set before the clock is first read, so that local times here have the known offset. POSIX zone
  // text counts hours west of UTC as positive, which is why a zone to the east has "-2".
  test::ScopedTimeZone zone(Zone);
  // Together with the time taken after the read, this bounds the dates that the reader fills in
  // from the clock.
  const DateTime before = DateTime::Now();
  const auto data = ProfilesXmlReader::Read(c.document);
  const DateTime after = DateTime::Now();

  ASSERT_EQ(data.has_value(), c.records.has_value());
  // Both sides agree that the root is nil, so there are no records to compare.
  if (!data) return;
  // Ends the test on a wrong count, because the loop indexes both lists by the expected size.
  ASSERT_EQ(data->Profiles.size(), qsizetype(c.records->size()));
  for (std::size_t i = 0; i < c.records->size(); ++i) {
    const Record& expected = (*c.records)[i];
    const Profile& profile = *data->Profiles[qsizetype(i)];
    SCOPED_TRACE(testing::Message() << "record " << i);
    EXPECT_EQ(profile.Name(), expected.name);
    EXPECT_EQ(profile.CfgId(), expected.cfgId);
    for (const auto& [date, text] : {std::pair{profile.CreatedAt(), expected.createdAt},
                                     std::pair{profile.LastUpdatedAt(), expected.lastUpdatedAt}}) {
      // This compares pointers, not text. It works because the cases use the TimeOfReading
      // constant itself; a case that spelled out "now" could miss this branch.
      if (text == TimeOfReading) {
        // The reader's own dates are local, like the two bounds, so their ticks can be compared
        // directly. Equal ticks are allowed, since the clock may not advance between the calls.
        EXPECT_EQ(date.Kind(), DateTimeKind::Local);
        EXPECT_GE(date.Ticks(), before.Ticks());
        EXPECT_LE(date.Ticks(), after.Ticks());
      } else {
        // Comparing the written form checks the kind and the fraction along with the moment: the
        // same time read as UTC instead of local would end in Z and fail.
        EXPECT_EQ(date.ToXmlSchema(), QString::fromLatin1(text));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfilesXmlReaderTest, testing::ValuesIn(ReadCases()));

// A document that must be refused. The cause is only a part of the message, so a case can leave
// out wording or positions that it does not test.
struct FailCase {
  const char* label;
  QByteArray document;
  const char* cause;  // a part of the error's message
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.label; }

// Each entity repeats the one before it ten times: e1 is ten times "lol", or 30 characters, and
// e10 would be 3 times 10 to the power of 10, 30 billion characters, from a document of about a
// kilobyte. The reader has to stop long before expanding it.
QByteArray EntityBomb() {
  QByteArray dtd = "<!DOCTYPE ProfilesData [<!ENTITY e0 \"lol\">";
  for (int i = 1; i <= 10; ++i)
    dtd += QStringLiteral("<!ENTITY e%1 \"%2\">")
               .arg(i)
               .arg(QStringLiteral("&e%1;").arg(i - 1).repeated(10))
               .toLatin1();
  return dtd + "]><ProfilesData><Profiles><Profile Name=\"&e10;\"/></Profiles></ProfilesData>";
}

// One big entity referenced many times: little nesting, but far more text than the file holds.
QByteArray QuadraticBlowup() {
  // 5,000 references to 50,000 characters make 250 million characters from a document of about 65
  // KB. Since no entity refers to another, a limit on nesting alone would not stop it.
  return "<!DOCTYPE ProfilesData [<!ENTITY e \"" + QByteArray(50'000, 'x') +
         "\">]><ProfilesData><Profiles><Profile Name=\"" + QByteArray("&e;").repeated(5'000) +
         "\"/></Profiles></ProfilesData>";
}

std::vector<FailCase> FailCases() {
  return {
      {"another root element", "<Profiles/>", "root element is Profiles"},
      {"the root in a namespace", R"(<ProfilesData xmlns="urn:x"/>)",
       "root element is {urn:x}ProfilesData, not ProfilesData"},
      {"a CfgId of 300", WithHeader(R"(<Profiles><Profile CfgId="300"/></Profiles>)"),
       "line 2: CfgId \"300\" is not a whole number from 0 to 255"},
      {"a CfgId that is no number", WithHeader(R"(<Profiles><Profile CfgId="x"/></Profiles>)"),
       "CfgId \"x\""},
      {"a negative CfgId", WithHeader(R"(<Profiles><Profile CfgId="-1"/></Profiles>)"),
       "CfgId \"-1\""},
      {"an empty CfgId", WithHeader(R"(<Profiles><Profile CfgId=""/></Profiles>)"), "CfgId \"\""},
      {"a date of another form",
       WithHeader(
           R"(<Profiles><Profile Name="ok"/><Profile LastUpdatedAt="05.03.2024 14:07"/></Profiles>)"),
       "LastUpdatedAt \"05.03.2024 14:07\" is not an XML Schema dateTime"},
      {"an impossible date",
       WithHeader(R"(<Profiles><Profile CreatedAt="2024-02-30T00:00:00"/></Profiles>)"),
       "CreatedAt \"2024-02-30T00:00:00\""},
      {"a document that is not well-formed", "<ProfilesData>\n<Profiles></ProfilesData>",
       "line 2, column"},
      {"an empty document", "", "Cannot read the profile list"},
      {"a UTF-16 document with an unpaired surrogate",
       QByteArray("\xFF\xFE<\0P\0\0\xD8\x41\0/\0>\0", 14), "Cannot read the profile list"},
      {"an unknown encoding", "<?xml version=\"1.0\" encoding=\"x-none\"?><ProfilesData/>",
       "Cannot read the profile list"},
      {"a nil that is no boolean",
       R"(<ProfilesData xmlns:i="http://www.w3.org/2001/XMLSchema-instance" i:nil="yes"/>)",
       "nil \"yes\""},
      {"an undeclared prefix", "<ProfilesData><Profiles><p:Profile/></Profiles></ProfilesData>",
       "line 1, column"},
      {"an undeclared entity",
       "<ProfilesData><Profiles><Profile Name=\"&x;\"/></Profiles></ProfilesData>",
       "line 1, column"},
      {"an entity bomb", EntityBomb(), "Cannot read the profile list"},
      {"a quadratic entity blow-up", QuadraticBlowup(), "Cannot read the profile list"},
      {"profiles from an internal entity in the list",
       R"(<!DOCTYPE ProfilesData [<!ENTITY p '<Profile Name="B"/>'>]>
<ProfilesData><Profiles><Profile Name="A"/>&p;</Profiles></ProfilesData>)",
       "line 2: the entity &p; holds elements"},
      {"the list from an internal entity under the root",
       R"(<!DOCTYPE ProfilesData [<!ENTITY l '<Profiles><Profile Name="A"/></Profiles>'>]><ProfilesData>&l;</ProfilesData>)",
       "the entity &l; holds elements"},
      {"profiles from an entity inside an entity",
       R"(<!DOCTYPE ProfilesData [<!ENTITY p '<Profile/>'><!ENTITY q ' &p; '>]><ProfilesData><Profiles>&q;</Profiles></ProfilesData>)",
       "the entity &p; holds elements"},
      // 300 KB of ">" in a name: each is written back as "&gt;", four bytes.
      {"a list that takes more than the size limit once written back",
       WithHeader("<Profiles><Profile Name=\"" + QByteArray(300'000, '>') + "\"/></Profiles>"),
       "written back, the list would take more than 1048576 bytes"},
      {"more than the size limit",
       WithHeader("<Profiles>" + QByteArray(ProfilesXmlReader::MaxFileSize, ' ') + "</Profiles>"),
       "larger than 1048576 bytes"},
  };
}

class ProfilesXmlReaderFailTest : public testing::TestWithParam<FailCase> {};

TEST_P(ProfilesXmlReaderFailTest, FailsAsAWholeNamingTheCause) {
  const FailCase& c = GetParam();
  try {
    // One bad value must fail the whole read: the case with the malformed date has a good profile
    // before it, and that one must not be returned alone.
    ProfilesXmlReader::Read(c.document);
    FAIL() << "the document was read";
  } catch (const ProfilesFileException& error) {
    // An exception of another type is not caught here and fails the test, so parser and conversion
    // errors must arrive as ProfilesFileException too.
    EXPECT_TRUE(error.Message().contains(QString::fromUtf8(c.cause))) << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfilesXmlReaderFailTest, testing::ValuesIn(FailCases()));

// Documents that point at a file outside: %1 is its file: URL, which holds the secret as text
// and as an entity declaration. Its content must never reach a name, whether the read fails or
// not.
class ExternalEntityTest : public testing::TestWithParam<const char*> {};

TEST_P(ExternalEntityTest, IsNeverLoaded) {
  QTemporaryDir dir;
  const QString secret = dir.filePath("secret.txt");
  // The content serves two routes. Loaded as text, it brings SECRET in directly; loaded as a DTD,
  // it declares the entity inner, which the document then uses in a name.
  test::WriteBytes(secret, "<!ENTITY inner \"SECRET\">SECRET");
  // QString::arg replaces only a percent sign followed by a digit, so the "% p" and "%p;" of the
  // parameter entity stay as they are.
  const QByteArray document =
      QString::fromLatin1(GetParam()).arg(QUrl::fromLocalFile(secret).toString()).toUtf8();
  // Both outcomes pass: the reader may refuse the document or read it without the outside content.
  // A nil result does not pass, since none of these roots is marked nil.
  try {
    const auto data = ProfilesXmlReader::Read(document);
    ASSERT_TRUE(data.has_value());
    for (const auto& profile : data->Profiles) EXPECT_FALSE(profile->Name().contains(u"SECRET"_qs));
  } catch (const ProfilesFileException&) {
  }
}

// Five routes to the outside file: an external entity in an attribute, the same in element
// content, a parameter entity that pulls in declarations, an external DTD, and an XInclude
// element. A new way of referring to a file belongs here as another document with %1 in place of
// the URL.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExternalEntityTest,
    testing::Values(
        R"(<!DOCTYPE ProfilesData [<!ENTITY x SYSTEM "%1">]><ProfilesData><Profiles><Profile Name="&x;"/></Profiles></ProfilesData>)",
        R"(<!DOCTYPE ProfilesData [<!ENTITY x SYSTEM "%1">]><ProfilesData><Profiles><Profile>&x;</Profile></Profiles></ProfilesData>)",
        R"(<!DOCTYPE ProfilesData [<!ENTITY % p SYSTEM "%1"> %p;]><ProfilesData><Profiles><Profile Name="&inner;"/></Profiles></ProfilesData>)",
        R"(<!DOCTYPE ProfilesData SYSTEM "%1"><ProfilesData><Profiles><Profile Name="&inner;"/></Profiles></ProfilesData>)",
        R"(<ProfilesData xmlns:xi="http://www.w3.org/2001/XInclude"><Profiles><xi:include href="%1" parse="text"/></Profiles></ProfilesData>)"));

}  // namespace
