// The desktop calls under a window manager without EWMH that puts a frame around every window
// (twm), in a copy of this test program on a private desktop with twm: the root's children are
// the frames, and the client windows are found as ICCCM says, by their WM_STATE.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "gui/support/PatternWindow.h"
#include "gui/support/StandInClient.h"
#include "platform/DesktopWindows.h"
#include "platform/ScreenCapture.h"
#include "support/DesktopInput.h"
#include "support/PrivateDesktop.h"

namespace {

using test::PatternWindow;

QString Xwininfo(const QStringList& arguments) {
  QProcess xwininfo;
  xwininfo.start(QStringLiteral("xwininfo"), arguments);
  xwininfo.waitForFinished();
  return QString::fromUtf8(xwininfo.readAllStandardOutput());
}

int Field(const QString& text, const QString& name) {
  const auto match = QRegularExpression(name + QStringLiteral(":\\s*(-?\\d+)")).match(text);
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

WindowHandle WindowId(const QString& pattern, const QStringList& arguments) {
  const auto match =
      QRegularExpression(pattern + QStringLiteral(" (0x[0-9a-f]+)")).match(Xwininfo(arguments));
  return match.hasMatch() ? match.captured(1).toULongLong(nullptr, 16) : 0;
}

// The window that holds this one: under twm, its frame.
WindowHandle ParentOf(WindowHandle window) {
  return WindowId(QStringLiteral("Parent window id:"), {"-tree", "-id", QString::number(window)});
}

bool IsTopLevel(WindowHandle window) {
  return window != 0 && ParentOf(window) == WindowId(QStringLiteral("Window id:"), {"-root"});
}

// A window's rectangle with its X border, as xwininfo tells it.
QRect BorderRect(WindowHandle window) {
  const QString info = Xwininfo({"-id", QString::number(window)});
  const int border = Field(info, QStringLiteral("Border width"));
  return QRect(Field(info, QStringLiteral("Absolute upper-left X")),
               Field(info, QStringLiteral("Absolute upper-left Y")),
               Field(info, QStringLiteral("Width")) + 2 * border,
               Field(info, QStringLiteral("Height")) + 2 * border);
}

bool BecomesActive(WindowHandle window) {
  return QTest::qWaitFor([&] { return platform::ActiveWindow() == window; }, 5000);
}

TEST(UnderTwm, TheMainWindowIsTheClientWindowInsideItsFrame) {
  if (!test::RunsUnder(test::Twm)) return test::RunCurrentTestUnder(test::Twm);
  test::StandInClient client;
  const WindowHandle window = client.WaitForMainWindow();
  ASSERT_NE(window, 0u);
  EXPECT_FALSE(IsTopLevel(window)) << "twm did not frame the window";
  EXPECT_TRUE(IsTopLevel(ParentOf(window)));
  EXPECT_TRUE(Xwininfo({"-id", QString::number(window)}).contains("\"Dravik Ossel\""));
}

TEST(UnderTwm, ActivationRaisesEachWindowAndTheActiveWindowIsTheClientWindow) {
  if (!test::RunsUnder(test::Twm)) return test::RunCurrentTestUnder(test::Twm);
  PatternWindow lower(QSize(300, 200), PatternWindow::Frame::WindowManager);
  PatternWindow upper(QSize(300, 200), PatternWindow::Frame::WindowManager);
  lower.ShowAt(QPoint(100, 100));
  upper.ShowAt(QPoint(250, 150));
  for (PatternWindow* window : {&lower, &upper, &lower}) {
    ASSERT_TRUE(platform::ActivateWindow(window->Handle()));
    EXPECT_TRUE(BecomesActive(window->Handle()));
    // Raised through its frame: a pixel that both windows cover shows this window's pattern.
    const QRect overlap = QRect(lower.mapToGlobal(QPoint(0, 0)), lower.size())
                              .intersected(QRect(upper.mapToGlobal(QPoint(0, 0)), upper.size()));
    ASSERT_FALSE(overlap.isEmpty());
    const QPoint inside = window->mapFromGlobal(overlap.center());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return platform::CaptureScreen(QRect(overlap.center(), QSize(1, 1))).pixel(0, 0) ==
                 test::PatternColor(inside.x(), inside.y());
        },
        5000));
  }
}

TEST(UnderTwm, OuterEdgesAreThoseOfTheFrame) {
  if (!test::RunsUnder(test::Twm)) return test::RunCurrentTestUnder(test::Twm);
  PatternWindow window(QSize(320, 240), PatternWindow::Frame::WindowManager);
  window.ShowAt(QPoint(150, 60));
  const WindowHandle frame = ParentOf(window.Handle());
  ASSERT_TRUE(IsTopLevel(frame));
  // twm may still be moving the frame to where it places it.
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return test::OuterRect(window.Handle()) == BorderRect(frame); }, 5000));
  const QRect outer = test::OuterRect(window.Handle());
  // The frame holds a title bar above the window.
  EXPECT_LT(outer.top(), window.mapToGlobal(QPoint(0, 0)).y());
}

}  // namespace
