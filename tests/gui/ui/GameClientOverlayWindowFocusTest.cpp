// The foreground goes back to the game client whenever an element of the overlay takes the focus,
// with real clicks through the X server and the window manager.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "clients/ClientWindow.h"
#include "support/DesktopInput.h"
#include "support/OverlayElements.h"
#include "support/RunningGameClient.h"
#include "ui/GameClientOverlayWindow.h"
#include "ui/MaskedTextBox.h"

namespace {

using test::Element;

class OverlayFocusTest : public testing::Test {
 protected:
  void SetUp() override {
    _client.SetOuterRect(QRect(0, 0, 1600, 900));
    _client.BringToForeground();
    _overlay.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&_overlay));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !_overlay.isMinimized(); }));
    // The window manager gives a newly shown window the focus; the launcher hands it back to the
    // client a moment later.
    _client.BringToForeground();
  }

  WindowHandle ClientHandle() const { return _client.Window().Handle(); }

  test::RunningGameClient _client;
  GameClientOverlayWindow _overlay;
};

TEST_F(OverlayFocusTest, TheFirstClickOnTheFirstButtonHandsTheForegroundBackAndStillRuns) {
  // Nothing in the overlay has the focus yet; the first button of the tab chain is clicked first.
  auto& toggle = Element<QPushButton>(_overlay, QStringLiteral("ToggleCounterButton"));
  test::ClickWithMouse(toggle);

  EXPECT_TRUE(QTest::qWaitFor([&] { return toggle.text() == QStringLiteral("Stop counter"); }));
  EXPECT_TRUE(test::BecomesForeground(ClientHandle()));
}

TEST_F(OverlayFocusTest, AClickOnTheButtonThatHoldsTheFocusHandsNothingBack) {
  auto& toggle = Element<QPushButton>(_overlay, QStringLiteral("ToggleCounterButton"));
  test::ClickWithMouse(toggle);
  ASSERT_TRUE(QTest::qWaitFor([&] { return toggle.text() == QStringLiteral("Stop counter"); }));
  ASSERT_TRUE(test::BecomesForeground(ClientHandle()));

  test::ClickWithMouse(toggle);
  EXPECT_TRUE(QTest::qWaitFor([&] { return toggle.text() == QStringLiteral("Start counter"); }));
  EXPECT_TRUE(test::StaysForeground(_overlay.winId(), 1000));
}

TEST_F(OverlayFocusTest, TheResetButtonTurningItselfOffLeavesTheCountdownBoxAlone) {
  auto& box = Element<MaskedTextBox>(_overlay, QStringLiteral("CustomTimerTextBox"));
  box.SetText(QStringLiteral("00:05:00"));
  auto& toggle = Element<QPushButton>(_overlay, QStringLiteral("ToggleCounterButton"));
  auto& reset = Element<QPushButton>(_overlay, QStringLiteral("ResetCounterButton"));
  test::ClickWithMouse(toggle);
  ASSERT_TRUE(QTest::qWaitFor([&] { return reset.isEnabled(); }));
  test::ClickWithMouse(reset);  // disables itself for a moment while it holds the focus
  ASSERT_TRUE(QTest::qWaitFor([&] { return reset.isEnabled(); }));

  test::ClickWithMouse(toggle);
  ASSERT_TRUE(QTest::qWaitFor([&] { return toggle.text() == QStringLiteral("Start counter"); }));
  EXPECT_EQ(box.Text(), QStringLiteral("00:05:00"));
}

TEST_F(OverlayFocusTest, TheCharacterSearchBoxKeepsTheForegroundForTyping) {
  auto& search = Element<QLineEdit>(_overlay, QStringLiteral("CharacterSearchTextBox"));
  test::ClickWithMouse(search);

  ASSERT_TRUE(test::BecomesForeground(_overlay.winId()));
  EXPECT_TRUE(test::StaysForeground(_overlay.winId(), 1000));
  test::TypeText(QStringLiteral("Red Fox"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return search.text() == QStringLiteral("Red Fox"); }));
  EXPECT_EQ(_client.Window().IsActive(), false);
}

TEST_F(OverlayFocusTest, AFirstClickIntoTheCountdownBoxHandsBackASecondOneTakesTyping) {
  auto& box = Element<MaskedTextBox>(_overlay, QStringLiteral("CustomTimerTextBox"));
  test::ClickWithMouse(box);
  ASSERT_TRUE(test::BecomesForeground(ClientHandle()));
  // Cleared as the focus entered it, completed with zeros as the focus left with the foreground.
  EXPECT_EQ(box.Text(), QStringLiteral("00:00:00"));

  test::ClickWithMouse(box);
  ASSERT_TRUE(test::BecomesForeground(_overlay.winId()));
  EXPECT_TRUE(test::StaysForeground(_overlay.winId(), 1000));
  test::PressKey(QStringLiteral("Home"));
  test::TypeText(QStringLiteral("0130"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return box.Text() == QStringLiteral("01:30:__"); }));
}

}  // namespace
