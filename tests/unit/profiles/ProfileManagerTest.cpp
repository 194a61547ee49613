/*
 * Runs ProfileManager against real files in a temporary folder and checks two things together: the
 * list in memory and the list file on disk. Most tests put bytes into the list file, load them,
 * then add, rename or remove a profile and compare names, model signals and file bytes. A change
 * that succeeds must leave the file equal to what ProfilesXmlWriter makes of the list; a refused
 * one must leave both as they were. Expected bytes come from the writer itself, so its layout is
 * taken as given here. Signal spies are attached after loading, so that they count the tested
 * change alone.
 */
#include "profiles/ProfileManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "platform/Exception.h"
#include "profiles/ProfilesXmlReader.h"
#include "profiles/ProfilesXmlWriter.h"
#include "support/Files.h"
#include "validation/ValidationException.h"

namespace {

// A manager over a launcher folder of its own, with the profiles folder made and loaded.
class ProfileManagerTest : public testing::Test {
 protected:
  // Makes the folder but reads no list, so a test that needs records calls Load or LoadProfiles
  // itself.
  void SetUp() override {
    ASSERT_TRUE(_folder.isValid());
    _manager.CreateProfilesDirectory();
  }

  QString ListFile() const { return _manager.ProfilesFileFullPath(); }
  // The number goes into the name without padding: CfgFile(5) is profiles/5.cfg, beside the list
  // file.
  QString CfgFile(int cfgId) const {
    return _folder.filePath(QStringLiteral("profiles/%1.cfg").arg(cfgId));
  }

  // Writes a list file of profiles with these names and numbers and loads it.
  void Load(const std::vector<std::pair<QString, int>>& profiles) {
    ProfilesData data;
    for (const auto& [name, cfgId] : profiles) {
      data.Profiles.append(std::make_shared<Profile>());
      data.Profiles.back()->SetName(name);
      // The cast keeps 0 to 255 as they are; a larger number in a test would wrap, 256 becoming 0.
      data.Profiles.back()->SetCfgId(quint8(cfgId));
    }
    test::WriteBytes(ListFile(), ProfilesXmlWriter::Write(data));
    // The records in the list are the ones read back from the file, not those built above, so
    // tests fetch their pointers from _manager.Profiles.
    _manager.LoadProfiles();
  }

  QStringList Names() const {
    QStringList names;
    for (const auto& profile : _manager.Profiles) names.append(profile->Name());
    return names;
  }

  // The file holds exactly the records of the list, in list order.
  void ExpectFileHoldsTheList() const {
    // Comparing bytes catches a missed save as well as a wrong order or a wrong value.
    const ProfilesData list{{_manager.Profiles.begin(), _manager.Profiles.end()}};
    EXPECT_EQ(test::ReadBytes(ListFile()), ProfilesXmlWriter::Write(list));
  }

  // Files in the profiles folder, for telling that nothing was written.
  QStringList ProfilesFolder() const {
    return QDir(_manager.ProfilesDirectoryFullPath()).entryList(QDir::Files | QDir::NoDotAndDotDot);
  }

