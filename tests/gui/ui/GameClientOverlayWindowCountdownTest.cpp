// The overlay's countdown box, button and bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "overlay/Settings.h"
#include "support/OverlayElements.h"
#include "ui/GameClientOverlayWindow.h"
#include "ui/MaskedTextBox.h"
#include "ui/ProgressBar.h"

namespace {

using test::Element;

class OverlayCountdownTest : public testing::Test {
 protected:
  // The settings are shared by the whole test program, so this clears what an earlier test stored.
  // It runs after the fixture's members are built, when the overlay already exists; the tests
  // therefore set the box themselves.
  void SetUp() override { Settings::Default().SetTimerInput(QStringLiteral("00:00:00")); }

  MaskedTextBox& Box() { return Element<MaskedTextBox>(_overlay, "CustomTimerTextBox"); }
  QPushButton& Button() { return Element<QPushButton>(_overlay, "CustomTimerButton"); }
  ProgressBar& Bar() { return Element<ProgressBar>(_overlay, "CustomTimerBar"); }

  // The focus notices as the toolkit sends them when the box gains or loses the keyboard focus.
  void FocusEnters() {
    // Sent straight to the box and handled before sendEvent() returns. The overlay is not shown in
    // these tests, so they do not depend on a real change of focus.
    QFocusEvent event(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(&Box(), &event);
  }
  void FocusLeaves() {
    QFocusEvent event(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(&Box(), &event);
  }

  GameClientOverlayWindow _overlay;
};

struct EnablingCase {
  const char* Text;
  bool Enabled;
};

// googletest calls this to print the parameter; without it, a failure would show the bytes of the
// struct.
void PrintTo(const EnablingCase& enablingCase, std::ostream* os) { *os << enablingCase.Text; }

class CountdownEnablingTest : public OverlayCountdownTest,
                              public testing::WithParamInterface<EnablingCase> {};

TEST_P(CountdownEnablingTest, TheButtonIsEnabledUnlessTheBoxReadsAllZerosWhileReady) {
  Box().SetText(QString::fromLatin1(GetParam().Text));
  // An untyped position holds the prompt character, not a zero, so the empty box and "01:3" do not
  // count as all zeros.
  EXPECT_EQ(Button().isEnabled(), GetParam().Enabled);
}

INSTANTIATE_TEST_SUITE_P(Texts, CountdownEnablingTest,
                         testing::Values(EnablingCase{"00:00:00", false},
                                         EnablingCase{"00:00:01", true},
                                         EnablingCase{"", true},  // prompts only
                                         EnablingCase{"01:3", true}));

TEST_F(OverlayCountdownTest, EnterWithAllZerosStartsNothingAndStoresNothing) {
  // Differs from the text in the box, so that storing the zeros by mistake would be noticed.
  Settings::Default().SetTimerInput(QStringLiteral("00:07:00"));
  Box().SetText(QStringLiteral("00:00:00"));
  QTest::keyClick(&Box(), Qt::Key_Return);
  EXPECT_EQ(Button().text(), QStringLiteral("Start"));
  EXPECT_EQ(Settings::Default().TimerInput(), QStringLiteral("00:07:00"));
}

TEST_F(OverlayCountdownTest, LosingTheFocusFillsTheUntypedPositionsWithZeros) {
  Box().SetText(QStringLiteral("013"));
  // The mask takes the digits from the left and sets the colons itself, which leaves the last
  // three positions untyped.
  ASSERT_EQ(Box().Text(), QStringLiteral("01:3_:__"));
  FocusLeaves();
  EXPECT_EQ(Box().Text(), QStringLiteral("01:30:00"));
}

TEST_F(OverlayCountdownTest, EnterFillsTheUntypedPositionsAndStartsTheCountdown) {
  // Four digits fill hours and minutes, giving 00:05:__. Enter completes the seconds, so the
  // countdown is 5 * 60 = 300 seconds, which is also the bar's maximum.
  Box().SetText(QStringLiteral("0005"));
  QTest::keyClick(&Box(), Qt::Key_Return);

  EXPECT_EQ(Box().Text(), QStringLiteral("00:05:00"));
  EXPECT_EQ(Button().text(), QStringLiteral("Reset"));
  EXPECT_EQ(Settings::Default().TimerInput(), QStringLiteral("00:05:00"));
  EXPECT_EQ(Bar().Maximum(), 300);
  EXPECT_EQ(Bar().Value(), 0);
  EXPECT_EQ(Bar().Foreground(), QColor(0xFF, 0x00, 0x00));
}

TEST_F(OverlayCountdownTest, FocusEnteringClearsTheBoxMidCountdownAndTheNextTickShowsTheTimeLeft) {
  Box().SetText(QStringLiteral("00:05:00"));
  Button().click();
  // Clearing the box must not stop the countdown. The next tick writes the time left from the
  // running countdown and not from the box's text.
  FocusEnters();
  EXPECT_EQ(Box().Text(), QStringLiteral("__:__:__"));
  EXPECT_EQ(Button().text(), QStringLiteral("Reset"));

  EXPECT_TRUE(QTest::qWaitFor([&] { return Box().Text() == QStringLiteral("00:04:59"); }));
  // The bar counts the seconds gone by: 1 of 300 when the box shows 04:59.
  EXPECT_EQ(Bar().Value(), 1);
}

TEST_F(OverlayCountdownTest, AResetBringsBackTheStartedTextAndEmptiesTheBar) {
  // 90 seconds are accepted as typed. The reset must bring back this very text and not turn it
  // into 00:01:30.
  Box().SetText(QStringLiteral("00:00:90"));
  Button().click();
  Box().SetText(QStringLiteral("12:34:56"));  // typed meanwhile
  Button().click();

  EXPECT_EQ(Box().Text(), QStringLiteral("00:00:90"));
  EXPECT_EQ(Button().text(), QStringLiteral("Start"));
  EXPECT_EQ(Bar().Value(), 0);
  // An idle bar stands at 0 of 1 and is red again, whatever the last countdown's length was.
  EXPECT_EQ(Bar().Maximum(), 1);
  EXPECT_EQ(Bar().Foreground(), QColor(0xFF, 0x00, 0x00));
}

TEST_F(OverlayCountdownTest, TheLastTickTurnsTheBarFullAndGreen) {
  // A countdown of one second has a maximum of 1, so its first tick is also its last.
  Box().SetText(QStringLiteral("00:00:01"));
  Button().click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Bar().Foreground() == QColor(0x00, 0xC0, 0x00); }));
  EXPECT_EQ(Bar().Value(), 1);
  EXPECT_EQ(Bar().Maximum(), 1);
  EXPECT_EQ(Box().Text(), QStringLiteral("00:00:00"));
  EXPECT_EQ(Button().text(), QStringLiteral("Reset"));
  // All zeros disable the button only while it reads Start. After the end it must stay enabled, as
  // it is the way back to the ready state.
  EXPECT_TRUE(Button().isEnabled());
}

