// The desktop calls on an X server without a window manager (bare Xvfb has none), in a copy of
// this test program on a private desktop of its own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QTest>
#include <memory>

#include "clients/ClientWindow.h"
#include "gui/support/PatternWindow.h"
#include "platform/DesktopWindows.h"
#include "platform/ScreenCapture.h"
#include "support/PrivateDesktop.h"

namespace {

using test::PatternWindow;

// Five scenarios run one after the other in a single test, on one bare X server. Each makes its
// own windows and destroys them on return, so the next starts without them; the main window search
// depends on that, as it expects to find nothing at first. A failed ASSERT leaves only its own
// scenario, and the later ones still run.
void ActivationRaisesAndFocusesTheWindow() {
  PatternWindow lower(QSize(300, 200));
  PatternWindow upper(QSize(300, 200));
  lower.ShowOnTop(QPoint(100, 100));
  upper.ShowOnTop(QPoint(200, 150));
  // The upper window was shown last and covers part of the lower one, so only a real raise can
  // change the overlap.
  ASSERT_TRUE(platform::ActivateWindow(lower.Handle()));
  EXPECT_EQ(platform::ActiveWindow(), lower.Handle());
  // Raised: where the two overlap, the screen shows the lower window's pattern.
  const QRect overlap(200, 150, 200, 150);
  // The window repaints what it uncovered a moment after it is raised.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    // Screen pixel (200, 150) is pixel (100, 50) of the lower window, whose corner is at (100,
    // 100); the upper window would show its pixel (0, 0) there.
    return platform::CaptureScreen(QRect(200, 150, 1, 1)).pixel(0, 0) ==
           test::PatternColor(100, 50);
  }));
  test::ExpectPatternOnScreen(platform::CaptureScreen(overlap), overlap, QRect(100, 100, 300, 200));
}

void NoWindowIsActiveOnceTheFocusedOneIsGone() {
  auto window = std::make_unique<PatternWindow>(QSize(300, 200));
  window->ShowOnTop(QPoint(100, 100));
  // Makes sure that a window was active before, or the wait for 0 below would prove nothing.
  ASSERT_NE(platform::ActiveWindow(), 0u);
  window.reset();
  EXPECT_TRUE(QTest::qWaitFor([] { return platform::ActiveWindow() == 0; }));
  EXPECT_FALSE(platform::ActivateWindow(0));
}

void OuterEdgesAreThePlainGeometry() {
  PatternWindow window(QSize(320, 240), PatternWindow::Frame::WindowManager);
  window.ShowAt(QPoint(150, 60));
  const auto edges = platform::WindowOuterEdges(window.Handle());
  ASSERT_TRUE(edges);
  EXPECT_EQ(edges->Left, 150);
  EXPECT_EQ(edges->Top, 60);
  // Right and Bottom lie one past the last pixel: 150 + 320 = 470 and 60 + 240 = 300, where
  // QRect::right() would give 469.
  EXPECT_EQ(edges->Right, 470);
  EXPECT_EQ(edges->Bottom, 300);
}

void MainWindowIsTheFirstShownTopLevelWindowThatIsNoDialog() {
  const qint64 self = QCoreApplication::applicationPid();
  PatternWindow hidden(QSize(200, 150), PatternWindow::Frame::WindowManager);
  // Creates the native window without showing it, so the search has a hidden top-level window to
  // pass over.
  hidden.winId();
  QDialog dialog(&hidden);
  dialog.resize(120, 80);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(platform::FindMainWindow(self), 0u);
  PatternWindow main(QSize(200, 150), PatternWindow::Frame::WindowManager);
  main.ShowAt(QPoint(300, 300));
  EXPECT_EQ(platform::FindMainWindow(self), main.Handle());
}

void ClientWindowCapturesItsStrip() {
  PatternWindow client(QSize(400, 300));
  client.ShowOnTop(QPoint(100, 100));
  const ClientWindow window(client.Handle());
  ASSERT_TRUE(window.IsActive());
  const auto capture = window.CaptureRightPanel();
  ASSERT_TRUE(capture);
  // The strip spans columns 316 to 475 of a client spanning 100 to 499: it starts 216 pixels in
  // and ends 24 short of the right edge.
  test::ExpectPatternOnScreen(*capture, QRect(316, 100, 160, 290), QRect(100, 100, 400, 300));
}

TEST(WithoutWindowManager, DesktopCallsFallBackToTheInputFocusAndPlainGeometry) {
  if (!test::RunsUnder(test::NoWindowManager))
    return test::RunCurrentTestUnder(test::NoWindowManager);
  {
    SCOPED_TRACE("ActivationRaisesAndFocusesTheWindow");
    ActivationRaisesAndFocusesTheWindow();
  }
  {
    SCOPED_TRACE("NoWindowIsActiveOnceTheFocusedOneIsGone");
    NoWindowIsActiveOnceTheFocusedOneIsGone();
  }
  {
    SCOPED_TRACE("OuterEdgesAreThePlainGeometry");
    OuterEdgesAreThePlainGeometry();
  }
  {
    SCOPED_TRACE("MainWindowIsTheFirstShownTopLevelWindowThatIsNoDialog");
    MainWindowIsTheFirstShownTopLevelWindowThatIsNoDialog();
  }
  {
    SCOPED_TRACE("ClientWindowCapturesItsStrip");
    ClientWindowCapturesItsStrip();
  }
}

}  // namespace
