/*
 * Reads and writes whole files for the tests, and throws with the path when a file cannot be
 * opened, so a missing fixture or folder stops the caller at once instead of passing for empty
 * content.
 */
#include "support/Files.h"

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

}  // namespace test
