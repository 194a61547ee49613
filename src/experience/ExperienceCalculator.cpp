#include "experience/ExperienceCalculator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// A session ends when no reading has brought a gain for this long.
constexpr qint64 IdleTimeoutSeconds = 10 * 60;
// The rate is never taken over less than 72 seconds, so that the first gains do not give absurd
// rates.
constexpr double MinimumTimeBaseHours = 0.02;
constexpr qint32 HighestLevelSought = 999;
// The highest raw rate whose rounding still fits 32 bits; higher rates are counted as this one.
constexpr qint32 HighestRoundableRate = 2'147'483'597;

// The threshold formula in double precision; its value is a whole number for every level.
double LevelThreshold(qint32 level) {
  return (50 * std::pow(level, 3) - 300 * std::pow(level, 2) + 850.0 * level - 600) / 3;
}

// Times of the statistics are compared and added as the local clock shows them, ignoring any
// change of the clock's offset (a daylight-saving switch) in between, so they are carried as
// UTC values holding the local date and time.
QDateTime WallClockFromLocal(const QDateTime& local) {
  return QDateTime(local.date(), local.time(), Qt::UTC);
}
QDateTime LocalFromWallClock(const QDateTime& wallClock) {
  return QDateTime(wallClock.date(), wallClock.time(), Qt::LocalTime);
}

qint32 RoundHalfToEven(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;
  const bool up = fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2) != 0);
  return static_cast<qint32>(up ? below + 1 : below);
}

// Minutes are first rounded to 15 significant decimal digits (halves to even), then to a whole
// number with halves to even: 7.499999999999999 becomes 7.5 and then 8.
qint32 WholeMinutes(double minutes) {
  char text[32];
  const auto written =
      std::to_chars(std::begin(text), std::end(text), minutes, std::chars_format::scientific, 14);
  double fifteenDigits = 0;
  std::from_chars(std::begin(text), written.ptr, fifteenDigits);
  return RoundHalfToEven(fifteenDigits);
}

}  // namespace

ExperienceCalculator::ExperienceCalculator(std::optional<qint32> experience,
                                           ExperienceClocks clocks)
    : _clocks(std::move(clocks)), _sessionStopWatch(_clocks.MonotonicNow) {
  Reset(experience);
}

qint32 ExperienceCalculator::GetExperienceForLevel(qint32 level) {
  constexpr double highest = std::numeric_limits<qint32>::max();
  constexpr double lowest = std::numeric_limits<qint32>::min();
  return static_cast<qint32>(std::clamp(std::floor(LevelThreshold(level)), lowest, highest));
}

qint32 ExperienceCalculator::GetLevelFromExperience(qint32 experience) {
  for (qint32 level = 1; level <= HighestLevelSought; ++level) {
    if (LevelThreshold(level + 1) > experience) return level;
  }
  return 1;
}

qint32 ExperienceCalculator::RoundExperiencePerHour(qint32 number) {
  return number < 1000 ? (number + 25) / 50 * 50 : (number + 50) / 100 * 100;
}

QDateTime ExperienceCalculator::WallClockNow() const {
  return WallClockFromLocal(_clocks.LocalNow());
}

void ExperienceCalculator::Reset(std::optional<qint32> experience) {
  _experienceStats = {};
  _experienceStats.Experience = experience;
  if (experience) _experienceStats.Level = GetLevelFromExperience(*experience);
  _sessionResetSchedule.reset();
  _sessionStopWatch.Stop();
  _experienceGainQueue.Clear();
}

void ExperienceCalculator::Tick(std::optional<qint32> experience) {
  if (!experience || *experience < 0) return;
  const qint32 reading = *experience;
  const qint32 gain = _experienceStats.Experience ? reading - *_experienceStats.Experience : 0;

  // A reading at the deadline itself still belongs to the session.
  if ((_sessionResetSchedule && *_sessionResetSchedule < WallClockNow()) || gain < 0) {
    Reset(reading);
    return;
  }

  // This reading's gain first counts toward the rate at the next reading.
  const qint32 gainedBefore = _experienceGainQueue.Sum();
  _experienceStats.Experience = reading;
  _experienceStats.Level = GetLevelFromExperience(reading);
  _experienceGainQueue.Enqueue(gain);
  if (gain > 0) {
    if (!_sessionStopWatch.IsRunning()) _sessionStopWatch.Restart();
    _sessionResetSchedule = WallClockNow().addSecs(IdleTimeoutSeconds);
  }

  _experienceStats.ExperienceForLevel = GetExperienceForLevel(*_experienceStats.Level);
  _experienceStats.ExperienceForNextLevel = GetExperienceForLevel(*_experienceStats.Level + 1);
  _experienceStats.RemainingExperience = *_experienceStats.ExperienceForNextLevel - reading;

  if (gainedBefore > 0) UpdateRate(gainedBefore);
}

void ExperienceCalculator::UpdateRate(qint32 gainedBefore) {
  const double elapsedHours =
      std::chrono::duration<double, std::ratio<3600>>(_sessionStopWatch.Elapsed()).count();
  const double timeBaseHours = std::max(elapsedHours, MinimumTimeBaseHours);
  const double rawRate =
      std::min<double>(std::floor(gainedBefore / timeBaseHours), HighestRoundableRate);
  const qint32 perHour = RoundExperiencePerHour(static_cast<qint32>(rawRate));
  const double minutes = perHour > 0 ? *_experienceStats.RemainingExperience / (perHour / 60.0) : 0;
  const qint32 wholeMinutes = WholeMinutes(minutes);

  _experienceStats.ExperiencePerHour = perHour;
  _experienceStats.RemainingTotalMinutes = wholeMinutes;
  _experienceStats.EstimatedAdvanceTime =
      LocalFromWallClock(WallClockNow().addSecs(static_cast<qint64>(wholeMinutes) * 60));
}