// The last started text outlives the launcher: a second process, on the same private settings
// folder, opens its overlay with that text and the button enabled. Both halves run as child
// processes of this test program.
constexpr auto ChildStepVariable = "QUORVANE_TEST_TIMER_INPUT_STEP";

TEST(OverlayTimerInputChild, Step) {
  const QByteArray step = qgetenv(ChildStepVariable);
  // A plain run of the program comes to this test as well and has to pass over it.
  if (step.isEmpty()) GTEST_SKIP() << "runs only as the child of TimerInputSurvivesARestart";
  GameClientOverlayWindow overlay;
  auto& box = Element<MaskedTextBox>(overlay, "CustomTimerTextBox");
  auto& button = Element<QPushButton>(overlay, "CustomTimerButton");
  if (step == "start") {
    // The click stores the text in the settings, where the second process finds it.
    box.SetText(QStringLiteral("00:05:00"));
    button.click();
    ASSERT_EQ(button.text(), QStringLiteral("Reset"));
  } else {
    // This process never sets the box, so the text can only come from the stored settings.
    EXPECT_EQ(box.Text(), QStringLiteral("00:05:00"));
    EXPECT_TRUE(button.isEnabled());
  }
}

TEST(OverlayTimerInputTest, TimerInputSurvivesARestart) {
  // Made once, outside the loop, because both children must share it; with a folder each, the
  // second would find no stored text.
  QTemporaryDir configHome;
  ASSERT_TRUE(configHome.isValid());
  // The order matters: the first child stores the text that the second one checks. Each has ended
  // before the next begins.
  for (const char* step : {"start", "check"}) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // PrivateConfigHome reads this as the child starts and points XDG_CONFIG_HOME at the folder,
    // before the child opens its settings.
    environment.insert(QStringLiteral("QUORVANE_TEST_CONFIG_HOME"), configHome.path());
    environment.insert(QString::fromLatin1(ChildStepVariable), QString::fromLatin1(step));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=OverlayTimerInputChild.Step")});
    ASSERT_TRUE(child.waitForFinished(60000));
    // The child's output is merged into one channel and printed only when it fails, under the name
    // of its step.
    EXPECT_EQ(child.exitCode(), 0) << step << ":\n" << child.readAll().toStdString();
  }
}

}  // namespace
