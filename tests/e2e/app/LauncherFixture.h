#pragma once

// The built launcher as a player meets it: started as a process in a client folder with the
// stand-ins, its windows and message boxes found, read and clicked on the X display.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>

#include "support/EndToEnd.h"
#include "ui/LauncherStyles.h"

namespace e2e {

inline const QString Launcher = QString::fromLatin1(ClientFolder::LauncherName);
inline const QString ListWindowTitle = QStringLiteral("Quorvane Launcher");
inline const QString OverlayTitle = QStringLiteral("GameClientOverlayWindow");
inline const QString ClientProgram = QStringLiteral("DravikOssel.exe");
inline const QString ClientTitle = QStringLiteral("Dravik Ossel");
inline const QString CamPlayerProgram = QStringLiteral("CamPlayer.exe");
inline const QString CamPlayerTitle = QStringLiteral("Cam Player");
inline const QString LogName = QStringLiteral("quorvane-launcher.log");
inline const QString ClientConfig = QString::fromLatin1(ClientFolder::ClientConfig);
inline const QString CrashMessage = QStringLiteral(
    "Quorvane Launcher terminated unexpectedly. Please report this issue "
    "to " QUORVANE_REPORT_ADDRESS ".\r\nPlease remember to attach quorvane-launcher.log file!");

// Places in the profile list window, from its fixed layout.
inline constexpr QPoint QuitButton(344, 16);
inline constexpr QPoint FirstRow(180, 158);
inline constexpr QPoint StartClientButton(278, 454);
inline constexpr QPoint StartCamPlayerButton(82, 454);
inline constexpr QPoint RemoveProfileButton(329, 128);
// The YES button of the remove question.
inline const QString RemoveQuestionTitle = QStringLiteral("Remove profile?");
inline constexpr QPoint RemoveQuestionYesButton(151, 110);

// The overlay's panel, whose elements stand at fixed places: it is scaled uniformly to the
// window's width, never above its own size, and centred across.
inline constexpr double OverlayPanelWidth = 248;
inline QRect OnOverlay(const DesktopWindow& overlay, QRectF panelRect) {
  const int width = overlay.Geometry().width();
  const double scale = std::min(width / OverlayPanelWidth, 1.0);
  const QPointF origin((width - OverlayPanelWidth * scale) / 2, 0);
  return QRectF(origin + panelRect.topLeft() * scale, panelRect.size() * scale).toAlignedRect();
}
inline QPoint OnOverlay(const DesktopWindow& overlay, QPointF panelPoint) {
  const int width = overlay.Geometry().width();
  const double scale = std::min(width / OverlayPanelWidth, 1.0);
  return (QPointF((width - OverlayPanelWidth * scale) / 2, 0) + panelPoint * scale).toPoint();
}

inline DesktopWindow WaitForListWindow() {
  auto window = DesktopWindow::WaitFor(Launcher, ListWindowTitle);
  if (!window) throw std::runtime_error("the profile list window did not appear");
  return *window;
}

class LauncherFixture : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The launcher draws its boxes under its style sheet; the boxes drawn to compare must be too.
    LauncherStyles::Apply(*qApp);
  }

  QProcess& StartLauncher(const QString& workingFolder = {},
                          const QProcessEnvironment& environment = {}) {
    return _sandbox.Start(_folder.LauncherPath(), {},
                          workingFolder.isEmpty() ? _folder.Path() : workingFolder,
                          WithOwnSettings(environment));
  }

  // The launcher's per-user settings and runtime files go to a folder of the test's own.
  QProcessEnvironment WithOwnSettings(QProcessEnvironment environment) const {
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       _userFolder.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), _userFolder.path());
    return environment;
  }

  // Starts the first profile of the list window, as a player clicks it.
  static void StartFirstProfile() {
    const DesktopWindow list = WaitForListWindow();
    list.Click(FirstRow);
    list.Click(StartClientButton);
  }

  // Waits for the launcher's message box, checks what it says and presses its OK button.
  void AnswerMessageBox(const QString& text, QMessageBox::Icon icon = QMessageBox::Critical) {
    const auto box = DesktopWindow::WaitFor(Launcher, QString::fromLatin1(MessageBoxView::Caption));
    ASSERT_TRUE(box) << "no message box appeared";
    const MessageBoxView expected(text, icon);
    EXPECT_TRUE(WaitUntil([&] { return expected.IsShownBy(*box); }, 5s))
        << "the box does not read: " << text.toStdString();
    box->Click(expected.OkButtonCentre());
  }

  // The exit code, or -1 when the launcher does not end in time, -2 when it crashed.
  static int ExitCodeOf(QProcess& launcher) {
    if (!launcher.waitForFinished(30000)) return -1;
    return launcher.exitStatus() == QProcess::NormalExit ? launcher.exitCode() : -2;
  }

  QTemporaryDir _userFolder;
  ClientFolder _folder;
  ProcessSandbox _sandbox;
};

// A folder with one profile, Main, whose own configuration copy is in place.
class ProfileStartFixture : public LauncherFixture {
 protected:
  static inline const QString ProfileConfig = QStringLiteral("profiles/3.cfg");
  static constexpr const char* ProfileSettings = "settings of the profile Main\n";

  void SetUp() override {
    _folder.WriteProfiles({{QStringLiteral("Main"), 3}});
    _folder.Write(ProfileConfig, ProfileSettings);
  }

  // Starts the first profile of the list window, as a player clicks it.
  QProcess& StartProfile(const QProcessEnvironment& environment = {}) {
    QProcess& launcher = StartLauncher({}, environment);
    StartFirstProfile();
    return launcher;
  }

  // The overlay once it is the launcher's only window: the list window closes a second after the
  // overlay came up.
  static DesktopWindow WaitForOverlay() {
    const auto overlay = DesktopWindow::WaitFor(Launcher, OverlayTitle);
    if (!overlay) throw std::runtime_error("the overlay did not appear");
    if (!WaitUntil([] { return !DesktopWindow::Find(Launcher, ListWindowTitle); }, 5s))
      throw std::runtime_error("the list window did not close");
    return *overlay;
  }
};

}  // namespace e2e
