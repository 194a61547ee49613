/*
 * Checks a countdown without waiting for real time. The countdown gets its timers from a
 * ManualTimers factory, and Step fires the latest one by hand, each fire standing for one second.
 * The fixture counts the Tick signals and records the state seen inside each, which shows that a
 * state change comes before its signal. Start must precede Step, since the timer is made there.
 */
#include "overlay/CustomTimer.h"

#include <gtest/gtest.h>

#include "support/ManualTimers.h"

using std::chrono::seconds;

namespace {

class CustomTimerTest : public testing::Test {
 protected:
  CustomTimerTest() {
    QObject::connect(&countdown, &CustomTimer::Tick, [this](QObject* sender) {
      ++ticks;
      EXPECT_EQ(sender, &countdown);
      // Read during the signal and not after it, so a state that is set too late would show.
      statesAtTicks.push_back(countdown.State());
    });
  }

  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) timers.Last()->Fire();
  }

  // Declared before countdown, which takes its factory during construction and is destroyed first.
  test::ManualTimers timers;
  CustomTimer countdown{timers.Factory()};
  int ticks = 0;
  std::vector<CustomTimerState> statesAtTicks;
};

}  // namespace

TEST_F(CustomTimerTest, StartsReadyWithNothingToCountAndNoTimer) {
  EXPECT_EQ(countdown.State(), CustomTimerState::Ready);
  EXPECT_EQ(countdown.TargetSeconds(), 0);
  EXPECT_EQ(countdown.CurrentInterval(), seconds(0));
  EXPECT_EQ(countdown.TimeString(), QStringLiteral("00:00:00"));
  EXPECT_EQ(timers.Count(), 0u);
}

TEST_F(CustomTimerTest, EachStartMakesANewOneSecondTimerAndStartsIt) {
  countdown.Start(QStringLiteral("00:00:05"));
  ASSERT_EQ(timers.Count(), 1u);
  EXPECT_EQ(timers.Last()->Interval(), std::chrono::milliseconds(1000));
  EXPECT_EQ(timers.Last()->Type(), Qt::PreciseTimer);
  EXPECT_TRUE(timers.Last()->IsRunning());
  EXPECT_EQ(ticks, 0) << "the first tick comes one second after the start";

  // Reset stops the timer but leaves it in place, where other tests still fire it; the next Start
  // is what replaces it.
  countdown.Reset();
  countdown.Start(QStringLiteral("00:00:05"));
  EXPECT_EQ(timers.Count(), 2u);
  EXPECT_EQ(timers.At(0), nullptr) << "the earlier timer is gone";
}

TEST_F(CustomTimerTest, OneSecondEndsWithOneTickWhoseStateIsAlreadyEnd) {
  countdown.Start(QStringLiteral("00:00:01"));
  Step();
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(statesAtTicks, std::vector{CustomTimerState::End});
  EXPECT_EQ(countdown.State(), CustomTimerState::End);
  // The target outlasts the end of the countdown; Reset is what clears it.
  EXPECT_EQ(countdown.TargetSeconds(), 1);
  EXPECT_EQ(countdown.CurrentInterval(), seconds(0));
  EXPECT_EQ(countdown.TimeString(), QStringLiteral("00:00:00"));
  EXPECT_FALSE(timers.Last()->IsRunning());
}

TEST_F(CustomTimerTest, CountsTicksNotClockTime) {
  countdown.Start(QStringLiteral("00:01:00"));
  // The 59 fires follow each other at once, yet 59 of the 60 seconds are gone.
  Step(59);
  EXPECT_EQ(countdown.CurrentInterval(), seconds(1));
  EXPECT_EQ(countdown.State(), CustomTimerState::Countdown);
  Step();
  EXPECT_EQ(countdown.State(), CustomTimerState::End);
  Step();  // a stopped timer gives no more ticks
  EXPECT_EQ(ticks, 60);
  EXPECT_EQ(statesAtTicks.back(), CustomTimerState::End);
}

