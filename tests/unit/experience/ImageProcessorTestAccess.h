#pragma once

#include <mutex>

#include "experience/ImageProcessor.h"
#include "experience/IncrementalLabelSearch.h"

// The template search and the decoded templates are private to ImageProcessor, whose reading is
// their only user, and so is the state of its incremental label search; the tests reach them
// through this friend.
struct ImageProcessorTestAccess {
  static QCoro::Task<std::vector<cv::Point>> LocateImage(
      cv::Mat sourceMat, cv::Mat probeMat, std::optional<ImageLocationOptions> options = {}) {
    return ImageProcessor::LocateImage(std::move(sourceMat), std::move(probeMat), options);
  }
  static QCoro::Task<std::optional<cv::Point>> LocateSingleImage(
      cv::Mat sourceMat, cv::Mat probeMat, std::optional<ImageLocationOptions> options = {}) {
    return ImageProcessor::LocateSingleImage(std::move(sourceMat), std::move(probeMat), options);
  }
  static const cv::Mat& ExperienceMat(const ImageProcessor& processor) {
    return processor._experienceMat;
  }
  static const cv::Mat& DigitMat(const ImageProcessor& processor, int digit) {
    return processor._digitMats[digit];
  }
  // How far a kept score may lie from the whole-capture score.
  static constexpr double UncertainScore = IncrementalLabelSearch::UncertainScore;
  // The label's score map of the last capture, as the incremental search keeps it.
  static cv::Mat LabelScores(const ImageProcessor& processor) {
    std::lock_guard lock(processor._labelSearch->_searchMutex);
    return processor._labelSearch->_scores.clone();
  }
  // The label the incremental search found in the last capture.
  static std::optional<cv::Point> Label(const ImageProcessor& processor) {
    std::lock_guard lock(processor._labelSearch->_searchMutex);
    return processor._labelSearch->_label;
  }
};