  // Must stay declared before _manager: members are built in this order, and the manager's
  // initializer takes the folder's path. On destruction the manager goes first, while its folder
  // still exists.
  QTemporaryDir _folder;
  ProfileManager _manager{_folder.path()};
};

TEST_F(ProfileManagerTest, TheFirstLoadWritesAnEmptyListAndReadsIt) {
  // Nothing exists at this path yet, so the load below finds no list file and has to write one.
  ProfileManager manager(_folder.filePath("fresh"));
  manager.CreateProfilesDirectory();
  EXPECT_EQ(manager.ProfilesFileFullPath(), _folder.filePath("fresh/profiles/profiles.xml"));
  manager.LoadProfiles();
  EXPECT_EQ(manager.Profiles.Count(), 0);
  EXPECT_EQ(test::ReadBytes(manager.ProfilesFileFullPath()), ProfilesXmlWriter::Write({}));
}

TEST_F(ProfileManagerTest, CreatingTheFolderPassesOnAFileInTheWay) {
  // A plain file where the launcher folder should be makes it impossible to create the profiles
  // folder inside it.
  test::WriteBytes(_folder.filePath("blocked"), "a file");
  ProfileManager manager(_folder.filePath("blocked"));
  EXPECT_THROW(manager.CreateProfilesDirectory(), IOException);
  // Neither "a" nor "a/b" exists, so this needs the missing parents to be created as well.
  ProfileManager nested(_folder.filePath("a/b"));
  nested.CreateProfilesDirectory();
  EXPECT_TRUE(QDir(_folder.filePath("a/b/profiles")).exists());
}

TEST_F(ProfileManagerTest, TheInstanceIsOneManagerOverTheLauncherFolder) {
  EXPECT_EQ(&ProfileManager::Instance(), &ProfileManager::Instance());
  // Just the end of the path is checked, because the test does not choose the launcher folder of
  // the shared instance. Nothing is loaded or written through it.
  EXPECT_TRUE(
      ProfileManager::Instance().ProfilesFileFullPath().endsWith(u"/profiles/profiles.xml"));
}

// The numbers in use, in list order, and the number that the next added profile must get.
struct NewNumberCase {
  std::vector<int> taken;
  int expected;
};

// Takes the parameter through WithParamInterface because ProfileManagerTest already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class ProfileManagerNewNumberTest : public ProfileManagerTest,
                                    public testing::WithParamInterface<NewNumberCase> {};

TEST_P(ProfileManagerNewNumberTest, AddGivesTheLowestFreeNumberAndAppends) {
  std::vector<std::pair<QString, int>> profiles;
  for (const int cfgId : GetParam().taken) profiles.emplace_back(QString::number(cfgId), cfgId);
  Load(profiles);
  QSignalSpy inserted(&_manager.Profiles, &QAbstractItemModel::rowsInserted);

  const auto added = _manager.AddProfile(u"New"_qs);

  EXPECT_EQ(added->CfgId(), GetParam().expected);
  EXPECT_EQ(_manager.Profiles.At(_manager.Profiles.Count() - 1), added);
  ASSERT_EQ(inserted.count(), 1);
  // Argument 1 of rowsInserted is the first new row. It equals the old count, whatever number was
  // given: with 0, 1 and 3 taken, the profile gets number 2 but lands in row 3.
  EXPECT_EQ(inserted[0][1].toInt(), int(GetParam().taken.size()));
  ExpectFileHoldsTheList();
}

// Both ends are included: Range(0, 19) holds 20 numbers. A first above last gives an empty vector.
std::vector<int> Range(int first, int last) {
  std::vector<int> numbers;
  for (int n = first; n <= last; ++n) numbers.push_back(n);
  return numbers;
}

// The order of the list does not matter (3, 1, 0 gives 2), a number used twice fills one place (0,
// 0, 1 gives 2), and 150 leaves 0 free. Range(0, 98) leaves 99 as the last number to give, and
// Range(1, 99) shows that a gap at the start is found with 99 profiles present.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileManagerNewNumberTest,
                         testing::Values(NewNumberCase{{}, 0}, NewNumberCase{{0, 1, 3}, 2},
                                         NewNumberCase{{3, 1, 0}, 2}, NewNumberCase{{150}, 0},
                                         NewNumberCase{{0, 0, 1}, 2},
                                         // the 21st profile: the manager sets no limit
                                         NewNumberCase{Range(0, 19), 20},
                                         NewNumberCase{Range(0, 98), 99},
                                         NewNumberCase{Range(1, 99), 0}));

TEST_F(ProfileManagerTest, TheNumberOfARemovedProfileIsReusedWithoutItsFile) {
  Load({});
  const auto first = _manager.AddProfile(u"A"_qs);
  _manager.AddProfile(u"B"_qs);
  // A has number 0 and B number 1, so this stands for the settings of A. If removal left the file
  // behind, C would take over number 0 together with A's settings.
  test::WriteBytes(CfgFile(0), "settings");

  _manager.RemoveProfile(first);
  EXPECT_FALSE(QFile::exists(CfgFile(0)));
  const auto next = _manager.AddProfile(u"C"_qs);

  EXPECT_EQ(next->CfgId(), 0);
  // Adding a profile does not create its configuration file either.
  EXPECT_FALSE(QFile::exists(CfgFile(0)));
  EXPECT_EQ(Names(), QStringList({u"B"_qs, u"C"_qs}));
  ExpectFileHoldsTheList();
}

