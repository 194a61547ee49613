#pragma once

#include <QString>

// The checks of the client folder and of the running processes that guard the launcher's start
// and every client start. Each returns quietly or throws ValidationException with the message to
// show; none changes anything.
class GameClientValidator {
 public:
  static inline const QString ClientNotFoundMessage = QStringLiteral(
      "DravikOssel.exe not found. Extract Quorvane Launcher files directly into Quorvane client "
      "folder and try again.");
  static inline const QString CamPlayerNotFoundMessage = QStringLiteral(
      "CamPlayer.exe not found. Extract Quorvane Launcher files directly into Quorvane client "
      "folder and try again.");
  static inline const QString UnsupportedClientVersionMessage = QStringLiteral(
      "Unsupported Client version detected. This launcher supports Quorvane Client v1.0.");
  static inline const QString ClientRunningMessage = QStringLiteral(
      "DravikOssel.exe is already running. Please close Quorvane client and try again.");

  // "%1" is the program's file name.
  static inline const QString WineNeededMessage = QStringLiteral(
      "%1 is a Windows program and Wine is needed to start it. Install Wine (the Debian package "
      "wine) and try again.");

  // A file, not a folder, at GameClient::ClientFullPath that can be examined.
  static void ValidateClientExistence();
  // A file, not a folder, at CamPlayer::ClientFullPath that can be examined.
  static void ValidateCamPlayerExistence();
  // The client executable's product version is absent, empty, or GameClient::ClientVersion in
  // any letter case; compared as text, so "1.0.0" and "1.00" fail. A missing executable throws
  // FileNotFoundException, which is no ValidationException.
  static void ValidateClientVersion();
  // No client process runs, whoever started it and from whatever folder.
  static void ValidateClientNotRunning();
  // The game client, or the cam player, can be started here: a Windows program needs Wine.
  static void ValidateClientCanStart();
  static void ValidateCamPlayerCanStart();

 private:
  static void ValidateCanStart(const QString& executablePath, const QString& fileName);
};
