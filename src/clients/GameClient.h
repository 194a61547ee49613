#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

#include "clients/Client.h"
#include "clients/WindowPoll.h"

class ImageProcessor;
class Profile;

// The game client of one profile. Its start backs up the client's configuration once, puts the
// profile's copy in its place, starts the client and waits for its main window; UnsetConfig puts
// the configuration, as the client left it, back into the profile's copy. It reads the player's
// experience from the client's right-hand panel on request.
class GameClient : public Client {
  Q_OBJECT

 public:
  static inline const QString FileName = QStringLiteral("DravikOssel.exe");
  // The one product version of the client executable that the launcher supports.
  static inline const QString ClientVersion = QStringLiteral("1.0");

  // The paths, on the launcher folder, of the client executable, its configuration file and the
  // configuration's one-time backup.
  static QString ClientFullPath();
  static QString ConfigFullPath();
  static QString ConfigBackupFullPath();

  // Converts the experience templates and prepares the start. The window wait blocks its thread
  // with a real one-second sleep.
  explicit GameClient(std::shared_ptr<Profile> profile);
  // The same, with the window wait's waits made by windowPollWait, so that tests need not take
  // 15 real seconds.
  GameClient(std::shared_ptr<Profile> profile, WindowPoll::Wait windowPollWait);
  ~GameClient() override;

  // Backup, configuration swap, process start, then the window wait of WindowPoll. Returns once
  // the window is found, maximised and brought to the foreground; throws ApplicationException
  // "Client window not found" after the last wait, leaving the client running. A failed copy ends
  // it before the process start, with the file error.
  void Start() override;

  // Copies the profile's copy of the configuration, when it has one, over the client's, and
  // marks the session as unfinished (UnfinishedSession) until UnsetConfig.
  void SetConfig();
  // Once SetConfig has run: copies the client's configuration, when there is one, over the
  // profile's copy, and clears the mark of the unfinished session. A failure throws the file
  // error and leaves the client's configuration and the mark, for the next start to recover.
  void UnsetConfig();

  // The name of the profile the client was made for.
  QString ProfileName() const;

  // A running client process, of any user and started from any folder: the first that the
  // system lists.
  static std::optional<qint64> FindClientProcess();

  // The experience that the client's panel shows, read from the screen; nothing at once while
  // the client's window is not the foreground window, and nothing for any failure.
  QCoro::Task<std::optional<qint32>> GetPlayerExperience();

 private:
  static inline const QString ProcessName = QStringLiteral("DravikOssel");
  // How long the start may wait for a window manager without EWMH to size the window.
  static constexpr std::chrono::milliseconds MaximiseSettleTime{500};

  // The templates are converted before anything of the client is prepared.
  GameClient(std::unique_ptr<ImageProcessor> imageProcessor, std::shared_ptr<Profile> profile,
             WindowPoll::Wait windowPollWait);

  void EnsureConfigBackup();
  QString ProfileConfigFullPath() const;

  const std::unique_ptr<ImageProcessor> _imageProcessor;
  const std::shared_ptr<Profile> _profile;
  const WindowPoll::Wait _windowPollWait;
  bool _configInPlace = false;
};
