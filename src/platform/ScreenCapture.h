#pragma once

#include <QImage>
#include <QRect>

namespace platform {

// A copy of the screen pixels under the area (screen pixels, origin at the top left of the
// screen), with the area's top-left pixel at (0, 0), as QImage::Format_ARGB32 and opaque
// everywhere. The part of the area outside the screen is black. Throws ApplicationException when
// the screen cannot be read.
QImage CaptureScreen(const QRect& area);
// The same copy into a picture of the caller's, which keeps its buffer when it already has the
// area's size and format and is not shared, so that repeated captures allocate no picture.
void CaptureScreen(const QRect& area, QImage& into);

}  // namespace platform
