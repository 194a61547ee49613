/*
 * Turns an errno value into one of three exception types, with a read-only file system counted as
 * a missing right and unlisted numbers ending as IOException.
 */
#include <cerrno>
#include <cstring>

#include "platform/Exception.h"
#include "platform/SystemError.h"

namespace platform {

void ThrowSystemError(int error, const QString& what, const QString& path) {
  const QString message =
      QStringLiteral("%1 '%2': %3").arg(what, path, QString::fromLocal8Bit(std::strerror(error)));
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      throw UnauthorizedAccessException(message);
    case ENOENT:
      throw FileNotFoundException(message);
    default:
      throw IOException(message);
  }
}

}  // namespace platform
