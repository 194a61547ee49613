#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace platform {

// Random access to the bytes of an executable, read only where asked.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  virtual quint64 Size() const = 0;

  // Copies up to `length` bytes from `offset` into `buffer` and answers how many; fewer only at
  // the end of the bytes. May throw when the bytes cannot be read.
  virtual qsizetype ReadAt(quint64 offset, char* buffer, qsizetype length) const = 0;
};

// Bytes already in memory.
class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(QByteArrayView bytes) : _bytes(bytes) {}

  quint64 Size() const override { return static_cast<quint64>(_bytes.size()); }
  qsizetype ReadAt(quint64 offset, char* buffer, qsizetype length) const override;

 private:
  QByteArrayView _bytes;
};

// The ProductVersion text of the version resource of a Windows executable (PE32 or PE32+), taken
// from the string table that VarFileInfo\Translation names, else from the first string table.
// Nothing when the bytes are not such an executable, carry no version resource, or the table has
// no ProductVersion entry. The bytes come from outside the launcher: malformed input gives
// nothing, never a crash or a read outside the bytes. Only the headers, the section table, the
// resource directory and the version block are read, a few small blocks however large the file.
// An error of the source passes to the caller.
std::optional<QString> ReadPeProductVersion(const ByteSource& source);

inline std::optional<QString> ReadPeProductVersion(QByteArrayView image) {
  return ReadPeProductVersion(MemoryByteSource(image));
}

}  // namespace platform