TEST_F(ProfileManagerTest, AddFailsWhenAHundredNumbersAreTaken) {
  std::vector<std::pair<QString, int>> profiles;
  for (const int cfgId : Range(0, 99)) profiles.emplace_back(QString::number(cfgId), cfgId);
  Load(profiles);
  const QByteArray before = test::ReadBytes(ListFile());

  // Written out instead of EXPECT_THROW to check the message too. With the handlers in this order,
  // a ValidationException fails the test even if it is also an ApplicationException.
  try {
    _manager.AddProfile(u"New"_qs);
    FAIL() << "a profile was added";
  } catch (const ValidationException&) {
    FAIL() << "the general application error was expected";
  } catch (const ApplicationException& error) {
    EXPECT_EQ(error.Message(), "Failed to get cfg id for new profile.");
  }
  EXPECT_EQ(_manager.Profiles.Count(), 100);
  EXPECT_EQ(test::ReadBytes(ListFile()), before);
}

TEST_F(ProfileManagerTest, AddRefusesAnEmptyOrOverlongNameAndSavesNothing) {
  Load({{u"A"_qs, 0}});
  const QByteArray before = test::ReadBytes(ListFile());
  // Two spaces count as an empty name. The 41 characters below are one more than the longest
  // accepted name, which has 40.
  EXPECT_THROW(_manager.AddProfile(u"  "_qs), ValidationException);
  EXPECT_THROW(_manager.AddProfile(QString(41, u'x')), ValidationException);
  EXPECT_EQ(Names(), QStringList{u"A"_qs});
  EXPECT_EQ(test::ReadBytes(ListFile()), before);
}

TEST_F(ProfileManagerTest, RenameGoesByNameToTheEarlierOfTwoEqualNames) {
  Load({{u"Same"_qs, 0}, {u"Other"_qs, 1}, {u"Same"_qs, 2}});
  QSignalSpy changed(&_manager.Profiles, &QAbstractItemModel::dataChanged);

  // The profile passed is the one in row 2, yet row 0 changes: the record is looked up by name and
  // the first match wins. Number 0 in row 0 and the single dataChanged for that row confirm it.
  _manager.RenameProfile(_manager.Profiles.At(2), u"Renamed"_qs);

  EXPECT_EQ(Names(), QStringList({u"Renamed"_qs, u"Other"_qs, u"Same"_qs}));
  EXPECT_EQ(_manager.Profiles.At(0)->CfgId(), 0);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
  EXPECT_EQ(_manager.Profiles.data(_manager.Profiles.index(0)), u"Renamed"_qs);
  ExpectFileHoldsTheList();
}

TEST_F(ProfileManagerTest, RenameToItsOwnNameSavesWithoutANotice) {
  // A list file in another layout, so that a save shows.
  test::WriteBytes(ListFile(),
                   R"(<ProfilesData><Profiles><Profile Name="A"/></Profiles></ProfilesData>)");
  _manager.LoadProfiles();
  QSignalSpy changed(&_manager.Profiles, &QAbstractItemModel::dataChanged);

  // The name stays the same, so the views get no dataChanged, but the list is still written and
  // the file takes on the writer's layout.
  _manager.RenameProfile(_manager.Profiles.At(0), u"A"_qs);

  EXPECT_EQ(changed.count(), 0);
  ExpectFileHoldsTheList();
}

TEST_F(ProfileManagerTest, RenameOfANameNoRecordBearsChangesAndSavesNothing) {
  const QByteArray layout =
      R"(<ProfilesData><Profiles><Profile Name="A"/></Profiles></ProfilesData>)";
  test::WriteBytes(ListFile(), layout);
  _manager.LoadProfiles();
  // A profile outside the list whose name matches no record. The rename must not touch this object
  // either, and the hand-written layout would give away a needless save.
  auto stranger = std::make_shared<Profile>();
  stranger->SetName(u"Gone"_qs);

  _manager.RenameProfile(stranger, u"New"_qs);

  EXPECT_EQ(Names(), QStringList{u"A"_qs});
  EXPECT_EQ(stranger->Name(), u"Gone"_qs);
  EXPECT_EQ(test::ReadBytes(ListFile()), layout);
}

TEST_F(ProfileManagerTest, RemoveDeletesTheFileRemovesThatRecordAndSaves) {
  Load({{u"A"_qs, 0}, {u"A"_qs, 5}});
  test::WriteBytes(CfgFile(5), "settings");
  QSignalSpy removed(&_manager.Profiles, &QAbstractItemModel::rowsRemoved);

  // Unlike renaming, removal goes by the object: both records are named A, but the second one
  // goes, along with 5.cfg, and number 0 stays.
  _manager.RemoveProfile(_manager.Profiles.At(1));

  EXPECT_FALSE(QFile::exists(CfgFile(5)));
  EXPECT_EQ(_manager.Profiles.Count(), 1);
  EXPECT_EQ(_manager.Profiles.At(0)->CfgId(), 0);
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(removed[0][1].toInt(), 1);
  ExpectFileHoldsTheList();
}

