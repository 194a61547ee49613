#pragma once

#include <QString>
#include <chrono>
#include <functional>

#include "platform/WindowHandle.h"

// The wait of a game client start for the client's main window: it looks for the window, and
// while there is none waits a second and looks again, 15 times in all, failing after the 15th
// wait without a 16th look. It does not ask whether the client still runs.
class WindowPoll {
 public:
  static constexpr int MaxWaits = 15;
  static constexpr std::chrono::milliseconds Interval{1000};
  static inline const QString WindowNotFoundMessage = QStringLiteral("Client window not found");

  using Lookup = std::function<WindowHandle()>;
  using Wait = std::function<void(std::chrono::milliseconds)>;

  // The first nonzero handle that the lookup gives. Throws ApplicationException with
  // WindowNotFoundMessage when the last wait has passed without one.
  static WindowHandle WaitForWindow(const Lookup& lookup, const Wait& wait);

  // The real wait: it blocks the calling thread, so the launcher's windows do not respond
  // meanwhile.
  static void BlockingWait(std::chrono::milliseconds duration);
};
