/*
 * Drives an experience calculator with readings at chosen seconds and compares its figures with
 * hand-worked numbers. The fixture owns a stepped pair of clocks and the calculator made from
 * them: Start comes first, then TickAt moves the clocks, passes a reading in and keeps the
 * resulting figures in _stats. The cases cover the hourly rate, the rounding of rate and minutes,
 * the idle deadline, the reset on a drop, and the static conversions between level and experience,
 * which need no clock.
 */
#include "experience/ExperienceCalculator.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it stays outside
// the unnamed namespace. An empty figure prints as "-", which keeps it apart from a real 0.
void PrintTo(const ExperienceStats& stats, std::ostream* out) {
  const auto figure = [out](const char* name, const std::optional<qint32>& value) {
    *out << name << ' ' << (value ? std::to_string(*value) : std::string("-")) << "; ";
  };
  figure("Level", stats.Level);
  figure("Experience", stats.Experience);
  figure("ExperienceForLevel", stats.ExperienceForLevel);
  figure("ExperienceForNextLevel", stats.ExperienceForNextLevel);
  figure("RemainingExperience", stats.RemainingExperience);
  figure("ExperiencePerHour", stats.ExperiencePerHour);
  figure("RemainingTotalMinutes", stats.RemainingTotalMinutes);
  *out << "EstimatedAdvanceTime "
       << (stats.EstimatedAdvanceTime
               ? stats.EstimatedAdvanceTime->toString(Qt::ISODate).toStdString()
               : std::string("-"));
}

namespace {

// A wall clock and a monotonic clock that move together, one whole second at a time, as the
// test says.
class SteppedClocks {
 public:
  // Both callbacks hold the this pointer and read _seconds at each call, so this object must
  // outlive the calculator; the fixture ensures it by declaring _clocks before _calculator.
  ExperienceClocks Clocks() {
    return {[this] { return Now(); },
            [this] { return std::chrono::hours(5) + std::chrono::seconds(_seconds); }};
  }
  void At(qint64 seconds) { _seconds = seconds; }
  QDateTime Now() const { return Start.addSecs(_seconds); }

  static inline const QDateTime Start{QDate(2026, 3, 14), QTime(9, 0), Qt::LocalTime};

 private:
  qint64 _seconds = 0;
};

class ExperienceCalculatorTest : public testing::Test {
 protected:
  // Makes the calculator at second 0.
  ExperienceCalculator& Start(std::optional<qint32> experience) {
    _clocks.At(0);
    _calculator.emplace(experience, _clocks.Clocks());
    return *_calculator;
  }
  // The clocks move before Tick, because the calculator takes its time from them. The returned
  // reference is to _stats, which the next call overwrites, so copy it to compare two ticks.
  const ExperienceStats& TickAt(qint64 seconds, std::optional<qint32> experience) {
    _clocks.At(seconds);
    _calculator->Tick(experience);
    _stats = _calculator->ExperienceStats();
    return _stats;
  }
  // The level-up time follows from the minutes: now plus that many minutes.
  ExperienceStats WithAdvanceTime(ExperienceStats expected) const {
    // Empty minutes leave the time empty too, so the comparison then demands that none is given.
    // 127 minutes mean 7,620 s after the current second, so call this before the clocks move on.
    if (expected.RemainingTotalMinutes) {
      expected.EstimatedAdvanceTime = _clocks.Now().addSecs(*expected.RemainingTotalMinutes * 60);
    }
    return expected;
  }

