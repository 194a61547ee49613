#include "experience/ImageProcessor.h"

#include <QByteArray>
#include <QCoro/QCoroFuture>
#include <QException>
#include <QtConcurrent/QtConcurrentRun>
#include <array>
#include <map>
#include <opencv2/imgproc.hpp>

#include "experience/ImageMatrix.h"
#include "experience/IncrementalLabelSearch.h"
#include "experience/MatchAcceptance.h"
#include "platform/Exception.h"

namespace {

// The digit region starts at the label template's right edge, on the label's top row.
constexpr int DigitRegionOffset = 65;
constexpr int DigitRegionWidth = 70;
constexpr int DigitRegionHeight = 10;

// Straight (not premultiplied) ARGB keeps every stored value: the transparent background stays
// (0, 0, 0, 0) and the glyphs' alpha enters the scores as a fourth channel.
cv::Mat DecodeTemplate(const QString& key) {
  const QImage picture =
      QImage(QStringLiteral(":/templates/") + key).convertToFormat(QImage::Format_ARGB32);
  if (picture.isNull()) {
    throw ApplicationException(
        QStringLiteral("The template %1 is missing from the resources.").arg(key));
  }
  return AsMatrix(picture).clone();
}

// The worker side of a search: scores every placement once, then accepts the best placements.
std::vector<cv::Point> FindMatches(const cv::Mat& sourceMat, const cv::Mat& probeMat,
                                   const ImageLocationOptions& options) {
  cv::Mat scores;
  cv::matchTemplate(sourceMat, probeMat, scores, cv::TM_CCOEFF_NORMED);
  return AcceptMatches(scores, probeMat.size(), options);
}

// Runs the work on a thread of the pool and hands its result, or its own error, to the caller.
template <typename Work>
auto OnWorkerThread(Work work) -> QCoro::Task<decltype(work())> {
  // Operands of co_await are named rather than temporaries: GCC 12 destroys some temporaries of a
  // co_await expression twice.
  const QFuture<decltype(work())> running = QtConcurrent::run(std::move(work));
  try {
    co_return co_await running;
  } catch (const QUnhandledException& wrapped) {
    // QtConcurrent wraps every error that is not a QException; the caller gets the original.
    if (wrapped.exception()) std::rethrow_exception(wrapped.exception());
    throw;
  }
}

// The text of the found digits read as a number; leading zeros are allowed.
std::optional<qint32> ParseDigits(const std::map<qint32, char>& digitsByColumn) {
  QByteArray text;
  for (const auto& [column, digit] : digitsByColumn) text += digit;
  bool isNumber = false;
  const qint32 value = text.toInt(&isNumber, 10);
  if (!isNumber) return std::nullopt;
  return value;
}

// The number in the digit region right of the label found at that corner: the ten digit searches
// one after another, on the calling thread.
std::optional<qint32> ReadDigits(const cv::Mat& capture, cv::Point label,
                                 const std::array<cv::Mat, 10>& digitMats) {
  const cv::Rect region(label.x + DigitRegionOffset, label.y, DigitRegionWidth, DigitRegionHeight);
  if ((region & cv::Rect(0, 0, capture.cols, capture.rows)) != region) return std::nullopt;
  // The capture is only read, so the region is a view of it rather than a copy.
  const cv::Mat digitRegion = capture(region);

  std::map<qint32, char> digitsByColumn;
  for (int digit = 0; digit < 10; ++digit) {
    for (const cv::Point& match : FindMatches(digitRegion, digitMats[digit], {})) {
      // Two digits in one column cannot both be right.
      if (!digitsByColumn.emplace(match.x, static_cast<char>('0' + digit)).second)
        return std::nullopt;
    }
  }
  return ParseDigits(digitsByColumn);
}

// A whole reading on the calling thread: the label through the incremental search, then the
// digits right of it. The same pixels as last time give the last reading.
std::optional<qint32> ReadCapture(IncrementalLabelSearch& labelSearch,
                                  const std::array<cv::Mat, 10>& digitMats, const QImage& capture) {
  const IncrementalLabelSearch::Outcome outcome = labelSearch.Search(capture);
  if (outcome.Answer) return *outcome.Answer;
  std::optional<qint32> experience;
  if (outcome.Label) experience = ReadDigits(AsMatrix(capture), *outcome.Label, digitMats);
  labelSearch.StoreAnswer(outcome.Generation, experience);
  return experience;
}

}  // namespace

ImageProcessor::ImageProcessor()
    : _experienceMat(DecodeTemplate(QStringLiteral("experience"))),
      _labelSearch(std::make_shared<IncrementalLabelSearch>(_experienceMat,
                                                            ImageLocationOptions{}.MatchTreshold)) {
  for (int digit = 0; digit < 10; ++digit) {
    _digitMats[digit] = DecodeTemplate(QStringLiteral("d%1").arg(digit));
  }
}

ImageProcessor::~ImageProcessor() = default;

QCoro::Task<std::vector<cv::Point>> ImageProcessor::LocateImage(
    cv::Mat sourceMat, cv::Mat probeMat, std::optional<ImageLocationOptions> options) {
  const ImageLocationOptions effective = options.value_or(ImageLocationOptions{});
  return OnWorkerThread(
      [sourceMat, probeMat, effective] { return FindMatches(sourceMat, probeMat, effective); });
}

QCoro::Task<std::optional<cv::Point>> ImageProcessor::LocateSingleImage(
    cv::Mat sourceMat, cv::Mat probeMat, std::optional<ImageLocationOptions> options) {
  ImageLocationOptions single = options.value_or(ImageLocationOptions{});
  single.MatchLimit = 1;
  const QCoro::Task<std::vector<cv::Point>> search = LocateImage(sourceMat, probeMat, single);
  const std::vector<cv::Point> matches = co_await search;
  if (matches.empty()) co_return std::nullopt;
  co_return matches.front();
}

QCoro::Task<std::optional<qint32>> ImageProcessor::ExtractExperiencePointsAsync(
    QImage sourceBitmap) {
  try {
    if (sourceBitmap.format() != QImage::Format_ARGB32) {
      sourceBitmap = sourceBitmap.convertToFormat(QImage::Format_ARGB32);
    }
    // OpenCV would search a capture smaller than the label in both directions the other way
    // round, the capture inside the label; such a capture holds no label.
    if (sourceBitmap.width() < _experienceMat.cols || sourceBitmap.height() < _experienceMat.rows) {
      co_return std::nullopt;
    }

    // One hop to the pool for the whole reading: the label search of LocateSingleImage, matching
    // again only what changed since the last capture, then the ten digit searches of LocateImage.
    // The worker holds what it reads by value, so it may outlive the reader.
    const QCoro::Task<std::optional<qint32>> reading =
        OnWorkerThread([search = _labelSearch, digitMats = _digitMats, sourceBitmap] {
          return ReadCapture(*search, digitMats, sourceBitmap);
        });
    co_return co_await reading;
  } catch (...) {
    // A reading that cannot be completed is no reading.
    co_return std::nullopt;
  }
}

QImage ImageProcessor::TakeCaptureBuffer() { return _labelSearch->TakeSpareCapture(); }

void ImageProcessor::ReturnCaptureBuffer(QImage buffer) {
  _labelSearch->ReturnSpareCapture(std::move(buffer));
}
