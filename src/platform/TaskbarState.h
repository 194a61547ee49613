#pragma once

#include "platform/WindowHandle.h"

namespace platform {

// Keeps a top-level window of this program off the desktop's taskbar and pager. Call it before
// the window is first shown: the window manager reads the wish when it takes the window on, and
// keeps it while the window is minimised and restored. Returns once the window system has stored
// the wish. False when there is no display to ask or the window is gone.
bool KeepOffTaskbarAndPager(WindowHandle window);

}  // namespace platform
