#pragma once

#include "experience/ImageProcessor.h"

// The template search and the decoded templates are private to ImageProcessor, whose reading is
// their only user; the tests reach them through this friend.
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
};
