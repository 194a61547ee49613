#pragma once

#include <QByteArray>
#include <QString>

namespace test {

// Path of a file under tests/fixtures/ in the source tree.
QString FixturePath(const QString& relative);

QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);

// A named pipe (FIFO) at the path.
void MakeFifo(const QString& path);

// The permission bits of the file (owner, group, others).
unsigned PermissionBits(const QString& path);

}  // namespace test
