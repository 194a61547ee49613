/*
 * Copies parts of the screen while a test window with a known colour for each pixel lies on it,
 * then compares the copies with that pattern. One test keeps the area inside the window and also
 * reads the raw bytes. The parameterised one moves the area over a corner of the primary screen,
 * where the pixels off the screen must come back black.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "gui/support/PatternWindow.h"
#include "platform/DesktopWindows.h"
#include "platform/ScreenCapture.h"

namespace {

using test::PatternWindow;

TEST(CaptureScreen, HoldsTheScreensPixelsOpaqueAsBlueGreenRedAlpha) {
  PatternWindow window(QSize(300, 200));
  window.ShowOnTop(QPoint(400, 300));
  const QRect area(450, 320, 160, 90);
  const QImage capture = platform::CaptureScreen(area);
  test::ExpectPatternOnScreen(capture, area, QRect(400, 300, 300, 200));
  // 450,320 less the window's 400,300 is pattern pixel 50,20: red 50, green 20, blue 0. The three
  // differ, so swapped channels would fail.
  const QRgb first = test::PatternColor(50, 20);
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
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // bottomRight() is the last pixel on the screen, so one more each way gives the first point past
  // it.
  const QPoint corner = GetParam().atBottomRight ? screen.bottomRight() + QPoint(1, 1) : QPoint();
  const QRect window(GetParam().atBottomRight ? corner - QPoint(40, 30) : corner, QSize(40, 30));
  PatternWindow shown(window.size());
  shown.ShowOnTop(window.topLeft());
  // In BelowAndRight, 15 columns and 9 rows of the area are on the screen, 10 and 21 off it.
  const QRect area = GetParam().area.translated(corner);
  test::ExpectPatternOnScreen(platform::CaptureScreen(area), area, window);
}

INSTANTIATE_TEST_SUITE_P(Corners, CaptureScreenAtTheEdge,
                         testing::Values(EdgeCase{"AboveAndLeft", false, QRect(-12, -7, 30, 20)},
                                         EdgeCase{"Left", false, QRect(-5, 3, 20, 10)},
                                         EdgeCase{"BelowAndRight", true, QRect(-15, -9, 25, 30)},
                                         EdgeCase{"AllOff", true, QRect(3, 3, 20, 20)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
