#pragma once

#include <QRect>

#include "platform/WindowHandle.h"

namespace platform {

// Moves and sizes a top-level window of this program to `geometry` (screen pixels, the window
// itself without any frame) and leaves it shown or minimised as it is: Qt's own geometry calls
// restore a minimised window. False when there is no display to ask.
bool PlaceWindow(WindowHandle window, const QRect& geometry);

}  // namespace platform
