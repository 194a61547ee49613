// The game client's and the cam player's first window open maximised, on every kind of desktop,
// each desktop private to its test.
#include "e2e/app/LauncherFixture.h"
#include "support/DesktopInput.h"
#include "support/PrivateDesktop.h"

using namespace e2e;

namespace {

struct Desktop {
  QString WindowManager;
  // Only an EWMH window manager keeps a maximised state; the others get the window sized.
  bool KeepsMaximisedState;
};

void PrintTo(const Desktop& desktop, std::ostream* out) {
  *out << desktop.WindowManager.toStdString();
}

class MaximisedStartTest : public LauncherFixture, public testing::WithParamInterface<Desktop> {
 protected:
  // False, after running the test on its own desktop, when this is not that desktop.
  static bool OnItsDesktop() {
    if (test::RunsUnder(GetParam().WindowManager)) return true;
    test::RunCurrentTestUnder(GetParam().WindowManager);
    return false;
  }

  static bool CoversTheWorkArea(const DesktopWindow& window) {
    const QRect workArea = test::WorkArea();
    return WaitUntil([&] { return test::OuterRect(window.Id()) == workArea; }, 10s);
  }
};

TEST_P(MaximisedStartTest, ANarrowClientOpensMaximisedAndTheOverlayIsShownOverIt) {
  if (!OnItsDesktop()) return;
  _folder.WriteProfiles({{QStringLiteral("Main"), 0}});
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("STANDIN_WINDOW_SIZE"), QStringLiteral("800x600"));
  StartLauncher({}, environment);
  const DesktopWindow list = WaitForListWindow();
  list.Click(FirstRow);
  list.Click(StartClientButton);

  const auto client = DesktopWindow::WaitFor(ClientProgram, ClientTitle);
  ASSERT_TRUE(client);
  EXPECT_TRUE(CoversTheWorkArea(*client))
      << "the client's window stands at " << test::OuterRect(client->Id()).x() << ","
      << test::OuterRect(client->Id()).y() << ", " << test::OuterRect(client->Id()).width() << " x "
      << test::OuterRect(client->Id()).height();
  EXPECT_EQ(test::IsMaximisedState(client->Id()), GetParam().KeepsMaximisedState);
  // Shown, not minimised, once the start is over and the list window has gone.
  ASSERT_TRUE(WaitUntil([] { return !DesktopWindow::Find(Launcher, ListWindowTitle); }, 10s));
  const auto overlay = DesktopWindow::WaitFor(Launcher, OverlayTitle, 5s);
  ASSERT_TRUE(overlay) << "the overlay is not shown";
  EXPECT_TRUE(test::OuterRect(client->Id()).contains(overlay->Geometry()));
  EXPECT_FALSE(WaitUntil([] { return !DesktopWindow::Find(Launcher, OverlayTitle); }, 2s))
      << "the overlay was minimised";
}

TEST_P(MaximisedStartTest, TheCamPlayerOpensMaximisedBeforeTheLauncherEnds) {
  if (!OnItsDesktop()) return;
  QProcess& launcher = StartLauncher();
  WaitForListWindow().Click(StartCamPlayerButton);
  EXPECT_EQ(ExitCodeOf(launcher), 0);
  const auto camPlayer = DesktopWindow::WaitFor(CamPlayerProgram, CamPlayerTitle);
  ASSERT_TRUE(camPlayer);
  EXPECT_TRUE(CoversTheWorkArea(*camPlayer));
  EXPECT_EQ(test::IsMaximisedState(camPlayer->Id()), GetParam().KeepsMaximisedState);
}

INSTANTIATE_TEST_SUITE_P(Desktops, MaximisedStartTest,
                         testing::Values(Desktop{test::Openbox, true}, Desktop{test::Twm, false},
                                         Desktop{test::NoWindowManager, false}),
                         [](const testing::TestParamInfo<Desktop>& info) {
                           return info.param.WindowManager.toStdString();
                         });

}  // namespace
