#pragma once

// The overlay in the running launcher, as a player meets it: one profile started from the list
// window, and the overlay's elements found where its panel lays them out.
#include <QFile>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QTemporaryDir>
#include <optional>

#include "e2e/app/LauncherFixture.h"

namespace e2e {

// Places on the panel, in its own units.
inline constexpr QPointF ToggleCounterButtonCentre(88, 214);
inline constexpr QPointF CustomTimerTextBoxCentre(124.5, 282);
inline constexpr QPointF CustomTimerButtonCentre(209.5, 282.5);
inline constexpr QPointF CharacterSearchBoxCentre(88, 339);
inline constexpr QPointF QuorvaneInfoButtonCentre(124, 463);
inline constexpr QRectF CustomTimerBarArea(5, 259, 238, 4);

class OverlayFixture : public LauncherFixture {
 protected:
  void SetUp() override {
    _folder.WriteProfiles({{QStringLiteral("Main"), 3}});
    QFile opener(_openerFolder.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write(
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(RecordPath()).toUtf8());
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // The environment with an xdg-open first on PATH that writes down each address it is given.
  QProcessEnvironment WithRecordingOpener(QProcessEnvironment environment = {}) const {
    environment.insert(QStringLiteral("PATH"),
                       _openerFolder.path() + ':' + qEnvironmentVariable("PATH"));
    return environment;
  }
  QStringList Opened() const {
    QFile record(RecordPath());
    if (!record.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(record.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  // Starts a fresh launcher and the one profile from its list window, as a player does, and waits
  // until the overlay stands over the client and the list window has gone.
  void StartProfile(const QProcessEnvironment& environment) {
    _launcher = &StartLauncher({}, environment);
    const DesktopWindow list = WaitForListWindow();
    list.Click(FirstRow);
    list.Click(StartClientButton);
    _overlay = DesktopWindow::WaitFor(Launcher, OverlayTitle, 30s);
    ASSERT_TRUE(_overlay);
    _client = DesktopWindow::WaitFor(ClientProgram, ClientTitle);
    ASSERT_TRUE(_client);
    ASSERT_TRUE(WaitUntil([] { return !DesktopWindow::Find(Launcher, ListWindowTitle); }, 10s));
  }

  void ClickOnOverlay(QPointF panelPoint) const {
    _overlay->Click(OnOverlay(*_overlay, panelPoint));
  }

  QProcess* _launcher = nullptr;
  std::optional<DesktopWindow> _overlay;
  std::optional<DesktopWindow> _client;

 private:
  QString RecordPath() const { return _openerFolder.filePath(QStringLiteral("opened")); }

  QTemporaryDir _openerFolder;
};

}  // namespace e2e
