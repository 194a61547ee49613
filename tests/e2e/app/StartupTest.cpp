#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "e2e/app/LauncherFixture.h"
#include "support/Files.h"
#include "support/Processes.h"
#include "support/StandIns.h"

using namespace e2e;

namespace {

// An exception's type name follows this text directly, so a test can append one to check which
// error was logged.
const QByteArray LogEntryStart =
    "QuorvaneLauncher Error: 0 : Application terminated unexpectedly: ";

// Every entry starts with the program's name and the event's level and number.
int EntryCount(const QByteArray& log) {
  // Counts entry headings rather than lines, so an entry that runs over several lines still counts
  // once and an empty log gives 0.
  return static_cast<int>(log.count("QuorvaneLauncher Error: 0 : "));
}

using StartupTest = LauncherFixture;

TEST_F(StartupTest, TheQuitButtonEndsTheLauncherWithZeroAndAnEmptyLog) {
  QProcess& launcher = StartLauncher();
  WaitForListWindow().Click(QuitButton);
  EXPECT_EQ(ExitCodeOf(launcher), 0);
  EXPECT_EQ(_folder.Read(LogName), "");
  // Opening and quitting without starting a client must leave the client's configuration as it
  // was.
  EXPECT_EQ(_folder.Read(ClientConfig), ClientFolder::OriginalConfig);
}

// A start-up check that fails: its message, exit code 1 and an empty log.
struct FailedCheckCase {
  const char* name;
  // Runs before the launcher under test starts. Processes it starts through the sandbox must still
  // be running when the launcher makes its checks.
  std::function<void(ClientFolder&, ProcessSandbox&)> arrange;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup and names the case in failure output; without
// it the struct would be printed as raw bytes.
void PrintTo(const FailedCheckCase& c, std::ostream* out) { *out << c.name; }

// LauncherFixture is already a test fixture, so only the parameter interface is added;
// TestWithParam would bring in a second testing::Test base.
class FailedCheckTest : public LauncherFixture,
                        public testing::WithParamInterface<FailedCheckCase> {};

TEST_P(FailedCheckTest, ShowsTheCheckMessageAndEndsWithOne) {
  GetParam().arrange(_folder, _sandbox);
  QProcess& launcher = StartLauncher();
  AnswerMessageBox(QString::fromUtf8(GetParam().message));
  EXPECT_EQ(ExitCodeOf(launcher), 1);
  EXPECT_EQ(_folder.Read(LogName), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedCheckTest,
    testing::Values(
        FailedCheckCase{"MissingClient",
                        [](ClientFolder& folder, ProcessSandbox&) {
                          QFile::remove(folder.FilePath(ClientProgram));
                        },
                        "DravikOssel.exe not found. Extract Quorvane Launcher files directly into "
                        "Quorvane client folder and try again."},
        FailedCheckCase{"RunningClient",
                        [](ClientFolder& folder, ProcessSandbox& sandbox) {
                          QProcessEnvironment hidden;
                          hidden.insert(QStringLiteral("STANDIN_NO_WINDOW"), QStringLiteral("1"));
                          sandbox.Start(folder.FilePath(ClientProgram), {}, folder.Path(), hidden);
                        },
                        "DravikOssel.exe is already running. Please close Quorvane client and try "
                        "again."},
        // Started through a symlink to a program file of another name.
        FailedCheckCase{"RunningClientThroughASymlink",
                        [](ClientFolder& folder, ProcessSandbox& sandbox) {
                          const QString linked = folder.FilePath(QStringLiteral("linked"));
                          QDir().mkpath(linked);
                          QFile::link(test::StandInClientPath(), linked + "/" + ClientProgram);
                          QProcessEnvironment hidden;
                          hidden.insert(QStringLiteral("STANDIN_NO_WINDOW"), QStringLiteral("1"));
                          sandbox.Start(linked + "/" + ClientProgram, {}, linked, hidden);
                        },
                        "DravikOssel.exe is already running. Please close Quorvane client and try "
                        "again."},
        // The first launcher's file is replaced while it runs, as an update does.
        FailedCheckCase{"SecondLauncherAfterAnUpdate",
                        [](ClientFolder& folder, ProcessSandbox& sandbox) {
                          sandbox.Start(folder.LauncherPath(), {}, folder.Path());
                          WaitForListWindow();
                          QFile::remove(folder.LauncherPath());
                          test::CopyExecutable(
                              QStringLiteral(QUORVANE_BINARY_DIR "/QuorvaneLauncher"),
                              folder.LauncherPath());
                        },
                        "Another Quorvane Launcher instance is already running."},
        FailedCheckCase{"SecondLauncher",
                        [](ClientFolder& folder, ProcessSandbox& sandbox) {
                          sandbox.Start(folder.LauncherPath(), {}, folder.Path());
                          WaitForListWindow();
                        },
                        "Another Quorvane Launcher instance is already running."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, ALauncherCopyUnderAnotherNameIsNoSecondLauncher) {
  const QString copyName = QStringLiteral("QuorvaneLauncherCopy");
  ASSERT_TRUE(QFile::copy(_folder.LauncherPath(), _folder.FilePath(copyName)));
  QProcess& copy =
      _sandbox.Start(_folder.FilePath(copyName), {}, _folder.Path(), WithOwnSettings({}));
  // Both launchers' list windows have the same title, so the copy's is found by its program name.
  const auto copyWindow = DesktopWindow::WaitFor(copyName, ListWindowTitle);
  ASSERT_TRUE(copyWindow);

  QProcess& launcher = StartLauncher();
  WaitForListWindow().Click(QuitButton);
  EXPECT_EQ(ExitCodeOf(launcher), 0);
  // The copy is quit only after the launcher has ended, so it was running during the launcher's
  // whole start.
  copyWindow->Click(QuitButton);
  EXPECT_EQ(ExitCodeOf(copy), 0);
}

TEST_F(StartupTest, AMalformedProfileListGivesTheCrashMessageOneLogEntryAndOne) {
  QDir(_folder.Path()).mkpath(QStringLiteral("profiles"));
  // Both elements are opened and never closed, so the file is not well-formed XML.
  _folder.Write(QStringLiteral("profiles/profiles.xml"), "<ProfilesData><Profiles>");
  QProcess& launcher = StartLauncher();
  AnswerMessageBox(CrashMessage);
  EXPECT_EQ(ExitCodeOf(launcher), 1);
  const QByteArray log = _folder.Read(LogName);
  EXPECT_TRUE(log.startsWith(LogEntryStart)) << log.toStdString();
  EXPECT_EQ(EntryCount(log), 1) << log.toStdString();
  EXPECT_FALSE(DesktopWindow::Find(Launcher, ListWindowTitle));
}

TEST_F(StartupTest, TheLogLandsInTheWorkingFolderWhileProfilesAreFoundBesideTheLauncher) {
  QTemporaryDir elsewhere;
  QDir(_folder.Path()).mkpath(QStringLiteral("profiles"));
  // The bad list stands only beside the launcher. The crash message therefore shows that profiles
  // are looked up there and not in the working folder.
  _folder.Write(QStringLiteral("profiles/profiles.xml"), "not a profile list");
  QProcess& launcher = StartLauncher(elsewhere.path());
  AnswerMessageBox(CrashMessage);
  EXPECT_EQ(ExitCodeOf(launcher), 1);
  EXPECT_EQ(EntryCount(test::ReadBytes(QDir(elsewhere.path()).filePath(LogName))), 1);
  EXPECT_FALSE(_folder.Exists(LogName));
}

TEST_F(StartupTest, ALogFileThatCannotBeEmptiedGivesTheCrashMessageAndOne) {
  // A folder in the log file's place: it can be neither emptied nor written.
  QDir(_folder.Path()).mkpath(LogName);
  QProcess& launcher = StartLauncher();
  AnswerMessageBox(CrashMessage);
  EXPECT_EQ(ExitCodeOf(launcher), 1);
  // The missing profiles folder shows that the log is emptied before that folder is created.
  EXPECT_FALSE(_folder.Exists(QStringLiteral("profiles")));
}

TEST_F(StartupTest, AProfilesFolderThatCannotBeCreatedGivesAccessDeniedAndFive) {
  if (RunTool(QStringLiteral("id"), {QStringLiteral("-u")}) != QStringLiteral("0"))
    GTEST_SKIP() << "needs root to start the launcher as the unprivileged user nobody";
  if (!qEnvironmentVariableIsEmpty("XAUTHORITY"))
    GTEST_SKIP() << "the display needs an authority file that the user nobody cannot read";
  // The client folder belongs to root and is closed to others' writes; the log goes to a working
  // folder that the user may write.
  QTemporaryDir workingFolder;
  // QTemporaryDir gives access to its owner only, here root, so others must be let in before
  // nobody can write the log.
  QFile::setPermissions(workingFolder.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::WriteOther | QFile::ExeOther);
  // The process started here is runuser, which passes on the exit code of the command it runs, so
  // the 5 below is the launcher's own.
  QProcess& launcher = _sandbox.Start(QStringLiteral("runuser"),
                                      {QStringLiteral("-u"), QStringLiteral("nobody"),
                                       QStringLiteral("--"), _folder.LauncherPath()},
                                      workingFolder.path());
  AnswerMessageBox(QStringLiteral(
      "Access denied while attempting to create profiles folder in client directory."));
  EXPECT_EQ(ExitCodeOf(launcher), 5);
  const QByteArray log = test::ReadBytes(QDir(workingFolder.path()).filePath(LogName));
  EXPECT_TRUE(log.startsWith(LogEntryStart + "UnauthorizedAccessException")) << log.toStdString();
  EXPECT_EQ(EntryCount(log), 1);
  EXPECT_FALSE(_folder.Exists(QStringLiteral("profiles")));
}

}  // namespace
