#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <array>
#include <memory>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

#include "experience/ImageLocationOptions.h"

class IncrementalLabelSearch;

// The screen reader: finds the label Experience in a capture of the client's panel and reads the
// number right of it by matching the label and digit templates.
class ImageProcessor {
 public:
  // Decodes the eleven templates from the resources, once.
  ImageProcessor();

  ~ImageProcessor();

  // The experience shown in the capture (a QImage::Format_ARGB32 picture), or none when no number
  // can be read; never fails. The matching runs on a worker thread and the caller resumes on its
  // own thread. The capture is taken by value so that it stays alive until the reading ends; the
  // ImageProcessor must outlive its readings. Successive readings share the label search, which
  // matches again only what changed since the last capture and guards itself, so readings may
  // overlap.
  QCoro::Task<std::optional<qint32>> ExtractExperiencePointsAsync(QImage sourceBitmap);
  // A picture to capture the next reading into, so that a capture of the same size needs no fresh
  // buffer: one that an earlier reading has let go of, or a null picture.
  QImage TakeCaptureBuffer();
  // Gives back a buffer that was taken but not captured into.
  void ReturnCaptureBuffer(QImage buffer);

 private:
  // The template search. Both images are 8-bit matrices of the same channel count, the probe no
  // larger than the source; they are taken by value so that a waiting caller may drop its own.
  // Matches are top-left corners, best first; an error of the matching reaches the caller.
  static QCoro::Task<std::vector<cv::Point>> LocateImage(
      cv::Mat sourceMat, cv::Mat probeMat, std::optional<ImageLocationOptions> options = {});
  // The best match scoring above the threshold, whatever limit the options give: the plain
  // whole-capture search that the reading's incremental label search stands for.
  static QCoro::Task<std::optional<cv::Point>> LocateSingleImage(
      cv::Mat sourceMat, cv::Mat probeMat, std::optional<ImageLocationOptions> options = {});

  // Tests reach the search and the decoded templates through this accessor (tests/unit/experience).
  friend struct ImageProcessorTestAccess;

  cv::Mat _experienceMat;
  std::array<cv::Mat, 10> _digitMats;
  // Shared with the label search's worker, which may still run when the reader is destroyed.
  const std::shared_ptr<IncrementalLabelSearch> _labelSearch;
};
