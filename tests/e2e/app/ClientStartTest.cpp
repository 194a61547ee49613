#include "e2e/app/LauncherFixture.h"

using namespace e2e;

namespace {

// A folder with one profile whose own configuration copy is in place.
class ClientStartTest : public LauncherFixture {
 protected:
  static constexpr const char* ProfileConfig = "profiles/3.cfg";
  static constexpr const char* ProfileSettings = "settings of the profile Main\n";

  void SetUp() override {
    _folder.WriteProfiles({{QStringLiteral("Main"), 3}});
    _folder.Write(QString::fromLatin1(ProfileConfig), ProfileSettings);
  }

  // Starts the one profile from the list window, as a player clicks it.
  QProcess& StartProfile(const QProcessEnvironment& environment = {}) {
    QProcess& launcher = StartLauncher({}, environment);
    StartFirstProfile();
    return launcher;
  }
};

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
  EXPECT_EQ(_folder.Read(QString::fromLatin1(ProfileConfig)), written);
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
  EXPECT_EQ(_folder.Read(QString::fromLatin1(ProfileConfig)), changed);
  EXPECT_TRUE(DesktopWindow::Find(ClientProgram, ClientTitle)) << "the client should go on running";
}

TEST_F(ClientStartTest, AClientWithoutAWindowEndsInTheCrashMessageAndStillCopiesBack) {
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("STANDIN_NO_WINDOW"), QStringLiteral("1"));
  QProcess& launcher = StartProfile(environment);
  // While the launcher waits for the window, the client changes its configuration.
  ASSERT_TRUE(WaitUntil([&] { return _folder.Read(ClientConfig) == ProfileSettings; }, 5s));
  const QByteArray changed = "settings changed by a client without a window\n";
  _folder.Write(ClientConfig, changed);

  const auto box =
      DesktopWindow::WaitFor(Launcher, QString::fromLatin1(MessageBoxView::Caption), 30s);
  ASSERT_TRUE(box);
  // The entry is on disk while the box is still up.
  const QByteArray log = _folder.Read(LogName);
  EXPECT_TRUE(
      log.startsWith("QuorvaneLauncher Error: 0 : Application terminated unexpectedly: "
                     "ApplicationException: Client window not found"))
      << log.toStdString();
  AnswerMessageBox(CrashMessage);
  EXPECT_EQ(ExitCodeOf(launcher), 1);
  EXPECT_EQ(_folder.Read(QString::fromLatin1(ProfileConfig)), changed);
}

TEST_F(ClientStartTest, TheCamPlayerStartEndsTheLauncherWithZeroAndCopiesNothing) {
  QProcess& launcher = StartLauncher();
  WaitForListWindow().Click(StartCamPlayerButton);
  EXPECT_TRUE(DesktopWindow::WaitFor(CamPlayerProgram, CamPlayerTitle));
  EXPECT_EQ(ExitCodeOf(launcher), 0);
  EXPECT_EQ(_folder.Read(QString::fromLatin1(ProfileConfig)), ProfileSettings);
  EXPECT_EQ(_folder.Read(ClientConfig), ClientFolder::OriginalConfig);
  EXPECT_FALSE(_folder.Exists(ClientConfig + QStringLiteral(".bak")));
  EXPECT_TRUE(DesktopWindow::Find(CamPlayerProgram, CamPlayerTitle))
      << "the cam player should go on running";
}

}  // namespace
