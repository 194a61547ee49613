/*
 * Finds text in a screen copy by comparing glyphs of the pixel font with the image, without any
 * tolerance. The label search tries each position row by row, and the digit reader then walks the
 * columns to the right of the point it returned. Both rest on one glyph comparison.
 */
#include "gui/support/ExactPixelFont.h"

#include <PixelFont.h>

#include <algorithm>
#include <span>

namespace test {

namespace {

constexpr int LabelWidth = 65;
constexpr int DigitRegionWidth = 70;

bool GlyphAt(const QImage& image, QPoint at, std::span<const std::string_view> rows) {
  const int width = pixelfont::Width(rows.front());
  // A glyph that would reach over the image's edge is no match, which also keeps the pixel reads
  // below in range.
  if (!image.rect().contains(QRect(at, QSize(width, static_cast<int>(rows.size()))))) return false;
  for (int y = 0; y < static_cast<int>(rows.size()); ++y)
    for (int x = 0; x < width; ++x) {
      // Transparent pixels have a negative level, which is raised to 0 and so must be black.
      const int grey = std::max(pixelfont::Level(rows[y], x), 0);
      if (image.pixel(at + QPoint(x, y)) != qRgb(grey, grey, grey)) return false;
    }
  return true;
}

}  // namespace

std::optional<QPoint> FindExperienceLabel(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (GlyphAt(image, QPoint(x, y), pixelfont::Experience)) return QPoint(x, y);
  return std::nullopt;
}

QString DigitsRightOf(const QImage& image, QPoint label) {
  QString digits;
  const int end = label.x() + LabelWidth + DigitRegionWidth;
  // For a label at x = 10 this reads columns 75 to 144. A digit moves on by its own width,
  // anything else by one column.
  for (int x = label.x() + LabelWidth; x < end;) {
    int width = 1;
    for (int digit = 0; digit < 10; ++digit) {
      const auto& glyph = pixelfont::Digits.at(digit);
      if (x + pixelfont::Width(glyph[0]) <= end && GlyphAt(image, QPoint(x, label.y()), glyph)) {
        digits += QString::number(digit);
        width = pixelfont::Width(glyph[0]);
        break;
      }
    }
    x += width;
  }
  return digits;
}

}  // namespace test
