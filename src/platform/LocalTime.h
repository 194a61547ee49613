#pragma once

#include <QtGlobal>

namespace platform {

// The offset of local time from UTC, in seconds east of Greenwich, that the system's time zone
// (TZ when it is set) gives for the instant. The zone is looked up afresh on every call, so a
// change of TZ while the program runs takes effect at once.
qint32 LocalUtcOffsetSeconds(qint64 unixSeconds);

}  // namespace platform
