// The ways a session with a running client ends other than by the client: a logout or shutdown,
// a closed terminal, Ctrl+C, the display going away, a kill that leaves no exit at all, and a
// copy-back that fails. None of them may lose what the client changed.
#include <signal.h>

#include <QDir>
#include <QFile>

#include "e2e/app/LauncherFixture.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "support/ScopedEnvironment.h"

using namespace e2e;

namespace {

const QByteArray ChangedWhilePlaying = "settings changed while playing\n";
const QString SessionRecord = QStringLiteral("profiles/unfinished-session");

void SendSignal(qint64 processId, int signalNumber) {
  ASSERT_EQ(::kill(pid_t(processId), signalNumber), 0) << "no process " << processId;
}

// An orderly end from outside: the exit actions run and the code says why the launcher ended.
struct SessionEndCase {
  const char* name;
  std::function<void(const ProcessSandbox&, const QProcess& launcher, const DesktopWindow& overlay)>
      end;
  int exitCode;
};

void PrintTo(const SessionEndCase& c, std::ostream* out) { *out << c.name; }

SessionEndCase SignalCase(const char* name, int signalNumber) {
  return {name,
          [signalNumber](const ProcessSandbox& sandbox, const QProcess& launcher,
                         const DesktopWindow&) {
            SendSignal(sandbox.ProgramId(launcher), signalNumber);
          },
          128 + signalNumber};
}

class SessionEndTest : public ProfileStartFixture,
                       public testing::WithParamInterface<SessionEndCase> {};

TEST_P(SessionEndTest, EndsInOrderAndCopiesTheConfigurationBack) {
  QProcess& launcher = StartProfile();
  const DesktopWindow overlay = WaitForOverlay();
  _folder.Write(ClientConfig, ChangedWhilePlaying);

  GetParam().end(_sandbox, launcher, overlay);
  EXPECT_EQ(ExitCodeOf(launcher), GetParam().exitCode);
  EXPECT_EQ(_folder.Read(ProfileConfig), ChangedWhilePlaying);
  EXPECT_EQ(_folder.Read(LogName), "");
  EXPECT_FALSE(_folder.Exists(SessionRecord)) << "the session counts as unfinished";
  EXPECT_TRUE(DesktopWindow::Find(ClientProgram, ClientTitle)) << "the client should go on running";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionEndTest,
    testing::Values(SignalCase("Terminate", SIGTERM), SignalCase("HangUp", SIGHUP),
                    SignalCase("Interrupt", SIGINT),
                    // The X server closes the launcher's connection, as it does when the display
                    // goes away; the client keeps its own.
                    SessionEndCase{
                        "XConnectionLost",
                        [](const ProcessSandbox&, const QProcess&, const DesktopWindow& overlay) {
                          ASSERT_TRUE(RunTool(
                              QStringLiteral("xdotool"),
                              {QStringLiteral("windowkill"), QString::number(overlay.Id())}));
                        },
                        1}),
    [](const auto& info) { return std::string(info.param.name); });

// The whole X server goes away, as at the end of a desktop session: the client ends with it.
using DisplayGoneTest = ProfileStartFixture;

TEST_F(DisplayGoneTest, TheLauncherEndsWithOneAndCopiesTheConfigurationBack) {
  PrivateDisplay display;
  const test::ScopedEnvironment onThatDisplay({{QStringLiteral("DISPLAY"), display.Name()}});
  QProcess& launcher = StartProfile();
  WaitForOverlay();
  _folder.Write(ClientConfig, ChangedWhilePlaying);

  display.Kill();
  EXPECT_EQ(ExitCodeOf(launcher), 1);
  EXPECT_EQ(_folder.Read(ProfileConfig), ChangedWhilePlaying);
  EXPECT_FALSE(_folder.Exists(SessionRecord));
}

// A second profile, Other, beside Main.
class TwoProfilesFixture : public ProfileStartFixture {
 protected:
  static inline const QString OtherConfig = QStringLiteral("profiles/4.cfg");
  static constexpr const char* OtherSettings = "settings of the profile Other\n";

