#pragma once

#include <QImage>
#include <QWidget>

#include "platform/WindowHandle.h"

namespace test {

// The colour of pixel (x, y) of a pattern window: different for every pixel of a window up to
// 4096 pixels wide and high, so a copy of the screen shows exactly which pixel landed where.
QRgb PatternColor(int x, int y);

// A top-level window painted with the pattern, without a frame unless asked for one.
class PatternWindow : public QWidget {
 public:
  enum class Frame { None, WindowManager };
  explicit PatternWindow(QSize size, Frame frame = Frame::None, QWidget* parent = nullptr);

  // Shows the window at the position (of its frame, when it has one) and returns once it is
  // shown.
  void ShowAt(QPoint position);
  // Shows it, brings it to the foreground and returns once the screen shows its pixels.
  void ShowOnTop(QPoint position);
  WindowHandle Handle() const { return static_cast<WindowHandle>(winId()); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage _pattern;
};

// Checks every pixel of a copy of the screen area: the pattern of the window (in screen pixels)
// where the window is, opaque black off the screen; other pixels are not looked at.
void ExpectPatternOnScreen(const QImage& capture, const QRect& area, const QRect& window);

}  // namespace test
