#include "e2e/app/LauncherFixture.h"

using namespace e2e;

namespace {

using ClientStartTest = ProfileStartFixture;

TEST_F(ClientStartTest, TheOverlayStandsOverTheClientAndTheClientsEndCopiesItsConfigurationBack) {
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("STANDIN_EXIT_AFTER_MS"), QStringLiteral("12000"));
  QProcess& launcher = StartProfile(environment);

  const auto client = DesktopWindow::WaitFor(ClientProgram, ClientTitle);
  ASSERT_TRUE(client);
  const auto overlay = DesktopWindow::WaitFor(Launcher, OverlayTitle);
  ASSERT_TRUE(overlay);
  const QRect clientRect = client->Geometry(), overlayRect = overlay->Geometry();
  EXPECT_TRUE(clientRect.contains(overlayRect.topLeft()))
      << "overlay at " << overlayRect.x() << "," << overlayRect.y();
  // The list window closes a second after the overlay came up.
  EXPECT_TRUE(WaitUntil([] { return !DesktopWindow::Find(Launcher, ListWindowTitle); }, 5s));
  EXPECT_EQ(_folder.Read(ClientConfig), ProfileSettings);

  EXPECT_EQ(ExitCodeOf(launcher), 0);
  const QByteArray written = _folder.Read(ClientConfig);
  EXPECT_TRUE(written.startsWith(ProfileSettings));
  EXPECT_TRUE(written.contains("Closed=")) << "the stand-in wrote nothing";
  EXPECT_EQ(_folder.Read(ProfileConfig), written);
  EXPECT_EQ(_folder.Read(ClientConfig + QStringLiteral(".bak")), ClientFolder::OriginalConfig);
  EXPECT_EQ(_folder.Read(LogName), "");
}

TEST_F(ClientStartTest, ClosingTheOverlayWhileTheClientRunsCopiesTheConfigurationBack) {
  QProcess& launcher = StartProfile();
  const auto overlay = DesktopWindow::WaitFor(Launcher, OverlayTitle);
  ASSERT_TRUE(overlay);
  // The overlay is the launcher's last window once the list window has closed.
  ASSERT_TRUE(WaitUntil([] { return !DesktopWindow::Find(Launcher, ListWindowTitle); }, 5s));
  // What the running client has changed so far.
  const QByteArray changed = "settings changed while playing\n";
  _folder.Write(ClientConfig, changed);

  overlay->Close();
  EXPECT_EQ(ExitCodeOf(launcher), 0);
  EXPECT_EQ(_folder.Read(ProfileConfig), changed);
  EXPECT_TRUE(DesktopWindow::Find(ClientProgram, ClientTitle)) << "the client should go on running";
}

// A client that never shows a window, whether it runs on, ends during the window wait or ends
// while the crash message is up: the failed start wins over the exit that the client's end
// requests, so the message stays until the player closes it and the code is 1.
struct WindowlessClientCase {
  const char* name;
  const char* exitAfterMs;  // nullptr: runs on
};

void PrintTo(const WindowlessClientCase& c, std::ostream* out) { *out << c.name; }

class WindowlessClientTest : public ProfileStartFixture,
                             public testing::WithParamInterface<WindowlessClientCase> {};

TEST_P(WindowlessClientTest, EndsInTheCrashMessageWithOneAndStillCopiesBack) {
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("STANDIN_NO_WINDOW"), QStringLiteral("1"));
  if (GetParam().exitAfterMs)
    environment.insert(QStringLiteral("STANDIN_EXIT_AFTER_MS"), GetParam().exitAfterMs);
  QProcess& launcher = StartProfile(environment);
  // While the launcher waits for the window, the client changes its configuration.
  ASSERT_TRUE(WaitUntil([&] { return _folder.Read(ClientConfig) == ProfileSettings; }, 5s));
  const QByteArray changed = "settings changed by a client without a window\n";
  _folder.Write(ClientConfig, changed);

  const QString caption = QString::fromLatin1(MessageBoxView::Caption);
  ASSERT_TRUE(DesktopWindow::WaitFor(Launcher, caption, 30s));
  // The entry is on disk while the box is still up.
  const QByteArray log = _folder.Read(LogName);
  EXPECT_TRUE(
      log.startsWith("QuorvaneLauncher Error: 0 : Application terminated unexpectedly: "
                     "ApplicationException: Client window not found"))
      << log.toStdString();
  if (GetParam().exitAfterMs) {
    // The stand-in writes its line as it ends.
    ASSERT_TRUE(WaitUntil([&] { return _folder.Read(ClientConfig).contains("Closed="); }, 10s));
  }
  EXPECT_FALSE(WaitUntil([&] { return !DesktopWindow::Find(Launcher, caption); }, 2s))
      << "the crash message closed by itself";
  AnswerMessageBox(CrashMessage);
  EXPECT_EQ(ExitCodeOf(launcher), 1);
  const QByteArray last = _folder.Read(ClientConfig);
  EXPECT_TRUE(last.startsWith(changed)) << last.toStdString();
  EXPECT_EQ(_folder.Read(ProfileConfig), last);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowlessClientTest,
                         testing::Values(WindowlessClientCase{"RunsOn", nullptr},
                                         WindowlessClientCase{"EndsDuringTheWindowWait", "3000"},
                                         WindowlessClientCase{"EndsWhileTheMessageIsUp", "18000"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClientStartTest, TheCamPlayerStartEndsTheLauncherWithZeroAndCopiesNothing) {
  QProcess& launcher = StartLauncher();
  WaitForListWindow().Click(StartCamPlayerButton);
  EXPECT_TRUE(DesktopWindow::WaitFor(CamPlayerProgram, CamPlayerTitle));
  EXPECT_EQ(ExitCodeOf(launcher), 0);
  EXPECT_EQ(_folder.Read(ProfileConfig), ProfileSettings);
  EXPECT_EQ(_folder.Read(ClientConfig), ClientFolder::OriginalConfig);
  EXPECT_FALSE(_folder.Exists(ClientConfig + QStringLiteral(".bak")));
  EXPECT_TRUE(DesktopWindow::Find(CamPlayerProgram, CamPlayerTitle))
      << "the cam player should go on running";
}

}  // namespace
