#include "app/TraceLog.h"

#include <QFile>

#include "platform/Exception.h"

namespace {

// The source name and event number that every entry carries ahead of its text.
const QByteArray EntryPrefix = QByteArrayLiteral("QuorvaneLauncher Error: 0 : ");

}  // namespace

TraceLog::TraceLog(QString fileName) : _fileName(std::move(fileName)) {}

void TraceLog::Clear() const {
  QFile file(_fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    const QString message =
        QStringLiteral("Cannot empty the log file '%1': %2").arg(_fileName, file.errorString());
    if (file.error() == QFileDevice::PermissionsError) throw UnauthorizedAccessException(message);
    throw IOException(message);
  }
}

void TraceLog::WriteError(const QString& text) const noexcept {
  try {
    QFile file(_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    file.write(FormatErrorEntry(text));
    file.flush();
  } catch (...) {
    // Logging must never take down the path that wanted to log.
  }
}

QByteArray TraceLog::FormatErrorEntry(const QString& text) {
  return EntryPrefix + text.toUtf8() + '\n';
}
