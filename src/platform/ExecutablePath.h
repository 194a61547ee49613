#pragma once

#include <QString>

namespace platform {

// Full path of the running program's own executable; empty when the system cannot tell.
QString ExecutablePath();

}  // namespace platform
