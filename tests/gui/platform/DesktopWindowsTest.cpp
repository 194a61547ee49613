#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QTest>
#include <memory>

#include "gui/support/PatternWindow.h"
#include "gui/support/StandInClient.h"
#include "platform/DesktopWindows.h"
#include "support/DesktopInput.h"

namespace {

using test::PatternWindow;

// An upper bound only: a poll ends as soon as its condition holds, so only a failing one takes the
// full ten seconds.
constexpr int WaitMilliseconds = 10000;

bool BecomesActive(WindowHandle window) {
  return QTest::qWaitFor([&] { return platform::ActiveWindow() == window; }, WaitMilliseconds);
}

// Gives 0 when no window came in time, so callers must check the handle before using it. The
// poll's own result is dropped because the handle already tells.
WindowHandle WaitForMainWindow(qint64 processId) {
  WindowHandle found = 0;
  (void)QTest::qWaitFor([&] { return (found = platform::FindMainWindow(processId)) != 0; },
                        WaitMilliseconds);
  return found;
}

// Asks xdotool, so that the name comes by a route separate from the platform code under test.
QString WindowName(WindowHandle window) {
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), {"getwindowname", QString::number(window)});
  xdotool.waitForFinished();
  return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

TEST(FindMainWindow, FindsTheStandInClientsWindow) {
  test::StandInClient client;
  const WindowHandle window = WaitForMainWindow(client.ProcessId());
  ASSERT_NE(window, 0u);
  EXPECT_EQ(WindowName(window), "Dravik Ossel");
}

TEST(FindMainWindow, FindsNothingForAProcessWithoutWindows) {
  QProcess sleeper;
  sleeper.start(QStringLiteral("sleep"), {"60"});
  // The process id is valid only once the program has started.
  ASSERT_TRUE(sleeper.waitForStarted());
  EXPECT_EQ(platform::FindMainWindow(sleeper.processId()), 0u);
  sleeper.kill();
  sleeper.waitForFinished();
}

TEST(FindMainWindow, TakesTheFirstShownWindowThatIsNoDialog) {
  const qint64 self = QCoreApplication::applicationPid();
  PatternWindow first(QSize(200, 150), PatternWindow::Frame::WindowManager);
  PatternWindow second(QSize(200, 150), PatternWindow::Frame::WindowManager);
  first.winId();  // made, but not shown
  QDialog dialog(&first);
  dialog.resize(120, 80);
  dialog.show();
  // The dialog must really be on the screen first; otherwise the 0 below could merely mean that
  // nothing was shown yet.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(platform::FindMainWindow(self), 0u);

  second.ShowAt(QPoint(100, 100));
  EXPECT_EQ(WaitForMainWindow(self), second.Handle());
  // This window was made before the other but is shown after it, and the answer must not move to
  // it while the other stays shown.
  first.ShowAt(QPoint(400, 100));
  EXPECT_EQ(platform::FindMainWindow(self), second.Handle());

  second.hide();
  EXPECT_TRUE(QTest::qWaitFor([&] { return platform::FindMainWindow(self) == first.Handle(); },
                              WaitMilliseconds));
}

TEST(ActivateWindow, BringsEachWindowToTheForeground) {
  PatternWindow left(QSize(300, 200), PatternWindow::Frame::WindowManager);
  PatternWindow right(QSize(300, 200), PatternWindow::Frame::WindowManager);
  left.ShowAt(QPoint(50, 50));
  right.ShowAt(QPoint(450, 50));
  // The left window comes twice, so that one which has already lost the foreground is also brought
  // back.
  for (PatternWindow* window : {&left, &right, &left}) {
    EXPECT_TRUE(platform::ActivateWindow(window->Handle()));
    EXPECT_TRUE(BecomesActive(window->Handle()));
  }
}

TEST(ActivateWindow, BringsAnotherProgramsWindowToTheForeground) {
  PatternWindow ours(QSize(300, 200), PatternWindow::Frame::WindowManager);
  ours.ShowAt(QPoint(50, 50));
  ASSERT_TRUE(platform::ActivateWindow(ours.Handle()));
  ASSERT_TRUE(BecomesActive(ours.Handle()));

  test::StandInClient client;
  const WindowHandle theirs = WaitForMainWindow(client.ProcessId());
  ASSERT_NE(theirs, 0u);
  // The client's new window may have taken the foreground by itself. Ours is put in front again so
  // that the last activation has a change to make.
  platform::ActivateWindow(ours.Handle());
  ASSERT_TRUE(BecomesActive(ours.Handle()));
  platform::ActivateWindow(theirs);
  EXPECT_TRUE(BecomesActive(theirs));
}

TEST(ActivateWindow, IgnoresAWindowThatIsGone) {
  WindowHandle gone = 0;
  {
    PatternWindow window(QSize(100, 100), PatternWindow::Frame::WindowManager);
    window.ShowAt(QPoint(500, 50));
    gone = window.Handle();
  }
  PatternWindow active(QSize(300, 200), PatternWindow::Frame::WindowManager);
  active.ShowAt(QPoint(50, 50));
  platform::ActivateWindow(active.Handle());
  ASSERT_TRUE(BecomesActive(active.Handle()));

  // Only the handle 0 has to be reported as a failure; for the window that is gone, what counts is
  // that the foreground stays where it was.
  platform::ActivateWindow(gone);
  EXPECT_FALSE(platform::ActivateWindow(0));
  // Nothing changes: the active window stays.
  QTest::qWait(200);
  EXPECT_EQ(platform::ActiveWindow(), active.Handle());
}