TEST_F(ProfileManagerTest, RemoveWithoutAConfigurationFileRemovesAndSaves) {
  Load({{u"A"_qs, 0}, {u"B"_qs, 1}});
  _manager.RemoveProfile(_manager.Profiles.At(0));
  EXPECT_EQ(Names(), QStringList{u"B"_qs});
  ExpectFileHoldsTheList();
}

TEST_F(ProfileManagerTest, RemoveOfARecordNotInTheListDeletesItsNumbersFileAndSaves) {
  test::WriteBytes(
      ListFile(),
      R"(<ProfilesData><Profiles><Profile Name="A" CfgId="1"/></Profiles></ProfilesData>)");
  _manager.LoadProfiles();
  test::WriteBytes(CfgFile(1), "settings");
  auto stranger = std::make_shared<Profile>();
  stranger->SetName(u"A"_qs);
  stranger->SetCfgId(1);

  // Equal name and number do not make it the listed object, so the record stays. The file to
  // delete is found from the number of the profile passed in, so 1.cfg goes all the same, and the
  // save replaces the hand-written layout.
  _manager.RemoveProfile(stranger);

  EXPECT_EQ(Names(), QStringList{u"A"_qs});
  EXPECT_FALSE(QFile::exists(CfgFile(1)));
  ExpectFileHoldsTheList();
}

TEST_F(ProfileManagerTest, RemoveThatCannotDeleteTheFileChangesAndSavesNothing) {
  Load({{u"A"_qs, 3}});
  const QByteArray before = test::ReadBytes(ListFile());
  // A folder in the file's place cannot be deleted as a file.
  ASSERT_TRUE(QDir().mkpath(CfgFile(3) + u"/inside"_qs));

  // The file is deleted before the list is changed, so a failure there leaves the record and the
  // list file in place. With the reverse order, the profile would be gone while its settings
  // remained.
  EXPECT_THROW(_manager.RemoveProfile(_manager.Profiles.At(0)), IOException);
  EXPECT_EQ(Names(), QStringList{u"A"_qs});
  EXPECT_EQ(test::ReadBytes(ListFile()), before);
}

TEST_F(ProfileManagerTest, AFailedReadLeavesTheListAndTheFileAsTheyWere) {
  Load({{u"A"_qs, 0}, {u"B"_qs, 1}});
  // 300 does not fit the range 0 to 255, so the whole document is refused.
  const QByteArray broken =
      R"(<ProfilesData><Profiles><Profile CfgId="300"/></Profiles></ProfilesData>)";
  test::WriteBytes(ListFile(), broken);
  QSignalSpy reset(&_manager.Profiles, &QAbstractItemModel::modelReset);

  EXPECT_THROW(_manager.LoadProfiles(), ProfilesFileException);
  EXPECT_EQ(Names(), QStringList({u"A"_qs, u"B"_qs}));
  // No reset means that the old records were never taken out, not that they were put back
  // afterwards.
  EXPECT_EQ(reset.count(), 0);
  EXPECT_EQ(test::ReadBytes(ListFile()), broken);
}

TEST_F(ProfileManagerTest, ANilListLoadsAsAnEmptyList) {
  Load({{u"A"_qs, 0}});
  test::WriteBytes(
      ListFile(),
      R"(<ProfilesData xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:nil="true"/>)");
  // The reader returns no data for a nil root; the manager takes that as an empty list and drops
  // the record loaded before.
  _manager.LoadProfiles();
  EXPECT_EQ(_manager.Profiles.Count(), 0);
}

TEST_F(ProfileManagerTest, AddRenameAndRemoveKeepTheFileEqualToTheList) {
  Load({});
  const auto a = _manager.AddProfile(u"A"_qs);
  ExpectFileHoldsTheList();
  // The name holds characters that XML must escape, so the save has to go through the writer's
  // escaping.
  const auto b = _manager.AddProfile(u"B & <C>"_qs);
  ExpectFileHoldsTheList();
  _manager.RenameProfile(a, u"A2"_qs);
  ExpectFileHoldsTheList();
  _manager.RemoveProfile(b);
  ExpectFileHoldsTheList();
  // After four saves the folder holds the list file alone, with no temporary or configuration
  // files left over.
  EXPECT_EQ(ProfilesFolder(), QStringList{u"profiles.xml"_qs});
}

