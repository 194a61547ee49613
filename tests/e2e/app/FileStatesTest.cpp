// The launcher among files in the states a player's folders can hold: a FIFO, a link, a folder or
// a device where a file belongs, a file size limit, leftovers of a launcher that was killed. It
// neither hangs nor loses what it should keep, and says what went wrong the Part's way.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "e2e/app/LauncherFixture.h"
#include "support/Files.h"
#include "support/PeImages.h"

using namespace e2e;

namespace {

const QByteArray UnexpectedEntry =
    "QuorvaneLauncher Error: 0 : Application terminated unexpectedly: ";

bool IsFifo(const QString& path) {
  struct stat status {};
  return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// Something put in a file's place; `Still` says whether it is still there, untouched.
struct OddThing {
  const char* name;
  std::function<void(const QString& path)> make;
  std::function<bool(const QString& path)> still;
};

void PrintTo(const OddThing& thing, std::ostream* os) { *os << thing.name; }

const OddThing Fifo{"Fifo", [](const QString& path) { test::MakeFifo(path); }, IsFifo};
const OddThing Folder{"Folder", [](const QString& path) { QDir().mkpath(path); },
                      [](const QString& path) { return QFileInfo(path).isDir(); }};
const OddThing EndlessDevice{
    "LinkToAnEndlessDevice",
    [](const QString& path) { QFile::link(QStringLiteral("/dev/zero"), path); },
    [](const QString& path) { return QFileInfo(path).symLinkTarget() == "/dev/zero"; }};

std::string NameOf(const testing::TestParamInfo<OddThing>& info) { return info.param.name; }

// A folder with one profile, number 3, whose own configuration copy is in place.
class FileStatesTest : public LauncherFixture {
 protected:
  static constexpr const char* ProfileConfig = "profiles/3.cfg";

  void SetUp() override {
    _folder.WriteProfiles({{QStringLiteral("Main"), 3}});
    _folder.Write(QString::fromLatin1(ProfileConfig), "settings of the profile Main\n");
  }

  // A stand-in client that ends by itself a while after its window is up.
  static QProcessEnvironment ClientEndingAfter(const char* milliseconds) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("STANDIN_EXIT_AFTER_MS"), QString::fromLatin1(milliseconds));
    return environment;
  }
};

// --- the log -------------------------------------------------------------------------------------

class OddLogTest : public FileStatesTest, public testing::WithParamInterface<OddThing> {};

TEST_P(OddLogTest, IsLeftAloneWithALineOnStandardErrorAndTheLauncherRuns) {
  const QString log = _folder.FilePath(LogName);
  GetParam().make(log);
  // The launcher's standard error, caught in a file of the test's own.
  const QString said = _userFolder.filePath(QStringLiteral("stderr"));
  QProcess& launcher = _sandbox.Start(
      QStringLiteral("sh"),
      {QStringLiteral("-c"), QStringLiteral("exec \"$0\" 2>\"$1\""), _folder.LauncherPath(), said},
      _folder.Path(), WithOwnSettings({}));

  WaitForListWindow().Click(QuitButton);
  EXPECT_EQ(ExitCodeOf(launcher), 0);
  EXPECT_TRUE(test::ReadBytes(said).contains(
      "quorvane-launcher.log': not a regular file; nothing is logged.\n"))
      << test::ReadBytes(said).toStdString();
  EXPECT_TRUE(GetParam().still(log));
}

const OddThing LinkToNotes{"LinkToAFile",
                           [](const QString& path) {
                             test::WriteBytes(path + ".notes", "the player's notes\n");
                             QFile::link(path + ".notes", path);
                           },
                           [](const QString& path) {
                             return QFileInfo(path).isSymLink() &&
                                    test::ReadBytes(path + ".notes") == "the player's notes\n";
                           }};

INSTANTIATE_TEST_SUITE_P(Cases, OddLogTest, testing::Values(Fifo, LinkToNotes, EndlessDevice),
                         NameOf);