  void SetUp() override {
    _folder.WriteProfiles({{QStringLiteral("Main"), 3}, {QStringLiteral("Other"), 4}});
    _folder.Write(ProfileConfig, ProfileSettings);
    _folder.Write(OtherConfig, OtherSettings);
  }

  // The player closes the client's window; the stand-in writes its line as it ends. Returns the
  // client's configuration as the client left it.
  QByteArray CloseTheClient() {
    const auto client = DesktopWindow::Find(ClientProgram, ClientTitle);
    if (!client) throw std::runtime_error("no client window");
    client->Close();
    if (!WaitUntil([&] { return !_folder.ClientRuns(); }, 10s))
      throw std::runtime_error("the client did not end");
    return _folder.Read(ClientConfig);
  }

  // The files kept beside the client's configuration for a session whose profile has gone.
  QStringList KeptAside() const {
    return QDir(_folder.FilePath(QStringLiteral("game")))
        .entryList({QStringLiteral("DravikOssel.cfg.unsaved-*")}, QDir::Files);
  }
};

// A launcher killed outright runs no exit at all; the next start saves the session's changes
// before it swaps another configuration in.
struct KilledLauncherCase {
  const char* name;
  // The player removes the killed session's profile and then starts the other one.
  bool removesTheProfile;
};

void PrintTo(const KilledLauncherCase& c, std::ostream* out) { *out << c.name; }

class KilledLauncherTest : public TwoProfilesFixture,
                           public testing::WithParamInterface<KilledLauncherCase> {};

TEST_P(KilledLauncherTest, TheNextStartSavesTheSessionBeforeItSwaps) {
  QProcess& killed = StartProfile();
  WaitForOverlay();
  _folder.Write(ClientConfig, ChangedWhilePlaying);
  SendSignal(_sandbox.ProgramId(killed), SIGKILL);
  ASSERT_TRUE(killed.waitForFinished(10000));
  const QByteArray session = CloseTheClient();
  ASSERT_TRUE(session.startsWith(ChangedWhilePlaying)) << session.toStdString();
  ASSERT_EQ(_folder.Read(ProfileConfig), ProfileSettings);

  StartLauncher();
  const DesktopWindow list = WaitForListWindow();
  if (GetParam().removesTheProfile) {
    list.Click(FirstRow);
    list.Click(RemoveProfileButton);
    const auto question = DesktopWindow::WaitFor(Launcher, RemoveQuestionTitle);
    ASSERT_TRUE(question);
    question->Click(RemoveQuestionYesButton);
    ASSERT_TRUE(WaitUntil([&] { return !_folder.Exists(ProfileConfig); }, 5s));
  }
  StartFirstProfile();
  WaitForOverlay();

  if (GetParam().removesTheProfile) {
    EXPECT_EQ(_folder.Read(ClientConfig), OtherSettings);
    EXPECT_EQ(_folder.Read(OtherConfig), OtherSettings);
    const QStringList kept = KeptAside();
    ASSERT_EQ(kept.size(), 1);
    const QString keptPath = QStringLiteral("game/") + kept.front();
    EXPECT_EQ(_folder.Read(keptPath), session);
    const QByteArray log = _folder.Read(LogName);
    EXPECT_TRUE(log.startsWith("QuorvaneLauncher Error: 0 : ")) << log.toStdString();
    EXPECT_TRUE(log.contains("\"Main\"")) << log.toStdString();
    EXPECT_TRUE(log.contains(_folder.FilePath(keptPath).toUtf8())) << log.toStdString();
  } else {
    EXPECT_EQ(_folder.Read(ProfileConfig), session);
    EXPECT_EQ(_folder.Read(ClientConfig), session);
    EXPECT_TRUE(KeptAside().isEmpty());
    EXPECT_EQ(_folder.Read(LogName), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, KilledLauncherTest,
                         testing::Values(KilledLauncherCase{"SameProfileAgain", false},
                                         KilledLauncherCase{"ProfileRemovedMeanwhile", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A copy-back that fails at the exit: the player is told which profile and why, the code is 1,
// and the client's configuration stays, so that the next start saves it once the player has
// mended the folder.
struct FailedCopyBackCase {
  const char* name;
  bool needsRoot;
  std::function<void(const ClientFolder&, ProcessSandbox&)> breakTheCopy;
  std::function<void(const ClientFolder&, ProcessSandbox&)> mend;
  std::function<QString(const ClientFolder&)> reason;
};

void PrintTo(const FailedCopyBackCase& c, std::ostream* out) { *out << c.name; }

// Runs a program inside the sandbox to its end.
void RunInSandbox(ProcessSandbox& sandbox, const ClientFolder& folder, const QStringList& command) {
  QProcess& process = sandbox.Start(command.front(), command.mid(1), folder.Path());
  ASSERT_TRUE(process.waitForFinished(10000));
  ASSERT_EQ(process.exitCode(), 0) << command.join(QLatin1Char(' ')).toStdString();
}

QString CopyBackFailedMessage(const QString& profile, const QString& reason) {
  return QStringLiteral(
             "The client configuration could not be saved to profile \"%1\":\r\n%2\r\n"
             "It stays in game/DravikOssel.cfg and is saved to the profile at the next client "
             "start.")
      .arg(profile, reason);
}

class FailedCopyBackTest : public TwoProfilesFixture,
                           public testing::WithParamInterface<FailedCopyBackCase> {};

TEST_P(FailedCopyBackTest, TellsThePlayerEndsWithOneAndTheNextStartSavesTheSession) {
  if (GetParam().needsRoot &&
      RunTool(QStringLiteral("id"), {QStringLiteral("-u")}) != QStringLiteral("0"))
    GTEST_SKIP() << "needs root to mount the profiles folder read-only in the test's namespace";
  QProcess& launcher = StartProfile();
  WaitForOverlay();
  _folder.Write(ClientConfig, ChangedWhilePlaying);
  GetParam().breakTheCopy(_folder, _sandbox);

  const QByteArray session = CloseTheClient();
  AnswerMessageBox(CopyBackFailedMessage(QStringLiteral("Main"), GetParam().reason(_folder)));
  EXPECT_EQ(ExitCodeOf(launcher), 1);
  EXPECT_EQ(_folder.Read(ClientConfig), session);

  GetParam().mend(_folder, _sandbox);
  StartProfile();
  WaitForOverlay();
  EXPECT_EQ(_folder.Read(ProfileConfig), session);
  EXPECT_EQ(_folder.Read(ClientConfig), session);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedCopyBackTest,
    testing::Values(
        FailedCopyBackCase{"CopyReplacedByAFolder", false,
                           [](const ClientFolder& folder, ProcessSandbox&) {
                             QFile::remove(folder.FilePath(QStringLiteral("profiles/3.cfg")));
                             QDir(folder.Path()).mkpath(QStringLiteral("profiles/3.cfg"));
                           },
                           [](const ClientFolder& folder, ProcessSandbox&) {
                             QDir(folder.Path()).rmdir(QStringLiteral("profiles/3.cfg"));
                           },
                           // Whatever the file layer says of a folder in a file's place.
                           [](const ClientFolder& folder) {
                             try {
                               platform::File::WriteAllBytes(
                                   folder.FilePath(QStringLiteral("profiles/3.cfg")), "");
                             } catch (const Exception& error) {
                               return error.Message();
                             }
                             return QStringLiteral("a folder took a file's place");
                           }},
        FailedCopyBackCase{
            "ReadOnlyProfilesFolder", true,
            [](const ClientFolder& folder, ProcessSandbox& sandbox) {
              const QString profiles = folder.FilePath(QStringLiteral("profiles"));
              RunInSandbox(sandbox, folder, {"mount", "--bind", profiles, profiles});
              RunInSandbox(sandbox, folder, {"mount", "-o", "remount,bind,ro", profiles});
            },
            [](const ClientFolder& folder, ProcessSandbox& sandbox) {
              RunInSandbox(sandbox, folder,
                           {"umount", folder.FilePath(QStringLiteral("profiles"))});
            },
            [](const ClientFolder& folder) {
              return QStringLiteral("Cannot create a file beside '%1': Read-only file system")
                  .arg(folder.FilePath(QStringLiteral("profiles/3.cfg")));
            }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