TEST(WindowOuterEdges, IncludeTheWindowManagersFrame) {
  PatternWindow window(QSize(400, 300), PatternWindow::Frame::WindowManager);
  window.ShowAt(QPoint(120, 90));
  // Until the window manager has added its frame, both rectangles are the same and there would be
  // no frame to measure.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); },
                              WaitMilliseconds));
  const auto edges = platform::WindowOuterEdges(window.Handle());
  ASSERT_TRUE(edges);
  const QRect inner = window.geometry();
  // openbox's frame: 1 pixel left and right, a title bar of 20 above, 5 pixels below.
  EXPECT_EQ(edges->Left, inner.x() - 1);
  EXPECT_EQ(edges->Top, inner.y() - 20);
  // Right and bottom lie one past the last pixel: an inside of 400 x 300 gives outer edges 402
  // apart across (1 + 400 + 1) and 325 down (20 + 300 + 5).
  EXPECT_EQ(edges->Right, inner.x() + inner.width() + 1);
  EXPECT_EQ(edges->Bottom, inner.y() + inner.height() + 5);
  const QRect outer = window.frameGeometry();
  EXPECT_EQ(QRect(edges->Left, edges->Top, edges->Right - edges->Left, edges->Bottom - edges->Top),
            outer);
}

TEST(WindowOuterEdges, OfAWindowWithoutFrameAreItsGeometry) {
  PatternWindow window(QSize(250, 40));
  window.ShowAt(QPoint(300, 200));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.geometry().topLeft() == QPoint(300, 200); },
                              WaitMilliseconds));
  const auto edges = platform::WindowOuterEdges(window.Handle());
  ASSERT_TRUE(edges);
  EXPECT_EQ(edges->Left, 300);
  EXPECT_EQ(edges->Top, 200);
  // 300 + 250 across, and 200 + 40 down for the bottom.
  EXPECT_EQ(edges->Right, 550);
  EXPECT_EQ(edges->Bottom, 240);
}

TEST(WindowOuterEdges, AreNothingForNoWindowOrOneThatIsGone) {
  WindowHandle gone = 0;
  {
    PatternWindow window(QSize(100, 100));
    window.ShowAt(QPoint(10, 10));
    gone = window.Handle();
    // Shows that the handle had edges while its window lived, so their absence below comes from
    // the window's end.
    ASSERT_TRUE(platform::WindowOuterEdges(gone));
  }
  EXPECT_FALSE(platform::WindowOuterEdges(gone));
  EXPECT_FALSE(platform::WindowOuterEdges(0));
}

// Another program changes the desktop, as the player does with the client's window; each change
// shows in the next look once the window system has made it, however often the desktop was looked
// at before.
TEST(ViewDesktop, ShowsEveryChangeAtTheNextLook) {
  PatternWindow first(QSize(300, 200), PatternWindow::Frame::WindowManager);
  first.ShowAt(QPoint(40, 40));
  auto second =
      std::make_unique<PatternWindow>(QSize(200, 100), PatternWindow::Frame::WindowManager);
  second->ShowAt(QPoint(500, 300));
  // Kept as plain numbers because the second window is destroyed below while its handle is still
  // asked about.
  const WindowHandle firstHandle = first.Handle(), secondHandle = second->Handle();
  platform::ActivateWindow(firstHandle);
  ASSERT_TRUE(BecomesActive(firstHandle));
  // Compares one combined view with separate queries made just after it. The two can differ while
  // a window is still changing, so this is polled.
  const auto looksLike = [&](WindowHandle active) {
    const platform::DesktopView view = platform::ViewDesktop(firstHandle, secondHandle);
    const auto sameEdges = [](const auto& left, const auto& right) {
      // Two absent edges count as equal; the four sides are compared only when both are there.
      return left.has_value() == right.has_value() &&
             (!left || (left->Left == right->Left && left->Top == right->Top &&
                        left->Right == right->Right && left->Bottom == right->Bottom));
    };
    return view.Active == active &&
           sameEdges(view.FirstEdges, platform::WindowOuterEdges(firstHandle)) &&
           sameEdges(view.SecondEdges, platform::WindowOuterEdges(secondHandle));
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return looksLike(firstHandle); }, WaitMilliseconds));

  test::Xdotool({"windowactivate", QString::number(secondHandle)});
  EXPECT_TRUE(QTest::qWaitFor([&] { return looksLike(secondHandle); }, WaitMilliseconds));
  // Moved and resized by xdotool too.
  const QRect moved(80, 120, 352, 286);
  ASSERT_TRUE(test::SetOuterRect(firstHandle, moved));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // The QRect made from two points includes both corners, hence the 1 taken off: for the
        // wanted place the edges are 80, 120, 432 and 406, and the corners (80, 120) and (431,
        // 405).
        const auto edges = platform::ViewDesktop(firstHandle, secondHandle).FirstEdges;
        return looksLike(secondHandle) &&
               QRect(QPoint(edges->Left, edges->Top),
                     QPoint(edges->Right - 1, edges->Bottom - 1)) == moved;
      },
      WaitMilliseconds));
  // The window goes but its handle is still passed in, and the view must stop giving edges for it.
  second.reset();
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return !platform::ViewDesktop(firstHandle, secondHandle).SecondEdges; },
                      WaitMilliseconds));
}

}  // namespace
