#pragma once

#include <QtGlobal>
#include <chrono>
#include <optional>

#include "platform/WindowHandle.h"

// The desktop's top-level windows: which one is active, activating one, where one stands,
// maximising one, and the main window of a process. A window that has gone away is never an error:
// the calls answer as for no window.
namespace platform {

// Edges in screen pixels; Right and Bottom are the first column and row past the window.
struct WindowEdges {
  qint32 Left;
  qint32 Top;
  qint32 Right;
  qint32 Bottom;
};

// Asks the desktop to make the window the active window. The desktop acts on the request in its
// own time, and may refuse it. False when the request could not be made at all.
bool ActivateWindow(WindowHandle window);

// The active window, or 0 when there is none.
WindowHandle ActiveWindow();

// The outer edges of the window, the window manager's frame and title bar included; nothing for
// handle 0 or a window that no longer exists.
std::optional<WindowEdges> WindowOuterEdges(WindowHandle window);

// Asks the desktop to maximise the window: the window manager's maximised state where it offers
// one (EWMH), else the window is sized to cover the screen, frame included. An EWMH window manager
// acts in its own time; one without EWMH is watched until settledBy at the latest, blocking the
// calling thread, to move its frame onto the screen's corner. False when the request could not be
// made.
bool MaximiseWindow(WindowHandle window, std::chrono::steady_clock::time_point settledBy);

// The active window and the outer edges of two windows, as ActiveWindow and WindowOuterEdges
// would give them, asked together in one round trip to the window system. Under an EWMH window
// manager the answer is kept until the window system reports a change of the desktop, and a look
// in between takes it without asking; ActiveWindow then takes its active window from it too.
struct DesktopView {
  WindowHandle Active;
  std::optional<WindowEdges> FirstEdges;
  std::optional<WindowEdges> SecondEdges;
};
DesktopView ViewDesktop(WindowHandle first, WindowHandle second);

// The main window of a process: its first shown top-level window that is not a transient window
// (a dialog of another window); 0 while it shows none.
WindowHandle FindMainWindow(qint64 processId);

}  // namespace platform
