#pragma once

#include <QImage>
#include <opencv2/core.hpp>

// A view of a QImage::Format_ARGB32 picture's pixels as a four-channel matrix, B, G, R, A (the
// byte order of a 32-bit ARGB pixel), without a copy: the picture must outlive the view and stay
// unchanged while it is used.
inline cv::Mat AsMatrix(const QImage& picture) {
  return cv::Mat(picture.height(), picture.width(), CV_8UC4,
                 const_cast<uchar*>(picture.constBits()), picture.bytesPerLine());
}
