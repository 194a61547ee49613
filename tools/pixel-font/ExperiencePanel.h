#pragma once

// The right-hand panel of the stand-in game clients: where the Experience label and the number
// stand and how they are drawn, pixel for pixel. The Qt stand-in and the Windows stand-in both
// draw it from here, so that the launcher reads the one exactly as the other.

#include <string>

#include "PixelFont.h"

namespace pixelfont {

// The launcher reads a strip 160 pixels wide whose right edge lies 24 pixels left of the outer
// right edge of the window, and finds the number only when the label's left edge is at most 25
// pixels into that strip. A label 170 pixels left of the inner right edge stands 13 pixels into
// the strip under a frame 1 pixel wide (openbox) and 14 pixels in without a frame, and its number
// ends well inside the strip.
inline constexpr int PanelWidth = 200;
inline constexpr int LabelLeft = PanelWidth - 170;
inline constexpr int LabelTop = 40;
// Free columns between the label and the number, and around every mark of the number.
inline constexpr int NumberGap = 5;
inline constexpr int GlyphGap = 1;
// A 2 x 2 dot between groups of three digits, sitting like a comma: its top row is the digits'
// last row.
inline constexpr int SeparatorSize = 2;
inline constexpr int SeparatorTop = 7;
inline constexpr int SeparatorGrey = 0xaf;

// Draws a glyph with its top-left corner at (left, top); returns its width. Opaque pixels are
// handed to setPixel(x, y, grey), transparent ones are left alone.
template <typename Rows, typename SetPixel>
int DrawGlyph(const Rows& rows, int left, int top, SetPixel&& setPixel) {
  const int width = Width(rows[0]);
  for (int y = 0; y < static_cast<int>(rows.size()); ++y)
    for (int x = 0; x < width; ++x)
      if (const int grey = Level(rows[y], x); grey >= 0) setPixel(left + x, top + y, grey);
  return width;
}

// Draws the label and the number into a panel PanelWidth pixels wide, in panel coordinates.
template <typename SetPixel>
void DrawExperiencePanel(long long number, SetPixel&& setPixel) {
  int x = LabelLeft + DrawGlyph(Experience, LabelLeft, LabelTop, setPixel) + NumberGap;
  const std::string digits = std::to_string(number);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    x += DrawGlyph(Digits.at(static_cast<std::size_t>(digits[i] - '0')), x, LabelTop, setPixel) +
         GlyphGap;
    const std::size_t digitsLeft = digits.size() - i - 1;
    if (digitsLeft > 0 && digitsLeft % 3 == 0) {
      for (int dy = 0; dy < SeparatorSize; ++dy)
        for (int dx = 0; dx < SeparatorSize; ++dx)
          setPixel(x + dx, LabelTop + SeparatorTop + dy, SeparatorGrey);
      x += SeparatorSize + GlyphGap;
    }
  }
}

}  // namespace pixelfont
