#include "app/TraceLog.h"

#include <cstdio>

#include "platform/Exception.h"
#include "platform/FileSystem.h"

namespace {

// The source name and event number that every entry carries ahead of its text.
const QByteArray EntryPrefix = QByteArrayLiteral("QuorvaneLauncher Error: 0 : ");

}  // namespace

TraceLog::TraceLog(QString fileName) : _fileName(std::move(fileName)) {}

void TraceLog::Clear() {
  try {
    platform::File::CreateEmpty(_fileName);
  } catch (const NotARegularFileException& error) {
    // Emptying would empty a link's target, and writing would wait for a FIFO's reader or feed a
    // device: the launcher runs on without its log.
    _off = true;
    const QByteArray line = QStringLiteral("QuorvaneLauncher: %1; nothing is logged.\n")
                                .arg(error.Message())
                                .toLocal8Bit();
    std::fputs(line.constData(), stderr);
  }
}

void TraceLog::WriteError(const QString& text) const noexcept {
  if (_off) return;
  try {
    platform::File::AppendAllBytes(_fileName, FormatErrorEntry(text));
  } catch (...) {
    // Logging must never take down the path that wanted to log.
  }
}

QByteArray TraceLog::FormatErrorEntry(const QString& text) {
  return EntryPrefix + text.toUtf8() + '\n';
}
