// The overlay in the running launcher: a quick link and a character search reach the desktop's
// opener, a stand-in xdg-open first on PATH that writes down each address it is given.
#include <QFile>
#include <QTemporaryDir>

#include "clients/WinApi.h"
#include "e2e/app/LauncherFixture.h"
#include "overlay/WebAddresses.h"

using namespace e2e;

namespace {

constexpr QPointF QuorvaneInfoButtonCentre(124, 463);
constexpr QPointF CharacterSearchBoxCentre(88, 339);

class OverlayLinksTest : public LauncherFixture {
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

  QString RecordPath() const { return _openerFolder.filePath(QStringLiteral("opened")); }
  QStringList Opened() const {
    QFile record(RecordPath());
    if (!record.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(record.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  QTemporaryDir _openerFolder;
};

TEST_F(OverlayLinksTest, AQuickLinkAndASearchReachTheDesktopsOpener) {
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("PATH"),
                     _openerFolder.path() + ':' + qEnvironmentVariable("PATH"));
  QProcess& launcher = StartLauncher({}, environment);
  const DesktopWindow list = WaitForListWindow();
  list.Click(FirstRow);
  list.Click(StartClientButton);
  const auto overlay = DesktopWindow::WaitFor(Launcher, OverlayTitle, 30s);
  ASSERT_TRUE(overlay);
  const auto client = DesktopWindow::WaitFor(ClientProgram, ClientTitle);
  ASSERT_TRUE(client);
  ASSERT_TRUE(WaitUntil([] { return !DesktopWindow::Find(Launcher, ListWindowTitle); }, 10s));

  overlay->Click(OnOverlay(*overlay, QuorvaneInfoButtonCentre));
  ASSERT_TRUE(WaitUntil([&] { return Opened().size() == 1; }, 10s));
  EXPECT_EQ(Opened().front(), WebAddresses::QuorvaneInfoAddress());

  overlay->Click(OnOverlay(*overlay, CharacterSearchBoxCentre));
  ASSERT_TRUE(
      RunTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                          QStringLiteral("20"), QStringLiteral("Red Fox")}));
  ASSERT_TRUE(
      RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}));
  ASSERT_TRUE(WaitUntil([&] { return Opened().size() == 2; }, 10s));
  EXPECT_TRUE(Opened().back().endsWith(QStringLiteral("/index.php?page=character&name=red+fox")))
      << Opened().back().toStdString();
  // After the search the client's window is brought forward.
  EXPECT_TRUE(WaitUntil([&] { return WinApi::GetForegroundWindow() == client->Id(); }, 10s));

  client->Close();
  EXPECT_EQ(ExitCodeOf(launcher), 0);
}

}  // namespace
