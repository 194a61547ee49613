#pragma once

#include <QString>

#include "clients/Client.h"

// The cam player beside the game client. The launcher only starts it; it has no window of its
// own here.
class CamPlayer : public Client {
  Q_OBJECT

 public:
  static inline const QString FileName = QStringLiteral("CamPlayer.exe");

  // The launcher folder joined with FileName.
  static QString ClientFullPath();

  CamPlayer();
};