  SteppedClocks _clocks;
  std::optional<ExperienceCalculator> _calculator;
  ExperienceStats _stats;
};

using Figure = std::optional<qint32>;

// The figures in their declared order; the level-up time is left to WithAdvanceTime.
ExperienceStats Stats(Figure level, Figure experience, Figure forLevel = {},
                      Figure forNextLevel = {}, Figure remaining = {}, Figure perHour = {},
                      Figure minutes = {}) {
  // A figure left out stays empty, so an equality check against the result also demands that the
  // calculator gave no value there.
  ExperienceStats stats;
  stats.Level = level;
  stats.Experience = experience;
  stats.ExperienceForLevel = forLevel;
  stats.ExperienceForNextLevel = forNextLevel;
  stats.RemainingExperience = remaining;
  stats.ExperiencePerHour = perHour;
  stats.RemainingTotalMinutes = minutes;
  return stats;
}

struct WorkedStep {
  qint64 Seconds;
  qint32 Reading;
  ExperienceStats Expected;
};

// One reading a second; each row's reading also stands for every second since the row above.
TEST_F(ExperienceCalculatorTest, WorkedExample) {
  // The rate is the gain over the time since the first gain, taken as at least 72 s, and rounded
  // to hundreds. At 3 s, 150 x 3,600 / 72 = 7,500; at 75 s, 150 x 3,600 / 73 = 7,397 becomes
  // 7,400; at 146 s, 3,750 becomes 3,800. The minutes use the rounded rate: 15,850 / (3,800 / 60)
  // = 250.3, so 250, where 3,750 would give 254.
  const std::vector<WorkedStep> steps = {
      {1, 100'000, Stats(20, 100'000, 98'800, 116'000, 16'000)},
      {2, 100'150, Stats(20, 100'150, 98'800, 116'000, 15'850)},
      {3, 100'150, Stats(20, 100'150, 98'800, 116'000, 15'850, 7'500, 127)},
      {74, 100'150, Stats(20, 100'150, 98'800, 116'000, 15'850, 7'500, 127)},
      {75, 100'150, Stats(20, 100'150, 98'800, 116'000, 15'850, 7'400, 129)},
      {146, 100'150, Stats(20, 100'150, 98'800, 116'000, 15'850, 3'800, 250)},
      {602, 100'150, Stats(20, 100'150, 98'800, 116'000, 15'850, 900, 1'057)},  // at the deadline
      {603, 100'150, Stats(20, 100'150)},                                       // past it: reset
      {604, 100'200, Stats(20, 100'200, 98'800, 116'000, 15'800)},
  };
  EXPECT_EQ(Start(100'000).ExperienceStats(), Stats(20, 100'000));
  qint64 second = 1;
  for (const WorkedStep& step : steps) {
    for (; second < step.Seconds; ++second) TickAt(second, step.Reading);
    SCOPED_TRACE(testing::Message() << "at " << step.Seconds << " s");
    const ExperienceStats stats = TickAt(second++, step.Reading);
    EXPECT_EQ(stats, WithAdvanceTime(step.Expected));
  }
}

