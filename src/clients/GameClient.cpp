#include "clients/GameClient.h"

#include "clients/UnfinishedSession.h"
#include "experience/ImageProcessor.h"
#include "platform/ChildProcess.h"
#include "platform/DesktopWindows.h"
#include "platform/FileSystem.h"
#include "platform/Processes.h"
#include "profiles/Profile.h"

using platform::File;
using platform::JoinPath;

QString GameClient::ClientFullPath() { return JoinPath(ClientDirectoryFullPath(), FileName); }

QString GameClient::ConfigFullPath() {
  return JoinPath(JoinPath(ClientDirectoryFullPath(), QStringLiteral("game")),
                  QStringLiteral("DravikOssel.cfg"));
}

QString GameClient::ConfigBackupFullPath() {
  return JoinPath(JoinPath(ClientDirectoryFullPath(), QStringLiteral("game")),
                  QStringLiteral("DravikOssel.cfg.bak"));
}

GameClient::GameClient(std::shared_ptr<Profile> profile)
    : GameClient(std::move(profile), &WindowPoll::BlockingWait) {}

GameClient::GameClient(std::shared_ptr<Profile> profile, WindowPoll::Wait windowPollWait)
    : GameClient(std::make_unique<ImageProcessor>(), std::move(profile),
                 std::move(windowPollWait)) {}

GameClient::GameClient(std::unique_ptr<ImageProcessor> imageProcessor,
                       std::shared_ptr<Profile> profile, WindowPoll::Wait windowPollWait)
    : Client(ClientFullPath()),
      _imageProcessor(std::move(imageProcessor)),
      _profile(std::move(profile)),
      _windowPollWait(std::move(windowPollWait)) {}

GameClient::~GameClient() = default;

void GameClient::Start() {
  // What a launcher killed in the middle of a copy left beside these files goes before they are
  // written again; no other launcher runs to be writing them.
  for (const QString& path : {ConfigFullPath(), ConfigBackupFullPath(), ProfileConfigFullPath()})
    File::RemoveTemporaryLeftovers(path);
  EnsureConfigBackup();
  SetConfig();
  Client::Start();
  const WindowHandle window =
      WindowPoll::WaitForWindow([this] { return _process->MainWindowHandle(); }, _windowPollWait);
  // Maximised before it comes to the foreground, as the start setting asks.
  platform::MaximiseWindow(window, std::chrono::steady_clock::now() + MaximiseSettleTime);
  _window = std::make_unique<ClientWindow>(window);
}

// A backup once made is never refreshed, read back or removed.
void GameClient::EnsureConfigBackup() {
  if (File::Exists(ConfigBackupFullPath())) return;
  if (File::Exists(ConfigFullPath())) File::Copy(ConfigFullPath(), ConfigBackupFullPath(), false);
}

void GameClient::SetConfig() {
  const QString profileConfig = ProfileConfigFullPath();
  if (File::Exists(profileConfig)) File::Copy(profileConfig, ConfigFullPath(), true);
  // Marked only once the copy is in place: a mark over the previous session's file would copy
  // that file into this profile at the next start.
  UnfinishedSession::Begin(*_profile);
  _configInPlace = true;
}

void GameClient::UnsetConfig() {
  // Before this client's configuration is in place, the file belongs to an earlier session and
  // must not overwrite this profile's copy.
  if (!_configInPlace) return;
  if (File::Exists(ConfigFullPath())) File::Copy(ConfigFullPath(), ProfileConfigFullPath(), true);
  UnfinishedSession::End();
}

QString GameClient::ProfileName() const { return _profile->Name(); }

QString GameClient::ProfileConfigFullPath() const {
  return JoinPath(ClientDirectoryFullPath(), _profile->CfgPath());
}

std::optional<qint64> GameClient::FindClientProcess() {
  // Matches by name alone and ignores _process, so it also finds clients that this launcher did
  // not start.
  const std::vector<qint64> processes = platform::FindProcessesByName(ProcessName);
  if (processes.empty()) return std::nullopt;
  return processes.front();
}

QCoro::Task<std::optional<qint32>> GameClient::GetPlayerExperience() {
  if (!_window) co_return std::nullopt;
  // A failed capture or reading counts as no reading: the caller cannot tell them apart.
  try {
    // Into a buffer of an earlier reading, which the screen reader keeps for the purpose.
    QImage capture = _imageProcessor->TakeCaptureBuffer();
    if (!_window->CaptureRightPanel(capture)) {
      _imageProcessor->ReturnCaptureBuffer(std::move(capture));
      co_return std::nullopt;
    }
    // The reading holds its own reference to the capture until it ends.
    co_return co_await _imageProcessor->ExtractExperiencePointsAsync(std::move(capture));
  } catch (...) {
    co_return std::nullopt;
  }
}
