// The launcher with the game client as it really is, a Windows program, which it runs through
// Wine: the Windows stand-in in DravikOssel.exe's place, one Wine prefix for the test run.
#include "e2e/app/LauncherFixture.h"
#include "platform/ProgramStart.h"
#include "support/StandIns.h"
#include "support/Wine.h"

using namespace e2e;

namespace {

// Wine names the class of a program's windows after the program, in lower case.
const QString WineClientProgram = QStringLiteral("dravikossel.exe");
const QString ClientRunningMessage = QStringLiteral(
    "DravikOssel.exe is already running. Please close Quorvane client and try again.");

class WindowsClientTest : public LauncherFixture {
 protected:
  static constexpr const char* ProfileConfig = "profiles/3.cfg";
  static constexpr const char* ProfileSettings = "settings of the profile Main\n";

  void SetUp() override {
    test::InstallWindowsStandInClient(_folder.Path());
    _folder.WriteProfiles({{QStringLiteral("Main"), 3}});
    _folder.Write(QString::fromLatin1(ProfileConfig), ProfileSettings);
    const QMap<QString, QString> wine = test::WineVariables();
    for (auto it = wine.begin(); it != wine.end(); ++it) _wine.insert(it.key(), it.value());
  }

  QProcessEnvironment WineEnvironment(const QMap<QString, QString>& script = {}) const {
    QProcessEnvironment environment = _wine;
    for (auto it = script.begin(); it != script.end(); ++it)
      environment.insert(it.key(), it.value());
    return environment;
  }

  // The client started by the player through Wine, outside the launcher, under the given path.
  void StartClientThroughWine(const QString& clientPath) {
    const auto wine = platform::FindWine();
    ASSERT_TRUE(wine);
    _sandbox.Start(*wine, {clientPath}, _folder.Path(), WineEnvironment());
    ASSERT_TRUE(DesktopWindow::WaitFor(WineClientProgram, ClientTitle, 60s))
        << "the client did not come up under Wine";
  }

  static void StartTheProfile(const DesktopWindow& list) {
    list.Click(FirstRow);
    list.Click(StartClientButton);
  }

  QProcessEnvironment _wine;
};

// The counter's button, and the figure of the experience, which shows "-" until a reading.
constexpr QPointF ToggleCounterButtonCentre(88, 212);
constexpr QRectF ExperienceFigure(90, 40, 150, 22);

TEST_F(WindowsClientTest, AProfileStartRunsTheClientThroughWineUntilItsEndCopiesBack) {
  QProcess& launcher = StartLauncher(
      {}, WineEnvironment({{QStringLiteral("STANDIN_EXIT_AFTER_MS"), QStringLiteral("15000")}}));
  // The start-up's version check has passed on the real PE file.
  StartTheProfile(WaitForListWindow());

  const auto client = DesktopWindow::WaitFor(WineClientProgram, ClientTitle, 30s);
  ASSERT_TRUE(client) << "the client's window did not appear";
  const auto overlay = DesktopWindow::WaitFor(Launcher, OverlayTitle, 30s);
  ASSERT_TRUE(overlay) << "the launcher did not find the client's window";
  EXPECT_TRUE(client->Geometry().contains(overlay->Geometry().topLeft()));
  EXPECT_TRUE(WaitUntil([] { return !DesktopWindow::Find(Launcher, ListWindowTitle); }, 5s));
  EXPECT_EQ(_folder.Read(ClientConfig), ProfileSettings);

  // The player switches the counter on and goes back to the game; the figure changes once the
  // overlay has read the number.
  const QRect figure = OnOverlay(*overlay, ExperienceFigure);
  const QImage absent = overlay->Capture().copy(figure);
  overlay->Click(OnOverlay(*overlay, ToggleCounterButtonCentre));
  const QRect game = client->Geometry();
  client->Click(QPoint(game.width() / 2, game.height() / 2));
  EXPECT_TRUE(WaitUntil([&] { return overlay->Capture().copy(figure) != absent; }, 8s))
      << "the overlay read no number from the client's window";

  EXPECT_EQ(ExitCodeOf(launcher), 0);
  const QByteArray written = _folder.Read(ClientConfig);
  EXPECT_TRUE(written.startsWith(QByteArray(ProfileSettings) + "Closed=")) << written.toStdString();
  EXPECT_EQ(_folder.Read(QString::fromLatin1(ProfileConfig)), written);
  EXPECT_EQ(_folder.Read(LogName), "");
}

TEST_F(WindowsClientTest, AClientRunningUnderWineStopsTheStartUp) {
  // Started by its Windows path, as a Windows shortcut or another Windows program would.
  // Wine's drive Z: is the Unix root.
  StartClientThroughWine(
      QStringLiteral("Z:") +
      _folder.FilePath(ClientProgram).replace(QLatin1Char('/'), QLatin1Char('\\')));
  QProcess& launcher = StartLauncher({}, WineEnvironment());
  AnswerMessageBox(ClientRunningMessage);
  EXPECT_EQ(ExitCodeOf(launcher), 1);
}

TEST_F(WindowsClientTest, AClientRunningUnderWineStopsAProfileStart) {
  QProcess& launcher = StartLauncher({}, WineEnvironment());
  const DesktopWindow list = WaitForListWindow();
  StartClientThroughWine(QStringLiteral("./") + ClientProgram);

  // The client's window has come up over the launcher's.
  list.BringToFront();
  StartTheProfile(list);
  AnswerMessageBox(ClientRunningMessage);
  EXPECT_EQ(_folder.Read(ClientConfig), ClientFolder::OriginalConfig);
  list.Click(QuitButton);
  EXPECT_EQ(ExitCodeOf(launcher), 0);
  EXPECT_EQ(_folder.Read(QString::fromLatin1(ProfileConfig)), ProfileSettings);
}

TEST_F(WindowsClientTest, WithoutWineAProfileStartSaysWineIsNeededAndChangesNothing) {
  // Debian's Wine is found beside PATH too: it must be gone for the launcher.
  if (!_sandbox.HideFolder(QStringLiteral("/usr/lib/wine")))
    GTEST_SKIP() << "needs root to hide the installed Wine from the launcher";
  QTemporaryDir emptyFolder;
  QProcessEnvironment environment = WineEnvironment();
  environment.insert(QStringLiteral("PATH"), emptyFolder.path());
  QProcess& launcher = StartLauncher({}, environment);
  const DesktopWindow list = WaitForListWindow();

  StartTheProfile(list);
  AnswerMessageBox(QStringLiteral(
      "DravikOssel.exe is a Windows program and Wine is needed to start it. Install Wine (the "
      "Debian package wine) and try again."));
  EXPECT_EQ(_folder.Read(ClientConfig), ClientFolder::OriginalConfig);
  EXPECT_FALSE(_folder.Exists(ClientConfig + QStringLiteral(".bak")));
  EXPECT_TRUE(DesktopWindow::Find(Launcher, ListWindowTitle)) << "the list window should stay";
  list.Click(QuitButton);
  EXPECT_EQ(ExitCodeOf(launcher), 0);
  EXPECT_EQ(_folder.Read(QString::fromLatin1(ProfileConfig)), ProfileSettings);
}

}  // namespace
