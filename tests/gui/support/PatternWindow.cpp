/*
 * Puts a window with a computed pattern on the screen and checks screen copies against the same
 * formula. The window paints itself from an image filled once in the constructor. Showing it on
 * top waits until the screen itself returns the pattern's colours, so a test can take its copy
 * right afterwards.
 */
#include "gui/support/PatternWindow.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include "platform/DesktopWindows.h"
#include "platform/ScreenCapture.h"

namespace test {

// Red and green take the low eight bits of x and y, blue the next four of each. Pixel 300,200
// gives red 44, green 200 and blue 16.
QRgb PatternColor(int x, int y) { return qRgb(x & 0xff, y & 0xff, (x >> 8) << 4 | (y >> 8)); }

PatternWindow::PatternWindow(QSize size, Frame frame, QWidget* parent)
    : QWidget(parent, frame == Frame::None ? Qt::Window | Qt::FramelessWindowHint : Qt::Window),
      _pattern(size, QImage::Format_RGB32) {
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) _pattern.setPixel(x, y, PatternColor(x, y));
  // A framed window keeps its resize grip, and so the frame it has under openbox (1, 1, 20, 5);
  // a window of fixed size loses the grip and its frame is 1 pixel at the bottom.
  if (frame == Frame::None)
    setFixedSize(size);
  else
    resize(size);
}

void PatternWindow::ShowAt(QPoint position) {
  move(position);
  show();
  if (!QTest::qWaitForWindowExposed(this)) throw std::runtime_error("test window not shown");
}

void PatternWindow::ShowOnTop(QPoint position) {
  ShowAt(position);
  // The result is not needed here, since the wait below checks that the window is active.
  platform::ActivateWindow(Handle());
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The window may hang over the screen's edge, so the wait looks at the first and last pixels
  // that are on the screen. Some part of the window has to be.
  const QRect inside = QRect(mapToGlobal(QPoint(0, 0)), size()).intersected(screen);
  const QPoint first = inside.topLeft() - mapToGlobal(QPoint(0, 0));
  const QPoint last = inside.bottomRight() - mapToGlobal(QPoint(0, 0));
  const bool painted = QTest::qWaitFor([&] {
    return platform::ActiveWindow() == Handle() &&
           platform::CaptureScreen(QRect(inside.topLeft(), QSize(1, 1))).pixel(0, 0) ==
               PatternColor(first.x(), first.y()) &&
           platform::CaptureScreen(QRect(inside.bottomRight(), QSize(1, 1))).pixel(0, 0) ==
               PatternColor(last.x(), last.y());
  });
  if (!painted) throw std::runtime_error("test window not on top");
}

void PatternWindow::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, _pattern); }

void ExpectPatternOnScreen(const QImage& capture, const QRect& area, const QRect& window) {
  // A failed ASSERT returns from this function only; the calling test goes on.
  ASSERT_EQ(capture.format(), QImage::Format_ARGB32);
  ASSERT_EQ(capture.size(), area.size());
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  int wrong = 0;
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x) {
      const QPoint onScreen = area.topLeft() + QPoint(x, y);
      // qRgb() sets alpha to 255, so a matching pixel must be opaque too. Off the screen is tested
      // first, because a window hanging over the edge contains such points as well.
      QRgb expected = 0;
      if (!screen.contains(onScreen))
        expected = qRgb(0, 0, 0);
      else if (window.contains(onScreen))
        expected = PatternColor(onScreen.x() - window.x(), onScreen.y() - window.y());
      else
        continue;
      // Every wrong pixel is counted, but only the first five are printed.
      if (capture.pixel(x, y) != expected && ++wrong <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << capture.pixel(x, y)
                      << ", not " << expected;
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace test
