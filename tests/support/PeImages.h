#pragma once

#include <QByteArray>
#include <QString>

#include "platform/PeVersionResource.h"

// Windows executables made from the PE fixtures for the version reader's tests and benchmark.
namespace test {

// The bytes of a fixture of tests/fixtures/pe/.
QByteArray PeFixture(const QString& name);

// The image with the header of the string table entry `key` changed: its type (wType, 1 for
// text, 0 for binary) and its value length (wValueLength), as other resource compilers set them.
QByteArray WithStringEntryHeader(QByteArray image, const QString& key, quint16 type,
                                 quint16 valueLength);

// An executable of `size` bytes: a fixture whose resource section is moved to the end, as a large
// client's resources follow its code and data, zeros in between. It counts what is read of it.
class LargeExecutable final : public platform::ByteSource {
 public:
  LargeExecutable(const QByteArray& fixture, quint64 size);

  quint64 Size() const override { return _size; }
  qsizetype ReadAt(quint64 offset, char* buffer, qsizetype length) const override;

  quint64 BytesRead() const { return _bytesRead; }

  // Writes it as a file; the zeros stay a hole where the file system allows one.
  void WriteTo(const QString& path) const;

 private:
  QByteArray _head;
  QByteArray _resources;
  quint64 _resourceOffset = 0;
  quint64 _size = 0;
  mutable quint64 _bytesRead = 0;
};

}  // namespace test
