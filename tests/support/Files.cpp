/*
 * Thin wrappers round Qt and POSIX file calls that report a failed open, write, mkfifo or stat as
 * a std::runtime_error with the path in its message.
 */
#include "support/Files.h"

#include <sys/stat.h>

#include <QFile>
#include <stdexcept>

namespace test {

QString FixturePath(const QString& relative) {
  return QStringLiteral(QUORVANE_SOURCE_DIR "/tests/fixtures/") + relative;
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read " + path.toStdString());
  return file.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

void MakeFifo(const QString& path) {
  // An entry that already exists at the path makes mkfifo fail, and the umask may take bits away
  // from 0644.
  if (::mkfifo(QFile::encodeName(path).constData(), 0644) != 0)
    throw std::runtime_error("cannot make a FIFO at " + path.toStdString());
}

unsigned PermissionBits(const QString& path) {
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) != 0)
    throw std::runtime_error("cannot examine " + path.toStdString());
  // The mask drops the file type and the set-ID and sticky bits, so 0100644 gives 0644.
  return status.st_mode & 0777;
}

}  // namespace test
