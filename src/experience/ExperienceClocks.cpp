/*
 * Supplies live clocks; the steady count has meaning only as a difference between two readings.
 */
#include "experience/ExperienceClocks.h"

ExperienceClocks ExperienceClocks::System() {
  return {
      [] { return QDateTime::currentDateTime(); },
      [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
      },
  };
}
