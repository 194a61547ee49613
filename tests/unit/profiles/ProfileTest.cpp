/*
 * Checks a single Profile record: the values it starts with, the notice it sends when its name
 * changes, and the file name it derives from its number. The name and number cases are tables, and
 * a signal spy counts the notices.
 */
#include "profiles/Profile.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

TEST(ProfileTest, ANewRecordHasAnEmptyNameNumberZeroAndTwoLocalTimesInOrder) {
  const DateTime before = DateTime::Now();
  const Profile profile;
  // QString tells null from empty, and a new name must be empty without being null.
  EXPECT_FALSE(profile.Name().isNull());
  EXPECT_TRUE(profile.Name().isEmpty());
  EXPECT_EQ(profile.CfgId(), 0);
  EXPECT_EQ(profile.CreatedAt().Kind(), DateTimeKind::Local);
  EXPECT_EQ(profile.LastUpdatedAt().Kind(), DateTimeKind::Local);
  // Times taken before and after enclose both dates, so no fixed clock is needed.
  EXPECT_LE(before.Ticks(), profile.CreatedAt().Ticks());
  EXPECT_LE(profile.CreatedAt().Ticks(), profile.LastUpdatedAt().Ticks());
  EXPECT_LE(profile.LastUpdatedAt().Ticks(), DateTime::Now().Ticks());
}

struct NameChangeCase {
  const char16_t* current;
  const char16_t* next;
  bool notices;
};

class ProfileNameChangeTest : public testing::TestWithParam<NameChangeCase> {};

TEST_P(ProfileNameChangeTest, AnnouncesOnlyADifferentName) {
  Profile profile;
  profile.SetName(QString::fromUtf16(GetParam().current));
  // Attached after the first name is set, so that this change is not counted.
  QSignalSpy spy(&profile, &Profile::PropertyChanged);
  profile.SetName(QString::fromUtf16(GetParam().next));

  EXPECT_EQ(profile.Name(), QString::fromUtf16(GetParam().next));
  // Stops the test when the count is wrong, before the notice is indexed below.
  ASSERT_EQ(spy.count(), GetParam().notices ? 1 : 0);
  if (GetParam().notices) {
    EXPECT_EQ(spy[0][0].value<QObject*>(), &profile);
    EXPECT_EQ(spy[0][1].toString(), "Name");
  }
}

// Names are compared exactly: a change of case or a trailing blank is a different name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileNameChangeTest,
    testing::Values(NameChangeCase{u"Main", u"Main", false}, NameChangeCase{u"", u"", false},
                    NameChangeCase{u"Main", u"main", true}, NameChangeCase{u"Main", u"Main ", true},
                    NameChangeCase{u"", u"Main", true}, NameChangeCase{u"Main", u"", true}));

class ProfileCfgFileTest : public testing::TestWithParam<std::pair<int, const char*>> {};

TEST_P(ProfileCfgFileTest, NamesTheFileByThePlainNumber) {
  Profile profile;
  profile.SetCfgId(quint8(GetParam().first));
  EXPECT_EQ(profile.CfgFile(), QString::fromLatin1(GetParam().second));
  EXPECT_EQ(profile.CfgPath(), u"profiles/"_qs + QString::fromLatin1(GetParam().second));
}

// The number is written without padding; 255 is the largest a quint8 holds.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileCfgFileTest,
                         testing::Values(std::pair{0, "0.cfg"}, std::pair{7, "7.cfg"},
                                         std::pair{42, "42.cfg"}, std::pair{99, "99.cfg"},
                                         std::pair{255, "255.cfg"}));

}  // namespace
