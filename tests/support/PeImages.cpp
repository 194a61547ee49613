/*
 * Builds PE test images in memory by patching fixtures at offsets of the PE format. A
 * LargeExecutable stores just the fixture and a copy of its resource section; ReadAt and WriteTo
 * supply the zeros between them, so a huge image costs little memory.
 */
#include "support/PeImages.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <stdexcept>

#include "support/Files.h"

namespace test {

namespace {

quint16 U16(const QByteArray& bytes, qsizetype at) {
  return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 U32(const QByteArray& bytes, qsizetype at) {
  return qFromLittleEndian<quint32>(bytes.constData() + at);
}

}  // namespace

QByteArray PeFixture(const QString& name) {
  return ReadBytes(FixturePath(QStringLiteral("pe/") + name));
}

QByteArray WithStringEntryHeader(QByteArray image, const QString& key, quint16 type,
                                 quint16 valueLength) {
  const QByteArray utf16(reinterpret_cast<const char*>(key.utf16()), key.size() * 2);
  const qsizetype node = image.indexOf(utf16) - 6;  // wLength, wValueLength, wType, then the key
  // A key that is not found gives -1 - 6 = -7, which is caught here too.
  if (node < 0) throw std::runtime_error("no entry " + key.toStdString());
  qToLittleEndian(valueLength, image.data() + node + 2);
  qToLittleEndian(type, image.data() + node + 4);
  return image;
}

LargeExecutable::LargeExecutable(const QByteArray& fixture, quint64 size)
    : _head(fixture), _size(size) {
  // The field at 0x3C holds the offset of the 4-byte PE signature, and the COFF header follows it.
  // The section table comes after that 20-byte header and the optional header: with 0x80 at 0x3C
  // and an optional header of 0xF0 bytes, coff is 0x84 and sections is 0x188.
  const qsizetype coff = U32(fixture, 0x3C) + 4;
  const qsizetype sections = coff + 20 + U16(fixture, coff + 16);
  for (qsizetype i = 0; i < U16(fixture, coff + 2); ++i) {
    const qsizetype header = sections + i * 40;
    if (fixture.mid(header, 8) != QByteArray(".rsrc\0\0\0", 8)) continue;
    const quint32 rawSize = U32(fixture, header + 16), rawOffset = U32(fixture, header + 20);
    _resources = fixture.mid(rawOffset, rawSize);
    // File alignment: the raw data of a section starts on a 512-byte boundary.
    _resourceOffset = (size - rawSize) & ~quint64{0x1FF};
    // Only the section's file offset changes. Rounding down keeps the section inside the image:
    // size 10000 and rawSize 1000 give 9000, rounded to 8704, which leaves 296 zero bytes after
    // the section.
    qToLittleEndian(static_cast<quint32>(_resourceOffset), _head.data() + header + 20);
    return;
  }
  throw std::runtime_error("the fixture has no resource section");
}

qsizetype LargeExecutable::ReadAt(quint64 offset, char* buffer, qsizetype length) const {
  if (offset >= _size) return 0;
  const qsizetype count = static_cast<qsizetype>(std::min<quint64>(length, _size - offset));
  std::fill_n(buffer, count, '\0');
  // Each stored piece overlaid on the zeros where it meets the range asked for.
  for (const auto& [pieceOffset, piece] :
       {std::pair{quint64{0}, &_head}, std::pair{_resourceOffset, &_resources}}) {
    // With resources at 8704, a read of 200 bytes from 8600 copies 96 of them to buffer + 104.
    const quint64 begin = std::max(offset, pieceOffset);
    const quint64 end = std::min(offset + count, pieceOffset + piece->size());
    if (begin < end)
      std::copy_n(piece->constData() + (begin - pieceOffset), end - begin,
                  buffer + (begin - offset));
  }
  // Zeros count as read too, but a read past the end does not get here.
  _bytesRead += static_cast<quint64>(count);
  return count;
}

void LargeExecutable::WriteTo(const QString& path) const {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(_head) != _head.size() ||
      !file.resize(static_cast<qint64>(_size)) ||
      !file.seek(static_cast<qint64>(_resourceOffset)) ||
      file.write(_resources) != _resources.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace test
