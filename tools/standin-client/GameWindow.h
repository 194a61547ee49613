#pragma once

#include <QTimer>
#include <QWidget>
#include <chrono>

#include "ExperienceSequence.h"

// The stand-in's main window: a game area and, at its right edge, the panel that shows the
// Experience label and the player's experience in the client's pixel font.
class GameWindow : public QWidget {
 public:
  GameWindow(QSize size, ExperienceSequence experience, std::chrono::milliseconds experienceStep);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ExperienceSequence _experience;
  QTimer _experienceTimer;
};
