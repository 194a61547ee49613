/*
 * Swaps the TZ environment variable and remembers whether it was set, since an empty TZ differs
 * from none.
 */
#include "support/TimeZone.h"

#include <QtGlobal>

namespace test {

ScopedTimeZone::ScopedTimeZone(const char* zone)
    : _wasSet(qEnvironmentVariableIsSet("TZ")), _previous(qgetenv("TZ")) {
  qputenv("TZ", zone);
}

ScopedTimeZone::~ScopedTimeZone() {
  if (_wasSet)
    qputenv("TZ", _previous);
  else
    qunsetenv("TZ");
}

}  // namespace test