// --- the client executable -----------------------------------------------------------------------

// The start of the cam player reads the client's version without looking for the client first:
// what stands in the client's place is refused at once, on the unexpected-error path.
struct OddClientCase {
  OddThing thing;
  const char* error;
};

void PrintTo(const OddClientCase& c, std::ostream* os) { *os << c.thing.name; }

class OddClientExecutableTest : public FileStatesTest,
                                public testing::WithParamInterface<OddClientCase> {};

TEST_P(OddClientExecutableTest, FailsTheCamPlayerStartWithTheCrashMessage) {
  QProcess& launcher = StartLauncher();
  const DesktopWindow list = WaitForListWindow();
  const QString client = _folder.FilePath(ClientProgram);
  ASSERT_TRUE(QFile::remove(client));
  GetParam().thing.make(client);

  list.Click(StartCamPlayerButton);
  AnswerMessageBox(CrashMessage);
  EXPECT_EQ(ExitCodeOf(launcher), 1);
  const QByteArray log = _folder.Read(LogName);
  EXPECT_TRUE(log.startsWith(UnexpectedEntry + GetParam().error + ": Cannot open '" +
                             client.toUtf8() + "'"))
      << log.toStdString();
  EXPECT_TRUE(GetParam().thing.still(client));
  EXPECT_FALSE(DesktopWindow::Find(CamPlayerProgram, CamPlayerTitle));
}

INSTANTIATE_TEST_SUITE_P(Cases, OddClientExecutableTest,
                         testing::Values(OddClientCase{Fifo, "NotARegularFileException"},
                                         OddClientCase{EndlessDevice, "NotARegularFileException"},
                                         OddClientCase{Folder, "IOException"}),
                         [](const auto& info) { return std::string(info.param.thing.name); });

// A 100 MB client whose resource compiler marked the version text as binary.
TEST_F(FileStatesTest, ALargeClientWithItsVersionMarkedBinaryPassesTheVersionCheck) {
  const QString client = _folder.FilePath(ClientProgram);
  ASSERT_TRUE(QFile::remove(client));
  const QByteArray binaryTyped = test::WithStringEntryHeader(
      test::PeFixture(QStringLiteral("product-1.0.exe")), QStringLiteral("ProductVersion"), 0, 4);
  test::LargeExecutable(binaryTyped, quint64{100} << 20).WriteTo(client);

  QProcess& launcher = StartLauncher();
  WaitForListWindow().Click(QuitButton);
  EXPECT_EQ(ExitCodeOf(launcher), 0);
}

// --- the configuration backup --------------------------------------------------------------------

class OddBackupTest : public FileStatesTest, public testing::WithParamInterface<OddThing> {};

TEST_P(OddBackupTest, FailsTheStartWithTheCrashMessageBeforeTheClientRuns) {
  const QString backup = _folder.FilePath(ClientConfig + QStringLiteral(".bak"));
  GetParam().make(backup);
  QProcess& launcher = StartLauncher();
  StartFirstProfile();

  AnswerMessageBox(CrashMessage);
  EXPECT_EQ(ExitCodeOf(launcher), 1);
  const QByteArray log = _folder.Read(LogName);
  EXPECT_TRUE(log.startsWith(UnexpectedEntry)) << log.toStdString();
  EXPECT_TRUE(log.contains(backup.toUtf8())) << log.toStdString();
  EXPECT_TRUE(GetParam().still(backup));
  EXPECT_FALSE(DesktopWindow::Find(ClientProgram, ClientTitle));
}

INSTANTIATE_TEST_SUITE_P(Cases, OddBackupTest, testing::Values(Fifo, Folder), NameOf);

// --- the settings store --------------------------------------------------------------------------

