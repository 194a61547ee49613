#pragma once

#include <QDateTime>
#include <QtGlobal>
#include <optional>

#include "experience/ExperienceClocks.h"
#include "experience/ExperienceStats.h"
#include "experience/LimitedCapacityQueue.h"
#include "experience/Stopwatch.h"

// The experience statistics of one counting run: fed every reading in the order they arrive, it
// keeps the level, its bounds, the experience left, the experience per hour and the time to the
// next level. Used from one thread only.
class ExperienceCalculator {
 public:
  static constexpr qint32 ExperienceGainQueueCapacity = 3600;

  // experience: the reading taken when counting starts, absent when none was obtained.
  explicit ExperienceCalculator(std::optional<qint32> experience,
                                ExperienceClocks clocks = ExperienceClocks::System());

  // One reading; absent and negative readings are ignored.
  void Tick(std::optional<qint32> experience);

  // A copy of the current figures.
  ::ExperienceStats ExperienceStats() const { return _experienceStats; }

  // Experience at which a level starts. Levels from 508 on start above the 32-bit range; their
  // threshold is the largest 32-bit value.
  static qint32 GetExperienceForLevel(qint32 level);
  static qint32 GetLevelFromExperience(qint32 experience);

 private:
  void Reset(std::optional<qint32> experience);
  void UpdateRate(qint32 gainedBefore);
  static qint32 RoundExperiencePerHour(qint32 number);
  // The local date and time as the clock shows it, for plain clock arithmetic.
  QDateTime WallClockNow() const;

  ExperienceClocks _clocks;
  LimitedCapacityQueue<qint32> _experienceGainQueue{ExperienceGainQueueCapacity};
  Stopwatch _sessionStopWatch;
  std::optional<QDateTime> _sessionResetSchedule;
  ::ExperienceStats _experienceStats;
};
