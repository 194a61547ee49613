// Maximising a window on each kind of desktop: an EWMH window manager keeps it maximised, one
// without EWMH and a bare X server get it sized to the screen, frame included.
#include <gtest/gtest.h>

#include <QTest>

#include "gui/support/PatternWindow.h"
#include "platform/DesktopWindows.h"
#include "support/DesktopInput.h"
#include "support/PrivateDesktop.h"

namespace {

// Runs one test body on three desktops. An instance that isn't yet under its window manager runs
// itself again there and returns, so everything below that guard happens on the private desktop.
// There the window is shown at 800 by 600, maximised, and compared with the work area and with the
// maximised state the parameter expects.
struct Desktop {
  QString WindowManager;
  bool KeepsMaximisedState;
};

// The deadline counts from the moment of the call, so it has to be made afresh for each use.
std::chrono::steady_clock::time_point SettledBy() {
  return std::chrono::steady_clock::now() + std::chrono::seconds(2);
}

void PrintTo(const Desktop& desktop, std::ostream* out) {
  *out << desktop.WindowManager.toStdString();
}

class MaximiseWindow : public testing::TestWithParam<Desktop> {};

TEST_P(MaximiseWindow, MakesTheWindowCoverTheWorkArea) {
  const Desktop desktop = GetParam();
  if (!test::RunsUnder(desktop.WindowManager))
    return test::RunCurrentTestUnder(desktop.WindowManager);

  test::PatternWindow window(QSize(800, 600), test::PatternWindow::Frame::WindowManager);
  window.ShowAt(QPoint(100, 80));
  ASSERT_TRUE(platform::MaximiseWindow(window.Handle(), SettledBy()));
  const QRect workArea = test::WorkArea();
  // Polled, since the new size may reach the screen only after MaximiseWindow has returned.
  EXPECT_TRUE(QTest::qWaitFor([&] { return test::OuterRect(window.Handle()) == workArea; }, 5000))
      << "outer rectangle " << test::OuterRect(window.Handle()).width() << "x"
      << test::OuterRect(window.Handle()).height() << "+" << test::OuterRect(window.Handle()).x()
      << "+" << test::OuterRect(window.Handle()).y();
  EXPECT_EQ(test::IsMaximisedState(window.Handle()), desktop.KeepsMaximisedState);
}

INSTANTIATE_TEST_SUITE_P(Desktops, MaximiseWindow,
                         testing::Values(Desktop{test::Openbox, true}, Desktop{test::Twm, false},
                                         Desktop{test::NoWindowManager, false}),
                         [](const testing::TestParamInfo<Desktop>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and the
                           // names must differ from each other.
                           return info.param.WindowManager.toStdString();
                         });

}  // namespace
