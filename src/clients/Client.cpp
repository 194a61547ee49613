#include "clients/Client.h"

#include "platform/ExecutablePath.h"

QString Client::ClientDirectoryFullPath() {
  const QString executable = platform::ExecutablePath();
  const qsizetype separator = executable.lastIndexOf(QLatin1Char('/'));
  if (separator < 0) return {};
  if (separator == 0) return QStringLiteral("/");
  return executable.left(separator);
}
