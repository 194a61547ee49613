/*
 * Sends the window's new position and size as one configure request on the shared X connection.
 */
#include "platform/WindowGeometry.h"

#include <array>

#include "platform/X11Connection_x11.h"

namespace platform {

bool PlaceWindow(WindowHandle window, const QRect& geometry) {
  x11::Connection* x = x11::Connection::Get();
  if (x == nullptr || window == 0) return false;
  // A plain configure request: the window manager moves an iconic window without mapping it.
  const std::array<uint32_t, 4> values{static_cast<uint32_t>(static_cast<int32_t>(geometry.x())),
                                       static_cast<uint32_t>(static_cast<int32_t>(geometry.y())),
                                       static_cast<uint32_t>(geometry.width()),
                                       static_cast<uint32_t>(geometry.height())};
  // The values must stand in the order of the mask bits: x, y, width, height. A negative
  // coordinate travels as its two's complement, so -5 is sent as 0xFFFFFFFB.
  xcb_configure_window(x->Raw(), static_cast<xcb_window_t>(window),
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT,
                       values.data());
  // xcb buffers requests, so without the flush this one could wait unsent.
  xcb_flush(x->Raw());
  return true;
}

}  // namespace platform
