#pragma once

#include <QtGlobal>

#include "platform/WindowHandle.h"

// The three window calls that the launcher makes on the desktop, under the names and shapes of
// the user32 calls they stand for, so that the code above reads as on Windows.
struct WinApi {
  // Laid out exactly as the platform's RECT; Right and Bottom are the first column and row past
  // the window.
  struct Rect {
    qint32 Left;
    qint32 Top;
    qint32 Right;
    qint32 Bottom;
  };

  // Asks for the window to become the foreground window; the desktop may refuse.
  static bool SetForegroundWindow(WindowHandle window);
  // The foreground window, 0 when there is none.
  static WindowHandle GetForegroundWindow();
  // Fills the rectangle with the window's outer edges; nonzero on success, 0 (rectangle left as
  // it was) for a window that does not exist.
  static quintptr GetWindowRect(WindowHandle window, Rect& rect);
};
