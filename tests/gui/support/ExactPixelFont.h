#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <optional>

// Reads the client's pixel font off a screen copy exactly, pixel for pixel (every opaque glyph
// pixel at its grey, every transparent one black), to check where and what the stand-in drew
// without the launcher's own template search.
namespace test {

// The top-left corner of the first Experience label, row by row.
std::optional<QPoint> FindExperienceLabel(const QImage& image);

// The digits standing in the 70 columns right of the label, top-aligned with it, left to right;
// anything else (the separators) is passed over.
QString DigitsRightOf(const QImage& image, QPoint label);

}  // namespace test
