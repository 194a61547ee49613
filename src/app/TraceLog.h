#pragma once

#include <QString>

// The launcher's log file. Only errors are logged; each entry is appended and flushed at once,
// so the file holds every entry even when the process ends abruptly right afterwards.
class TraceLog {
 public:
  static constexpr const char* FileName = "quorvane-launcher.log";

  // A relative name is resolved against the current working folder at each write.
  explicit TraceLog(QString fileName = QString::fromLatin1(FileName));

  // Creates the file empty or cuts an existing one to nothing; throws IOException or
  // UnauthorizedAccessException when that fails. Something other than a regular file in its place
  // (a symbolic link, FIFO, device or socket) is left alone: a line on standard error says so, and
  // nothing is logged from then on.
  void Clear();

  // Appends one error entry. A failed write is not reported: the caller's path goes on.
  void WriteError(const QString& text) const noexcept;

  // The entry as it stands in the file, line end included.
  static QByteArray FormatErrorEntry(const QString& text);

 private:
  QString _fileName;
  bool _off = false;
};
