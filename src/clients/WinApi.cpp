/*
 * Maps the user32-style calls onto the platform layer, turning its optional window edges into a
 * return code and an output rectangle.
 */
#include "clients/WinApi.h"

#include "platform/DesktopWindows.h"

bool WinApi::SetForegroundWindow(WindowHandle window) { return platform::ActivateWindow(window); }

WindowHandle WinApi::GetForegroundWindow() { return platform::ActiveWindow(); }

quintptr WinApi::GetWindowRect(WindowHandle window, Rect& rect) {
  const auto edges = platform::WindowOuterEdges(window);
  if (!edges) return 0;
  rect = {edges->Left, edges->Top, edges->Right, edges->Bottom};
  return 1;
}
