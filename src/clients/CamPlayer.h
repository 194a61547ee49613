#pragma once

#include <QString>
#include <chrono>

#include "clients/Client.h"

// The cam player beside the game client. The launcher starts it and maximises its first window,
// but keeps no ClientWindow of it.
class CamPlayer : public Client {
  Q_OBJECT

 public:
  static inline const QString FileName = QStringLiteral("CamPlayer.exe");

  // The launcher folder joined with FileName.
  static QString ClientFullPath();

  CamPlayer();

  // Looks for the started cam player's main window until the deadline and maximises it once it
  // shows; returns by the deadline, blocking the calling thread, also when no window has shown.
  void MaximiseFirstWindow(std::chrono::steady_clock::time_point deadline);

 private:
  static constexpr std::chrono::milliseconds WindowPollInterval{50};
};