// 10 a second from second 1 on: the rate by the time since the first gain.
TEST_F(ExperienceCalculatorTest, SteadyGain) {
  // A reading's own gain is not yet in its rate: after 1 s just the first 10 counts, 10 x 50 =
  // 500, and after 36 s 360 x 50 = 18,000. The 24,000 after 5,400 s equals 36,000 experience over
  // 1.5 hours, which is 3,600 gains of 10; the same sum over two hours gives 18,000.
  const std::map<qint64, qint32> ratesAtElapsed = {
      {1, 500}, {9, 4'500}, {36, 18'000}, {5'400, 24'000}, {7'200, 18'000}};
  Start(1'000'000);
  for (qint64 second = 1; second <= 7'201; ++second) {
    const qint64 elapsed = second - 1;
    const std::optional<qint32> rate = TickAt(second, 1'000'000 + 10 * second).ExperiencePerHour;
    if (elapsed == 0) {
      EXPECT_EQ(rate, std::nullopt);
    } else if (ratesAtElapsed.contains(elapsed)) {
      EXPECT_EQ(rate, ratesAtElapsed.at(elapsed)) << elapsed;
    } else if (elapsed >= 72 && elapsed <= 3'600) {
      EXPECT_EQ(rate, 36'000) << elapsed;
    }
  }
}

struct MinutesCase {
  const char* Name;
  qint32 Baseline;
  qint32 Reading;  // gained within the first 72 seconds, so the rate is 50 times the gain
  qint32 Remaining;
  qint32 PerHour;
  qint32 Minutes;
};

class MinutesRounding : public ExperienceCalculatorTest,
                        public testing::WithParamInterface<MinutesCase> {};

// In TwoAndAHalf the gain of 12 makes 600 an hour, or 10 a minute, and the 25 left up to 100 take
// 2.5 minutes, which go to the even 2; in ThreeAndAHalf 3.5 goes to 4. JustBelowSevenAndAHalf
// computes 7.499999999999999, which 15 digits turn into 7.5 and the even rule into 8; rounding in
// one step would give 7.
TEST_P(MinutesRounding, RoundsTo15DigitsThenHalvesToEven) {
  Start(GetParam().Baseline);
  TickAt(1, GetParam().Reading);
  const ExperienceStats stats = TickAt(2, GetParam().Reading);
  EXPECT_EQ(stats.RemainingExperience, GetParam().Remaining);
  EXPECT_EQ(stats.ExperiencePerHour, GetParam().PerHour);
  EXPECT_EQ(stats.RemainingTotalMinutes, GetParam().Minutes);
}

INSTANTIATE_TEST_SUITE_P(Cases, MinutesRounding,
                         testing::Values(MinutesCase{"TwoAndAHalf", 63, 75, 25, 600, 2},
                                         MinutesCase{"ThreeAndAHalf", 53, 65, 35, 600, 4},
                                         MinutesCase{"OneHalf", 47, 155, 45, 5'400, 0},
                                         MinutesCase{"JustBelowSevenAndAHalf", 255, 275, 125, 1'000,
                                                     8}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The last case above tests the 15-digit step only as long as this division falls short of 7.5.
TEST(MinutesRounding, JustBelowSevenAndAHalfIsSoInDoublePrecision) {
  EXPECT_EQ(125 / (1'000 / 60.0), 7.499999999999999);
}

// The raw 24.16 rounds to 0 hundreds. Minutes and level-up time are then 0 and the current time,
// not empty.
TEST_F(ExperienceCalculatorTest, RawRateOf24GivesNoRateAndTheLevelUpNow) {
  Start(1'000);
  TickAt(1, 1'001);
  const ExperienceStats stats = TickAt(150, 1'001);  // 1 in 149 s: 24.16 an hour
  EXPECT_EQ(stats.ExperiencePerHour, 0);
  EXPECT_EQ(stats.RemainingTotalMinutes, 0);
  EXPECT_EQ(stats.EstimatedAdvanceTime, _clocks.Now());
}

TEST_F(ExperienceCalculatorTest, DropOfOneResetsAndWaitsForTheNextGain) {
  Start(1'000);
  TickAt(1, 1'010);
  ASSERT_TRUE(TickAt(2, 1'010).ExperiencePerHour.has_value());
  EXPECT_EQ(TickAt(3, 1'009), Stats(5, 1'009));
  EXPECT_EQ(TickAt(4, 1'009).ExperiencePerHour, std::nullopt);
  // The stopwatch restarts at the gain at 100 s: 10 over the minimum 72 s, not over 99 s.
  TickAt(100, 1'019);
  EXPECT_EQ(TickAt(101, 1'019).ExperiencePerHour, 500);
}

struct IdleCase {
  const char* Name;
  std::vector<std::pair<qint64, qint32>> Readings;  // second, reading
  bool LastResets;
};

class IdleDeadline : public ExperienceCalculatorTest,
                     public testing::WithParamInterface<IdleCase> {};

// The last tick alone is judged, through _stats. In AtItAGainMovesItOn the gain at 601 is still in
// time and moves the deadline to 1,201, and a tick exactly there does not reset.
TEST_P(IdleDeadline, ResetsOnlyAfterTenMinutesWithoutGain) {
  Start(1'000);
  for (const auto& [second, reading] : GetParam().Readings) TickAt(second, reading);
  // A reset leaves only the level and the experience.
  EXPECT_EQ(!_stats.ExperienceForLevel.has_value(), GetParam().LastResets);
}

// The gain at second 1 sets the deadline to second 601.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdleDeadline,
    testing::Values(
        IdleCase{"AtItAGainMovesItOn", {{1, 1'010}, {601, 1'020}, {1'201, 1'020}}, false},
        IdleCase{"AfterIt", {{1, 1'010}, {602, 1'010}}, true},
        IdleCase{"GainOfZeroDoesNotMoveIt", {{1, 1'010}, {300, 1'010}, {602, 1'010}}, true}),
    [](const auto& info) { return std::string(info.param.Name); });

struct LevelCase {
  qint32 Level;
  qint32 Threshold;
};

class LevelThresholds : public testing::TestWithParam<LevelCase> {};

// Checks both directions at the exact threshold, so an off-by-one in either function shows. The
// table ends at level 507, whose start lies 981,047 below the qint32 maximum.
TEST_P(LevelThresholds, StartEachLevel) {
  EXPECT_EQ(ExperienceCalculator::GetExperienceForLevel(GetParam().Level), GetParam().Threshold);
  EXPECT_EQ(ExperienceCalculator::GetLevelFromExperience(GetParam().Threshold), GetParam().Level);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LevelThresholds,
    testing::Values(LevelCase{1, 0}, LevelCase{2, 100}, LevelCase{3, 200}, LevelCase{4, 400},
                    LevelCase{5, 800}, LevelCase{6, 1'500}, LevelCase{7, 2'600},
                    LevelCase{8, 4'200}, LevelCase{9, 6'400}, LevelCase{10, 9'300},
                    LevelCase{11, 13'000}, LevelCase{12, 17'600}, LevelCase{13, 23'200},
                    LevelCase{14, 29'900}, LevelCase{15, 37'800}, LevelCase{20, 98'800},
                    LevelCase{21, 116'000}, LevelCase{50, 1'847'300}, LevelCase{100, 15'694'800},
                    LevelCase{500, 2'058'474'800}, LevelCase{506, 2'133'776'500},
                    LevelCase{507, 2'146'502'600}));

// One below a threshold still belongs to the lower level, as 9,299 does to 9, and a negative
// experience counts as level 1.
TEST(Levels, OfExperienceValues) {
  const std::vector<std::pair<qint32, qint32>> levels = {
      {-5, 1},  {0, 1},     {99, 1},     {100, 2},      {199, 2},
      {200, 3}, {9'299, 9}, {9'300, 10}, {100'000, 20}, {2'146'502'599, 506}};
  for (const auto& [experience, level] : levels) {
    EXPECT_EQ(ExperienceCalculator::GetLevelFromExperience(experience), level) << experience;
  }
}

TEST_F(ExperienceCalculatorTest, RemainingAtTheStartOfLevel2) {
  Start(std::nullopt);
  EXPECT_EQ(TickAt(1, 100).RemainingExperience, 100);
}

}  // namespace