TEST_F(CustomTimerTest, AResetBeforeTheFirstTickStopsTheTimerWithoutATick) {
  countdown.Start(QStringLiteral("00:05:00"));
  countdown.Reset();
  EXPECT_EQ(countdown.State(), CustomTimerState::Ready);
  EXPECT_EQ(countdown.TargetSeconds(), 0);
  EXPECT_EQ(countdown.CurrentInterval(), seconds(0));
  EXPECT_FALSE(timers.Last()->IsRunning());
  // Firing the stopped timer shows that no tick follows a Reset.
  Step();
  EXPECT_EQ(ticks, 0);
}

TEST_F(CustomTimerTest, AResetAfterTheEndGoesBackToReady) {
  countdown.Start(QStringLiteral("00:00:02"));
  Step(2);
  countdown.Reset();
  EXPECT_EQ(countdown.State(), CustomTimerState::Ready);
  EXPECT_EQ(countdown.TargetSeconds(), 0);
  // Both ticks come from the countdown; Reset adds none.
  EXPECT_EQ(ticks, 2);
}

struct CountdownCase {
  const char* input;
  qint32 targetSeconds;
  const char* afterFirstTick;  // TimeString
};

// Shows a case by its input text, where GoogleTest would otherwise print the struct's raw bytes.
void PrintTo(const CountdownCase& c, std::ostream* out) { *out << c.input; }

class CountdownTest : public CustomTimerTest, public testing::WithParamInterface<CountdownCase> {};

// Fields above 59 are not refused but weighted and added: 99:99:99 is 356,400 + 5,940 + 99 =
// 362,439 s. One tick later 362,438 s show as 100:40:38, with seconds and minutes carried over and
// the hours free to pass two digits.
TEST_P(CountdownTest, AddsTheFieldsUpAsTheyAreAndCountsDownInNormalForm) {
  countdown.Start(QString::fromLatin1(GetParam().input));
  EXPECT_EQ(countdown.State(), CustomTimerState::Countdown);
  EXPECT_EQ(countdown.TargetSeconds(), GetParam().targetSeconds);
  EXPECT_EQ(countdown.CurrentInterval(), seconds(GetParam().targetSeconds));
  Step();
  EXPECT_EQ(countdown.CurrentInterval(), seconds(GetParam().targetSeconds - 1));
  EXPECT_EQ(countdown.TimeString(), QString::fromLatin1(GetParam().afterFirstTick));
}

INSTANTIATE_TEST_SUITE_P(Inputs, CountdownTest,
                         testing::Values(CountdownCase{"00:00:90", 90, "00:01:29"},
                                         CountdownCase{"24:00:00", 86400, "23:59:59"},
                                         CountdownCase{"99:99:99", 362439, "100:40:38"},
                                         CountdownCase{"01:30:01", 5401, "01:30:00"},
                                         CountdownCase{"00:00:02", 2, "00:00:01"},
                                         // Only the first three fields count.
                                         CountdownCase{"00:01:00:45", 60, "00:00:59"}));

// Texts that cannot be a countdown start nothing. The box only ever holds digits and prompts, so
// they come from a stored input edited outside the launcher (or, with a zero total, from nowhere:
// the overlay never starts "00:00:00").
class UnstartableInputTest : public CustomTimerTest,
                             public testing::WithParamInterface<const char*> {};

// The timer count shows that the text is refused before a timer is made. A minus sign and a
// leading space are refused as well, and so is a total beyond qint32: 596524 x 3,600 =
// 2,147,486,400 exceeds 2,147,483,647.
TEST_P(UnstartableInputTest, StartsNothing) {
  countdown.Start(QString::fromUtf8(GetParam()));
  EXPECT_EQ(countdown.State(), CustomTimerState::Ready);
  EXPECT_EQ(countdown.TargetSeconds(), 0);
  EXPECT_EQ(countdown.CurrentInterval(), seconds(0));
  EXPECT_EQ(timers.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Inputs, UnstartableInputTest,
                         testing::Values("", "__:__:__", "1_:2_:3_", "01:02:__", "ab:cd:ef",
                                         "01:02", "-1:00:05", " 1:00:00", "00:00:00",
                                         "9999999999:00:00", "596524:00:00"));
