#pragma once

#include <QImage>
#include <QPoint>
#include <span>
#include <string_view>

// Draws the client's pixel font onto an image pixel for pixel: opaque glyph pixels are set to
// their grey, transparent ones leave the image as it is.
class PixelPainter {
 public:
  explicit PixelPainter(QImage& image);

  void DrawExperienceLabel(QPoint topLeft);
  // The number with a 2 x 2 dot between groups of three digits, one free column around every mark.
  void DrawNumber(QPoint topLeft, qint64 number);

 private:
  // Returns the glyph's width.
  int DrawGlyph(QPoint topLeft, std::span<const std::string_view> rows);
  void SetPixel(int x, int y, int grey);

  QImage& _image;
};
