// Where the overlay stands and whether it shows, over the stand-in client's real window.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "app/App.h"
#include "clients/ClientWindow.h"
#include "clients/WinApi.h"
#include "support/DesktopInput.h"
#include "support/RunningGameClient.h"
#include "ui/GameClientOverlayWindow.h"
#include "ui/ScalingLayout.h"

namespace {

// An upper limit on how long the overlay may take to react. The waits return as soon as their
// condition holds, so the full three seconds pass only when the expected change does not come.
constexpr int TickWaitMilliseconds = 3000;
constexpr int ClientHeight = 900;

// One client serves the whole suite, so its size, position and foreground state carry over from
// test to test. Each test therefore sets the client's rectangle before it builds its overlay.
class OverlayPlacementTest : public testing::Test {
 protected:
  // GoogleTest runs this once per suite, and again for the parameterised suite derived from this
  // class. Teardown resets the pointer so that no suite starts with a deleted client.
  static void SetUpTestSuite() { _client = new test::RunningGameClient(); }
  static void TearDownTestSuite() {
    delete _client;
    _client = nullptr;
  }

  static bool BecomesMinimised(const QWidget& window, bool minimised) {
    return QTest::qWaitFor([&] { return window.isMinimized() == minimised; }, TickWaitMilliseconds);
  }

  static test::RunningGameClient* _client;
};

test::RunningGameClient* OverlayPlacementTest::_client = nullptr;

struct WidthCase {
  int ClientWidth;
  bool Shown;
  int OverlayWidth;
};

void PrintTo(const WidthCase& widthCase, std::ostream* os) {
  *os << "client " << widthCase.ClientWidth << " wide";
}

class OverlayWidthTest : public OverlayPlacementTest,
                         public testing::WithParamInterface<WidthCase> {};

TEST_P(OverlayWidthTest, StandsOverTheClientWithATenthOfItsWidthAndShowsFrom1000Pixels) {
  _client->SetOuterRect(QRect(0, 0, GetParam().ClientWidth, ClientHeight));
  _client->BringToForeground();

  // Built after the client has its size and the foreground, because the first expectations read
  // the overlay straight after construction, without a wait.
  GameClientOverlayWindow overlay;
  // The first placement is taken before the window is shown.
  EXPECT_EQ(overlay.geometry(), QRect(12, 50, GetParam().OverlayWidth, 565));
  EXPECT_EQ(overlay.isMinimized(), !GetParam().Shown);

  overlay.show();
  // Waits for the wrong state and expects that wait to fail, so the right state has to hold for a
  // full second. At 999 pixels Shown is false, and an overlay that leaves the minimised state
  // within that second fails the test.
  EXPECT_FALSE(QTest::qWaitFor([&] { return overlay.isMinimized() == GetParam().Shown; }, 1000));
  EXPECT_EQ(test::OuterRect(overlay.winId()), QRect(12, 50, GetParam().OverlayWidth, 565));
}

// 0.11 of the client's width, rounded to a whole pixel, bounded to 150..253.
INSTANTIATE_TEST_SUITE_P(Widths, OverlayWidthTest,
                         testing::Values(WidthCase{1920, true, 211},  // 211.2
                                         WidthCase{999, false, 150}, WidthCase{1000, true, 150},
                                         WidthCase{1363, true, 150},  // 149.93
                                         WidthCase{2400, true, 253}));

TEST_F(OverlayPlacementTest, ScalesItsContentToItsWidth) {
  _client->SetOuterRect(QRect(0, 0, 1920, ClientHeight));
  _client->BringToForeground();
  GameClientOverlayWindow overlay;
  overlay.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));

  // The cast gives null for a layout of another type, and the assertion then ends the test before
  // the pointer is used.
  const auto* layout = dynamic_cast<const ScalingLayout*>(overlay.layout());
  ASSERT_NE(layout, nullptr);
  // 211 is the overlay's width over a client 1920 pixels wide, as in the width cases.
  EXPECT_NEAR(layout->ScaleFactor(), 211.0 / 248, 1e-9);  // about 0.85
}

TEST_F(OverlayPlacementTest, AnotherWindowInTheForegroundMinimisesItAndItStillFollowsTheClient) {
  _client->SetOuterRect(QRect(0, 0, 1920, ClientHeight));
  _client->BringToForeground();
  GameClientOverlayWindow overlay;
  overlay.show();
  ASSERT_TRUE(BecomesMinimised(overlay, false));

  QWidget other;
  other.setWindowTitle(QStringLiteral("another program"));
  other.setGeometry(1200, 1000, 300, 200);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  WinApi::SetForegroundWindow(other.winId());
  ASSERT_TRUE(test::BecomesForeground(other.winId()));
  EXPECT_TRUE(BecomesMinimised(overlay, true));

  // The overlay keeps its offset from the client's corner and takes 0.11 of the new width: 100 +
  // 12 = 112, 60 + 50 = 110 and 0.11 * 1500 = 165.
  _client->SetOuterRect(QRect(100, 60, 1500, ClientHeight));
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return test::OuterRect(overlay.winId()) == QRect(112, 110, 165, 565); },
                      TickWaitMilliseconds));
  // Following the client must not restore the overlay while another window has the foreground.
  EXPECT_TRUE(overlay.isMinimized());
}

TEST_F(OverlayPlacementTest, TheClientComingBackShowsItAndGetsTheForegroundBackOnce) {
  _client->SetOuterRect(QRect(0, 0, 1920, ClientHeight));
  QWidget other;
  other.setGeometry(1200, 1000, 300, 200);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  WinApi::SetForegroundWindow(other.winId());
  ASSERT_TRUE(test::BecomesForeground(other.winId()));
  GameClientOverlayWindow overlay;
  overlay.show();
  ASSERT_TRUE(BecomesMinimised(overlay, true));

  _client->Window().Activate();
  EXPECT_TRUE(BecomesMinimised(overlay, false));
  // Restoring the overlay makes it the active window; the foreground goes back to the client.
  EXPECT_TRUE(test::BecomesForeground(_client->Window().Handle()));

  // While it stays shown, later ticks leave the foreground alone, also with the overlay on top.
  WinApi::SetForegroundWindow(overlay.winId());
  ASSERT_TRUE(test::BecomesForeground(overlay.winId()));
  EXPECT_TRUE(test::StaysForeground(overlay.winId(), 1000));
  EXPECT_FALSE(overlay.isMinimized());
}

// Uses no fixture, because a running client would break the precondition checked first.
TEST(OverlayWithoutGameClientTest, StaysMinimised) {
  ASSERT_FALSE(App::GameClient());
  GameClientOverlayWindow overlay;
  EXPECT_TRUE(overlay.isMinimized());
  overlay.show();
  QTest::qWait(1000);
  EXPECT_TRUE(overlay.isMinimized());
}

}  // namespace
