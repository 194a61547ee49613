#pragma once

#include <QImage>
#include <QString>
#include <algorithm>
#include <opencv2/core.hpp>

#include "unit/experience/ImageProcessorTestAccess.h"

// Paints captures of the client's panel as the client shows them: an opaque black strip with the
// opaque pixels of the decoded templates copied onto it. Also used by the benchmarks.
class CapturePainter {
 public:
  CapturePainter(const ImageProcessor& processor, int width, int height)
      : _processor(processor), _image(width, height, QImage::Format_ARGB32) {
    _image.fill(qRgba(0, 0, 0, 255));
  }

  CapturePainter& Label(int x, int y) {
    Paste(ImageProcessorTestAccess::ExperienceMat(_processor), x, y);
    return *this;
  }

  CapturePainter& Digit(int digit, int x, int y) {
    Paste(ImageProcessorTestAccess::DigitMat(_processor, digit), x, y);
    return *this;
  }

  // The digits left to right from (x, y), one empty column between them. A comma stands for a
  // thousands separator: a 2 x 2 block of grey af on the glyphs' last row and the row below,
  // with one empty column on each side.
  CapturePainter& Digits(const QString& text, int x, int y) {
    for (const QChar character : text) {
      if (character == ',') {
        for (int row = y + 7; row <= y + 8; ++row) {
          for (int column = x + 1; column <= x + 2; ++column) Set(column, row, 0xaf);
        }
        x += 4;
        continue;
      }
      const cv::Mat& glyph = ImageProcessorTestAccess::DigitMat(_processor, character.digitValue());
      Paste(glyph, x, y);
      x += glyph.cols + 1;
    }
    return *this;
  }

  QImage Image() const { return _image; }

 private:
  // Copies the glyph's opaque pixels; whatever falls outside the capture is dropped.
  void Paste(const cv::Mat& glyph, int x, int y) {
    for (int row = 0; row < glyph.rows; ++row) {
      for (int column = 0; column < glyph.cols; ++column) {
        const cv::Vec4b pixel = glyph.at<cv::Vec4b>(row, column);
        if (pixel[3] == 255) Set(x + column, y + row, pixel[0]);
      }
    }
  }

  // Overlapping glyphs keep the brighter grey.
  void Set(int x, int y, int grey) {
    if (!_image.rect().contains(x, y)) return;
    grey = std::max(grey, qGray(_image.pixel(x, y)));
    _image.setPixel(x, y, qRgba(grey, grey, grey, 255));
  }

  const ImageProcessor& _processor;
  QImage _image;
};
