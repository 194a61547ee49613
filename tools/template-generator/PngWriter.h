#pragma once

#include <QByteArray>

// Encodes 8-bit RGBA pixels (R, G, B, A per pixel, rows top first) as a PNG file with no chunk
// beyond IHDR, IDAT and IEND, not interlaced and without a colour profile, so that the same
// pixels always give the same bytes.
QByteArray EncodeRgbaPng(int width, int height, const QByteArray& rgbaPixels);
