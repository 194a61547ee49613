/*
 * Gives the base class the player's full path, fixed at construction.
 */
#include "clients/CamPlayer.h"

#include "platform/FileSystem.h"

QString CamPlayer::ClientFullPath() {
  return platform::JoinPath(ClientDirectoryFullPath(), FileName);
}

CamPlayer::CamPlayer() : Client(ClientFullPath()) {}
