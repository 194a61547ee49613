#include "PngWriter.h"

#include <QtEndian>
#include <array>

namespace {

quint32 Crc32(const QByteArray& bytes) {
  static const std::array<quint32, 256> table = [] {
    std::array<quint32, 256> entries{};
    for (quint32 n = 0; n < 256; ++n) {
      quint32 c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      entries[n] = c;
    }
    return entries;
  }();
  quint32 crc = 0xffffffffu;
  for (const char byte : bytes) crc = table[(crc ^ static_cast<quint8>(byte)) & 0xff] ^ (crc >> 8);
  return crc ^ 0xffffffffu;
}

QByteArray BigEndian(quint32 value) {
  QByteArray bytes(4, '\0');
  qToBigEndian(value, bytes.data());
  return bytes;
}

QByteArray Chunk(const char* type, const QByteArray& data) {
  const QByteArray typed = QByteArray(type) + data;
  return BigEndian(static_cast<quint32>(data.size())) + typed + BigEndian(Crc32(typed));
}

}  // namespace

QByteArray EncodeRgbaPng(int width, int height, const QByteArray& rgbaPixels) {
  constexpr char BitDepth = 8, ColourTypeRgba = 6, Deflate = 0, AdaptiveFilters = 0,
                 NoInterlace = 0;
  const QByteArray header = BigEndian(width) + BigEndian(height) + BitDepth + ColourTypeRgba +
                            Deflate + AdaptiveFilters + NoInterlace;

  // Every row is stored with filter type 0 (none); the pictures are tiny and this keeps the
  // bytes independent of any filter heuristics.
  const int rowBytes = width * 4;
  QByteArray scanlines;
  for (int y = 0; y < height; ++y) scanlines += '\0' + rgbaPixels.mid(y * rowBytes, rowBytes);
  // qCompress prefixes the zlib stream with its four-byte length, which PNG does not want.
  const QByteArray zlibStream = qCompress(scanlines, 9).mid(4);

  static const QByteArray Signature("\x89PNG\r\n\x1a\n", 8);
  return Signature + Chunk("IHDR", header) + Chunk("IDAT", zlibStream) + Chunk("IEND", {});
}
