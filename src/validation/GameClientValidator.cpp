/*
 * Each check asks the platform or client helpers anew and stores no result, so a pass tells only
 * about that moment.
 */
#include "validation/GameClientValidator.h"

#include "clients/CamPlayer.h"
#include "clients/GameClient.h"
#include "platform/FileSystem.h"
#include "platform/ProductVersion.h"
#include "platform/ProgramStart.h"
#include "validation/ValidationException.h"

void GameClientValidator::ValidateClientExistence() {
  if (!platform::File::Exists(GameClient::ClientFullPath()))
    throw ValidationException(ClientNotFoundMessage);
}

void GameClientValidator::ValidateCamPlayerExistence() {
  if (!platform::File::Exists(CamPlayer::ClientFullPath()))
    throw ValidationException(CamPlayerNotFoundMessage);
}

void GameClientValidator::ValidateClientVersion() {
  const std::optional<QString> version = platform::ProductVersion(GameClient::ClientFullPath());
  // An executable without a version text passes; testing for the absent value first also keeps the
  // dereferences here and below from reaching an empty optional.
  if (!version || version->isEmpty()) return;
  if (version->compare(GameClient::ClientVersion, Qt::CaseInsensitive) != 0)
    throw ValidationException(UnsupportedClientVersionMessage);
}

void GameClientValidator::ValidateClientNotRunning() {
  if (GameClient::FindClientProcess()) throw ValidationException(ClientRunningMessage);
}

void GameClientValidator::ValidateClientCanStart() {
  ValidateCanStart(GameClient::ClientFullPath(), GameClient::FileName);
}

void GameClientValidator::ValidateCamPlayerCanStart() {
  ValidateCanStart(CamPlayer::ClientFullPath(), CamPlayer::FileName);
}

// The path decides whether there is a start command; the file name only fills the message's %1, so
// the user reads a name without its folder.
void GameClientValidator::ValidateCanStart(const QString& executablePath, const QString& fileName) {
  if (!platform::StartCommand(executablePath))
    throw ValidationException(WineNeededMessage.arg(fileName));
}
