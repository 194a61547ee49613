#include <time.h>

#include "platform/LocalTime.h"

namespace platform {

qint32 LocalUtcOffsetSeconds(qint64 unixSeconds) {
  // localtime_r reads the zone only once per process unless tzset asks it to look again.
  ::tzset();
  const time_t time = static_cast<time_t>(unixSeconds);
  struct tm local {};
  if (::localtime_r(&time, &local) == nullptr) return 0;
  return static_cast<qint32>(local.tm_gmtoff);
}

}  // namespace platform