TEST_F(FileStatesTest, AFifoAsTheSettingsStoreLetsTheOverlayOpenWhileTheClientRuns) {
  const QString store = _userFolder.filePath(QStringLiteral("config/Quorvane"));
  QDir().mkpath(store);
  Fifo.make(store + QStringLiteral("/QuorvaneLauncher.conf"));

  QProcess& launcher = StartLauncher({}, ClientEndingAfter("8000"));
  StartFirstProfile();
  EXPECT_TRUE(DesktopWindow::WaitFor(Launcher, OverlayTitle));
  EXPECT_EQ(ExitCodeOf(launcher), 0);
  EXPECT_TRUE(Fifo.still(store + QStringLiteral("/QuorvaneLauncher.conf")));
}

// --- writes past the file size limit -------------------------------------------------------------

TEST_F(FileStatesTest, AWritePastTheFileSizeLimitFailsTheStartInsteadOfKillingTheLauncher) {
  // The profile's copy is larger than what the launcher may write.
  _folder.Write(QString::fromLatin1(ProfileConfig), QByteArray(64 * 1024, 'x'));
  QProcess& launcher = _sandbox.Start(
      QStringLiteral("prlimit"),
      {QStringLiteral("--fsize=32768"), QStringLiteral("--"), _folder.LauncherPath()},
      _folder.Path(), WithOwnSettings({}));
  StartFirstProfile();

  AnswerMessageBox(CrashMessage);
  EXPECT_EQ(ExitCodeOf(launcher), 1);
  EXPECT_TRUE(_folder.Read(LogName).contains("File too large"));
  EXPECT_EQ(_folder.Read(ClientConfig), ClientFolder::OriginalConfig);
  EXPECT_FALSE(DesktopWindow::Find(ClientProgram, ClientTitle));
}

// --- leftovers of a killed launcher ----------------------------------------------------------

TEST_F(FileStatesTest, TemporaryCopiesThatAKilledLauncherLeftAreRemoved) {
  const QStringList leftovers{
      QStringLiteral("profiles/profiles.xml.Ab12Cd"), QStringLiteral("profiles/3.cfg.Qw3rTy"),
      ClientConfig + QStringLiteral(".Zx98Yu"), ClientConfig + QStringLiteral(".bak.Mn45Op")};
  for (const QString& leftover : leftovers)
    _folder.Write(leftover, _folder.Read(QStringLiteral("profiles/profiles.xml")));
  const QString notOurs = QStringLiteral("game/DravikOssel.log.Ab12Cd");
  _folder.Write(notOurs, "the client's own\n");

  QProcess& launcher = StartLauncher({}, ClientEndingAfter("6000"));
  StartFirstProfile();
  EXPECT_TRUE(DesktopWindow::WaitFor(Launcher, OverlayTitle));
  EXPECT_EQ(ExitCodeOf(launcher), 0);
  for (const QString& leftover : leftovers)
    EXPECT_FALSE(_folder.Exists(leftover)) << leftover.toStdString();
  EXPECT_TRUE(_folder.Exists(notOurs));
}

// --- permissions of the copied configuration -----------------------------------------------------

TEST_F(FileStatesTest, TheCopiedBackConfigurationKeepsItsPermissions) {
  ASSERT_TRUE(QFile::remove(_folder.FilePath(QString::fromLatin1(ProfileConfig))));
  const QString clientConfig = _folder.FilePath(ClientConfig);
  ASSERT_EQ(::chmod(QFile::encodeName(clientConfig).constData(), 0444), 0);

  QProcess& launcher = StartLauncher({}, ClientEndingAfter("6000"));
  StartFirstProfile();
  EXPECT_EQ(ExitCodeOf(launcher), 0);
  const QString profileConfig = _folder.FilePath(QString::fromLatin1(ProfileConfig));
  EXPECT_EQ(_folder.Read(QString::fromLatin1(ProfileConfig)), _folder.Read(ClientConfig));
  EXPECT_EQ(test::PermissionBits(profileConfig), 0444u);
}

}  // namespace