// A name of the longest written form that the name rules let through: 39 tabs and a letter.
QString LongestEnteredName(int i) { return QString(39, u'\t') + QChar(u'a' + i); }

// The parameter is the number of bytes beyond the limit: 0 for a list that just fits when fully
// grown, 1 for one that does not.
class ProfileManagerSizeTest : public ProfileManagerTest,
                               public testing::WithParamInterface<qsizetype> {
 protected:
  // 18 short names and one long one, sized so that the list, grown as far as the list window
  // lets it grow, would take exactly MaxFileSize plus the parameter.
  ProfilesData ListAtTheEdge() const {
    ProfilesData data;
    for (int i = 0; i < 19; ++i) {
      data.Profiles.append(std::make_shared<Profile>());
      data.Profiles.back()->SetName(QStringLiteral("P%1").arg(i));
      data.Profiles.back()->SetCfgId(quint8(i));
    }
    Profile& longOne = *data.Profiles.back();
    longOne.SetName(QString(1000, u'x'));
    // Each "x" takes one byte, so lengthening the name by the room left moves the largest size
    // exactly to the limit. If LargestSize gave 1,000,000, the room would be 48,576 and the name
    // 49,576 long, plus the parameter.
    const qsizetype room = ProfilesXmlReader::MaxFileSize -
                           ProfilesXmlWriter::LargestSize(data, ProfileManager::MaxProfileCount);
    longOne.SetName(QString(1000 + room + GetParam(), u'x'));
    return data;
  }
};

TEST_P(ProfileManagerSizeTest, AListThatCanOutgrowTheFileIsRefusedAndOneThatCannotStaysReadable) {
  const ProfilesData data = ListAtTheEdge();
  const QByteArray written = ProfilesXmlWriter::Write(data);
  test::WriteBytes(ListFile(), written);
  // The file as it stands is under the limit; it is refused for what it could grow to. The list
  // stays empty and the file keeps its bytes.
  if (GetParam() > 0) {
    EXPECT_THROW(_manager.LoadProfiles(), ProfilesFileException);
    EXPECT_EQ(_manager.Profiles.Count(), 0);
    EXPECT_EQ(test::ReadBytes(ListFile()), written);
    return;
  }
  _manager.LoadProfiles();
  // Everything the list window can do to the list, each change saved: the longest names for
  // every short one, a removal and additions up to the window's limit.
  for (int i = 0; i < 18; ++i)
    _manager.RenameProfile(_manager.Profiles.At(i), LongestEnteredName(i));
  // Leaves 18 records. The loop below names each new profile by the count before it is added, so
  // the first gets "s" as its letter and the next "t".
  _manager.RemoveProfile(_manager.Profiles.At(0));
  while (_manager.Profiles.Count() < ProfileManager::MaxProfileCount)
    _manager.AddProfile(LongestEnteredName(_manager.Profiles.Count()));

  // A second manager over the same folder reads the file as the next start would, proving that the
  // saves above never made it too large to load.
  ProfileManager nextStart(_folder.path());
  EXPECT_NO_THROW(nextStart.LoadProfiles());
  EXPECT_EQ(nextStart.Profiles.Count(), ProfileManager::MaxProfileCount);
}

INSTANTIATE_TEST_SUITE_P(BytesBeyondTheLimit, ProfileManagerSizeTest, testing::Values(0, 1));

TEST_F(ProfileManagerTest, AFileFarBeyondTheLimitIsRefusedWithoutBeingRead) {
  Load({{u"A"_qs, 0}});
  QFile huge(ListFile());
  // 3 GiB. The cast comes before the shift because the result does not fit a 32-bit int.
  ASSERT_TRUE(huge.resize(qint64(3) << 30));  // sparse: no disk space taken
  try {
    _manager.LoadProfiles();
    FAIL() << "the file was read";
  } catch (const IOException& error) {
    // The size in the message shows that the refusal came from the length check and not from a
    // later failure to parse.
    EXPECT_TRUE(error.Message().contains(u"holds more than 1048576 bytes"_qs)) << error.what();
  }
  EXPECT_EQ(Names(), QStringList{u"A"_qs});
}

}  // namespace
