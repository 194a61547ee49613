#pragma once

#include <QList>
#include <QSize>
#include <chrono>
#include <optional>

// What the tests ask of the stand-in game client, read from STANDIN_ environment variables.
struct StandInScript {
  QSize WindowSize{1280, 800};                         // STANDIN_WINDOW_SIZE, "WIDTHxHEIGHT"
  std::chrono::milliseconds WindowDelay{0};            // STANDIN_WINDOW_DELAY_MS
  bool ShowsWindow = true;                             // STANDIN_NO_WINDOW=1 turns the window off
  std::optional<std::chrono::milliseconds> ExitAfter;  // STANDIN_EXIT_AFTER_MS
  QList<qint64> Experience;                        // STANDIN_EXPERIENCE, "N,N,..."; empty: rising
  std::chrono::milliseconds ExperienceStep{1000};  // STANDIN_EXPERIENCE_STEP_MS

  // Throws std::invalid_argument naming the variable whose value cannot be read.
  static StandInScript FromEnvironment();
};
