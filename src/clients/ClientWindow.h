#pragma once

#include <QImage>
#include <QRect>
#include <optional>

#include "platform/WindowHandle.h"

// The game client's main window: bringing it to the foreground, whether it is the foreground
// window, its rectangle on the screen, and the strip of its right-hand panel that holds the
// player's experience.
class ClientWindow {
 public:
  // Making one brings the window to the foreground.
  explicit ClientWindow(WindowHandle windowHandle);

  void Activate() const;
  // Compares handles only: a dialog of the client in the foreground does not count.
  bool IsActive() const;
  // The outer rectangle, frame and title bar included; all zeros for handle 0 or a window that
  // is gone.
  QRect GetRect() const;
  // The screen pixels under the right-panel strip, opaque, in QImage::Format_ARGB32; nothing
  // unless the window is the foreground window, since the pixels come from the screen and not
  // from the window. Throws when the screen cannot be read.
  std::optional<QImage> CaptureRightPanel() const;
  // The same into a picture of the caller's, whose buffer serves again when it has the strip's size
  // (see platform::CaptureScreen); false, leaving the picture alone, when there is no capture.
  bool CaptureRightPanel(QImage& into) const;
  WindowHandle Handle() const { return _windowHandle; }

 private:
  // The strip in which the client shows the experience: 160 pixels wide, its right edge 24 pixels
  // left of the window's right edge, from the window's top edge to 10 pixels above its bottom
  // edge. It is not clipped to the window or the screen.
  static constexpr int ScanWidth = 160;
  static constexpr int ScanRightMargin = 24;
  static constexpr int ScanBottomMargin = 10;

  QRect GetRightPanelScanRect() const;

  const WindowHandle _windowHandle;
};
