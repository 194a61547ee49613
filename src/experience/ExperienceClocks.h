#pragma once

#include <QDateTime>
#include <chrono>
#include <functional>

// The two time sources of the experience statistics, replaceable so that tests can step time
// exactly: the local wall clock, and a monotonic clock that the session stopwatch reads.
struct ExperienceClocks {
  std::function<QDateTime()> LocalNow;
  std::function<std::chrono::nanoseconds()> MonotonicNow;

  // The system's local time and its steady clock.
  static ExperienceClocks System();
};
