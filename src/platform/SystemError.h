#pragma once

#include <QString>

namespace platform {

// Throws the error type that matches a system error number: UnauthorizedAccessException for a
// missing right, FileNotFoundException for a missing file and IOException otherwise. The message
// names what failed, the path and the system's reason.
[[noreturn]] void ThrowSystemError(int error, const QString& what, const QString& path);

}  // namespace platform
