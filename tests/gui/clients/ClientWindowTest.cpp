#include "clients/ClientWindow.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <memory>
#include <optional>

#include "gui/support/ExactPixelFont.h"
#include "gui/support/PatternWindow.h"
#include "gui/support/StandInClient.h"
#include "platform/DesktopWindows.h"

namespace {

using test::PatternWindow;

// An upper limit only: qWaitFor returns as soon as its condition holds, and handles the test
// windows' events meanwhile.
constexpr int WaitMilliseconds = 10000;

bool BecomesActive(const ClientWindow& window) {
  return QTest::qWaitFor([&] { return window.IsActive(); }, WaitMilliseconds);
}

// The strip a capture must show: 160 wide, its right edge 24 left of the window's right edge,
// from the window's top to 10 above its bottom.
QRect ExpectedScan(const QRect& window) {
  // The 184 is the strip's 160 plus the 24 beside it. A window of 800 by 600 at (300, 200) gives x
  // = 916, y = 200, width 160 and height 590.
  return QRect(window.x() + window.width() - 184, window.y(), 160, window.height() - 10);
}

TEST(ClientWindow, WithoutAHandleIsNeverActiveMeasuresNothingAndCapturesNothing) {
  const ClientWindow window(0);
  EXPECT_FALSE(window.IsActive());
  EXPECT_EQ(window.GetRect(), QRect(0, 0, 0, 0));
  EXPECT_EQ(window.GetRect().width(), 0);
  EXPECT_FALSE(window.CaptureRightPanel());
}

TEST(ClientWindow, ThatIsGoneMeasuresZerosAndCapturesNothing) {
  auto shown = std::make_unique<PatternWindow>(QSize(400, 300));
  shown->ShowOnTop(QPoint(200, 200));
  const ClientWindow window(shown->Handle());
  ASSERT_TRUE(BecomesActive(window));
  shown.reset();
  // The window's end may take a moment to reach the window system, so the zeros are waited for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.GetRect() == QRect(0, 0, 0, 0); }));
  EXPECT_FALSE(window.IsActive());
  EXPECT_FALSE(window.CaptureRightPanel());
  // Has no result to compare: the test passes if activating a window that is gone neither throws
  // nor crashes.
  window.Activate();
}

TEST(ClientWindow, MakingOneBringsTheWindowToTheForeground) {
  PatternWindow client(QSize(400, 300), PatternWindow::Frame::WindowManager);
  PatternWindow other(QSize(400, 300), PatternWindow::Frame::WindowManager);
  client.ShowAt(QPoint(100, 100));
  other.ShowOnTop(QPoint(600, 100));
  // The other window is shown on top first and Activate is never called, so only the constructor
  // can bring the client forward.
  const ClientWindow window(client.Handle());
  EXPECT_TRUE(BecomesActive(window));
}

TEST(ClientWindow, CapturesNothingWhileAnotherWindowIsInTheForeground) {
  PatternWindow client(QSize(400, 300));
  PatternWindow other(QSize(300, 200));
  client.ShowOnTop(QPoint(100, 100));
  const ClientWindow window(client.Handle());
  ASSERT_TRUE(BecomesActive(window));
  other.ShowOnTop(QPoint(700, 100));
  EXPECT_FALSE(window.IsActive());
  EXPECT_FALSE(window.CaptureRightPanel());

  // The same object captures again once its window is back in front; a refused capture leaves no
  // lasting state.
  window.Activate();
  ASSERT_TRUE(BecomesActive(window));
  EXPECT_TRUE(window.CaptureRightPanel());
}

TEST(ClientWindow, WithItsOwnDialogInTheForegroundIsNotActive) {
  PatternWindow client(QSize(400, 300), PatternWindow::Frame::WindowManager);
  client.ShowOnTop(QPoint(100, 100));
  const ClientWindow window(client.Handle());
  ASSERT_TRUE(BecomesActive(window));
  QDialog dialog(&client);
  dialog.resize(150, 100);
  dialog.show();
  // A dialog is a window with a handle of its own, so even the client's own dialog in front stops
  // a capture.
  const auto dialogHandle = static_cast<WindowHandle>(dialog.winId());
  platform::ActivateWindow(dialogHandle);
  ASSERT_TRUE(QTest::qWaitFor([&] { return platform::ActiveWindow() == dialogHandle; }));
  EXPECT_FALSE(window.IsActive());
  EXPECT_FALSE(window.CaptureRightPanel());
}

TEST(ClientWindow, MeasuresTheOuterRectangleWithTheFrame) {
  PatternWindow client(QSize(500, 400), PatternWindow::Frame::WindowManager);
  client.ShowOnTop(QPoint(150, 120));
  const ClientWindow window(client.Handle());
  // The two rectangles are equal until the window manager has put its frame around the window.
  ASSERT_TRUE(QTest::qWaitFor([&] { return client.frameGeometry() != client.geometry(); }));
  EXPECT_EQ(window.GetRect(), client.frameGeometry());
  // The frame adds 1 pixel on each side, 20 above and 5 below: 500 + 2 = 502 and 400 + 25 = 425.
  EXPECT_EQ(window.GetRect().size(), QSize(502, 425));
}

struct ScanCase {
  const char* name;
  QSize size;
  QPoint position;
  bool captures;
};

class ClientWindowScan : public testing::TestWithParam<ScanCase> {};

// The capture is exactly the screen under the strip, whether the strip reaches past the window's
// left edge or above the screen.
TEST_P(ClientWindowScan, CapturesTheScreenUnderTheStrip) {
  PatternWindow client(GetParam().size);
  client.ShowOnTop(GetParam().position);
  const ClientWindow window(client.Handle());
  ASSERT_TRUE(BecomesActive(window));
  const QRect rect = window.GetRect();
  // Makes sure the window stands exactly where the case wants it; if it had been moved, the case
  // would no longer test its edge.
  ASSERT_EQ(rect, QRect(GetParam().position, GetParam().size));

  const std::optional<QImage> capture = window.CaptureRightPanel();
  if (!GetParam().captures) {
    EXPECT_FALSE(capture);
    return;
  }
  ASSERT_TRUE(capture);
  test::ExpectPatternOnScreen(*capture, ExpectedScan(rect), rect);
}

// The strip is 10 lower than the window, so a height of 11 leaves one row and a height of 10 none.
// In the window 100 wide at x = 500, the strip begins at 500 + 100 - 184 = 416, which is 84 left
// of the window.
INSTANTIATE_TEST_SUITE_P(
    Windows, ClientWindowScan,
    testing::Values(ScanCase{"Usual", QSize(800, 600), QPoint(300, 200), true},
                    ScanCase{"ElevenPixelsHighGivesOneRow", QSize(300, 11), QPoint(500, 400), true},
                    ScanCase{"TenPixelsHighGivesNothing", QSize(300, 10), QPoint(500, 400), false},
                    ScanCase{"NarrowerThanTheStrip", QSize(100, 200), QPoint(500, 400), true},
                    ScanCase{"AboveTheScreen", QSize(400, 300), QPoint(600, -50), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClientWindow, OfTheStandInCapturesItsExperienceWhereTheLauncherLooks) {
  test::StandInClient client({{"STANDIN_EXPERIENCE", "8765432"}});
  WindowHandle handle = 0;
  // The assignment inside the condition keeps the handle that ended the wait; it stays 0 until the
  // client shows its window.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return (handle = platform::FindMainWindow(client.ProcessId())) != 0; },
                      WaitMilliseconds));
  const ClientWindow window(handle);
  ASSERT_TRUE(BecomesActive(window));
  EXPECT_EQ(window.GetRect().size(), QSize(1282, 825));

  std::optional<QImage> capture;
  std::optional<QPoint> label;
  // The window can be active before its panel is painted, so captures are repeated until one shows
  // the label. The label is searched only in a capture that exists, and both results come from the
  // same round.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return (capture = window.CaptureRightPanel()) &&
               (label = test::FindExperienceLabel(*capture));
      },
      WaitMilliseconds));
  // The height is the window's 825 less 10.
  EXPECT_EQ(capture->size(), QSize(160, 815));
  // Under openbox's frame, 13 columns into the strip: the reading needs 25 or less.
  EXPECT_EQ(*label, QPoint(13, 60));
  EXPECT_EQ(test::DigitsRightOf(*capture, *label), "8765432");
}

}  // namespace
