#include "support/RunningGameClient.h"

#include <signal.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <stdexcept>

#include "app/App.h"
#include "clients/ClientWindow.h"
#include "clients/GameClient.h"
#include "platform/ExecutablePath.h"
#include "platform/Processes.h"
#include "profiles/Profile.h"
#include "support/DesktopInput.h"
#include "support/Files.h"
#include "support/ScopedEnvironment.h"
#include "support/StandIns.h"

namespace test {

namespace {

// The stand-in shows its window within a moment; the client's own wait would poll once a second.
constexpr unsigned long WindowPollMilliseconds = 200;

}  // namespace

// Ends the client and forgets it also when the start fails half-way, so that no stand-in window
// stays behind on the display for the tests that follow.
struct RunningGameClient::Parts {
  ~Parts() {
    App::SetGameClient(nullptr);
    // The launcher never ends the client; the test ends the one it started, found by its folder.
    const QString folder = QFileInfo(Folder.path()).canonicalFilePath();
    for (const qint64 id : platform::FindProcessesByName(QStringLiteral("DravikOssel"))) {
      if (QFileInfo(QStringLiteral("/proc/%1/cwd").arg(id)).canonicalFilePath() == folder)
        ::kill(static_cast<pid_t>(id), SIGTERM);
    }
  }

  QTemporaryDir Folder;
  platform::ExecutablePathOverride Launcher{Folder.filePath(QStringLiteral("QuorvaneLauncher"))};
};

RunningGameClient::RunningGameClient(const QMap<QString, QString>& script, Kind kind)
    : _parts(std::make_unique<Parts>()) {
  InstallStandIns(_parts->Folder.path());
  if (kind == Kind::Windows) InstallWindowsStandInClient(_parts->Folder.path());
  QDir(_parts->Folder.path()).mkpath(QStringLiteral("game"));
  QDir(_parts->Folder.path()).mkpath(QStringLiteral("profiles"));
  WriteBytes(_parts->Folder.filePath(QStringLiteral("game/DravikOssel.cfg")), "stand-in\n");

  auto profile = std::make_shared<Profile>();
  profile->SetName(QStringLiteral("Overlay test"));
  auto gameClient = std::make_unique<GameClient>(
      profile, [](std::chrono::milliseconds) { QThread::msleep(WindowPollMilliseconds); });
  {
    const ScopedEnvironment environment(script);
    gameClient->Start();
  }
  App::SetGameClient(std::move(gameClient));
  BringToForeground();
}

RunningGameClient::~RunningGameClient() = default;

ClientWindow& RunningGameClient::Window() const { return *App::GameClient()->Window(); }

void RunningGameClient::SetOuterRect(const QRect& outer) const {
  if (!test::SetOuterRect(Window().Handle(), outer))
    throw std::runtime_error("the window manager did not place the client's window");
}

void RunningGameClient::BringToForeground() const {
  Window().Activate();
  if (!BecomesForeground(Window().Handle()))
    throw std::runtime_error("the client's window did not come to the foreground");
}

}  // namespace test
