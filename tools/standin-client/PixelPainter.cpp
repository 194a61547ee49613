/*
 * Copies glyph rows into the caller's image pixel by pixel. DrawGlyph hands back each glyph's
 * width, which DrawNumber uses to move its x position on; both draw through SetPixel, which drops
 * whatever falls outside the image.
 */
#include "PixelPainter.h"

#include <PixelFont.h>

#include <QString>

namespace {

constexpr int GlyphGap = 1;
constexpr int SeparatorSize = 2;
// The separator sits like a comma: its top row is the digits' last row.
constexpr int SeparatorTop = 7;
constexpr int SeparatorGrey = 0xaf;

}  // namespace

PixelPainter::PixelPainter(QImage& image) : _image(image) {}

void PixelPainter::DrawExperienceLabel(QPoint topLeft) {
  DrawGlyph(topLeft, pixelfont::Experience);
}

// The number must not be negative: digitValue() of a minus sign is -1, which Digits.at() rejects
// by throwing.
void PixelPainter::DrawNumber(QPoint topLeft, qint64 number) {
  const QString digits = QString::number(number);
  int x = topLeft.x();
  for (qsizetype i = 0; i < digits.size(); ++i) {
    const int digit = digits.at(i).digitValue();
    x += DrawGlyph(QPoint(x, topLeft.y()), pixelfont::Digits.at(digit)) + GlyphGap;
    const qsizetype digitsLeft = digits.size() - i - 1;
    // For 1234567 a separator follows the 1 (six digits left) and the 4 (three left), but not the
    // 7.
    if (digitsLeft > 0 && digitsLeft % 3 == 0) {
      for (int dy = 0; dy < SeparatorSize; ++dy)
        for (int dx = 0; dx < SeparatorSize; ++dx)
          SetPixel(x + dx, topLeft.y() + SeparatorTop + dy, SeparatorGrey);
      x += SeparatorSize + GlyphGap;
    }
  }
}

int PixelPainter::DrawGlyph(QPoint topLeft, std::span<const std::string_view> rows) {
  const int width = pixelfont::Width(rows.front());
  for (int y = 0; y < static_cast<int>(rows.size()); ++y)
    for (int x = 0; x < width; ++x)
      if (const int grey = pixelfont::Level(rows[y], x); grey >= 0)
        SetPixel(topLeft.x() + x, topLeft.y() + y, grey);
  return width;
}

void PixelPainter::SetPixel(int x, int y, int grey) {
  if (_image.rect().contains(x, y)) _image.setPixel(x, y, qRgb(grey, grey, grey));
}
