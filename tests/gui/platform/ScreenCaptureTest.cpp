#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "gui/support/PatternWindow.h"
#include "platform/DesktopWindows.h"
#include "platform/ScreenCapture.h"

namespace {

using test::PatternColor;
using test::PatternWindow;

QRect ScreenRect() { return QGuiApplication::primaryScreen()->geometry(); }

// Shows a pattern window at the position, brings it to the front and waits until the screen
// shows its pixels.
void ShowOnTop(PatternWindow& window, QPoint position) {
  window.ShowAt(position);
  platform::ActivateWindow(window.Handle());
  const QRect inside(window.mapToGlobal(QPoint(0, 0)), window.size());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QImage shown = platform::CaptureScreen(inside);
        return shown.pixel(0, 0) == PatternColor(0, 0) &&
               shown.pixel(shown.width() - 1, shown.height() - 1) ==
                   PatternColor(shown.width() - 1, shown.height() - 1);
      },
      10000));
}

// Every pixel of the capture of the area: the pattern where the window is, black off the screen.
void ExpectScreen(const QImage& capture, const QRect& area, const QRect& window) {
  ASSERT_EQ(capture.format(), QImage::Format_ARGB32);
  ASSERT_EQ(capture.size(), area.size());
  int wrong = 0;
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x) {
      const QPoint onScreen = area.topLeft() + QPoint(x, y);
      QRgb expected = 0;
      if (!ScreenRect().contains(onScreen))
        expected = qRgb(0, 0, 0);
      else if (window.contains(onScreen))
        expected = PatternColor(onScreen.x() - window.x(), onScreen.y() - window.y());
      else
        continue;
      if (capture.pixel(x, y) != expected && ++wrong <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << capture.pixel(x, y)
                      << ", not " << expected;
    }
  EXPECT_EQ(wrong, 0);
}

TEST(CaptureScreen, HoldsTheScreensPixelsOpaqueAsBlueGreenRedAlpha) {
  PatternWindow window(QSize(300, 200));
  ShowOnTop(window, QPoint(400, 300));
  const QRect area(450, 320, 160, 90);
  const QImage capture = platform::CaptureScreen(area);
  ExpectScreen(capture, area, QRect(400, 300, 300, 200));
  const QRgb first = PatternColor(50, 20);
  const uchar* bytes = capture.constBits();
  EXPECT_EQ(bytes[0], qBlue(first));
  EXPECT_EQ(bytes[1], qGreen(first));
  EXPECT_EQ(bytes[2], qRed(first));
  EXPECT_EQ(bytes[3], 255);
}

struct EdgeCase {
  const char* name;
  // Where the window and the captured area stand, relative to a corner of the screen.
  bool atBottomRight;
  QRect area;
};

class CaptureScreenAtTheEdge : public testing::TestWithParam<EdgeCase> {};

TEST_P(CaptureScreenAtTheEdge, IsBlackOffTheScreen) {
  const QRect screen = ScreenRect();
  const QPoint corner = GetParam().atBottomRight ? screen.bottomRight() + QPoint(1, 1) : QPoint();
  const QRect window(GetParam().atBottomRight ? corner - QPoint(40, 30) : corner, QSize(40, 30));
  PatternWindow shown(window.size());
  ShowOnTop(shown, window.topLeft());
  const QRect area = GetParam().area.translated(corner);
  ExpectScreen(platform::CaptureScreen(area), area, window);
}

INSTANTIATE_TEST_SUITE_P(Corners, CaptureScreenAtTheEdge,
                         testing::Values(EdgeCase{"AboveAndLeft", false, QRect(-12, -7, 30, 20)},
                                         EdgeCase{"Left", false, QRect(-5, 3, 20, 10)},
                                         EdgeCase{"BelowAndRight", true, QRect(-15, -9, 25, 30)},
                                         EdgeCase{"AllOff", true, QRect(3, 3, 20, 20)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
