#include "experience/IncrementalLabelSearch.h"

#include <algorithm>
#include <cstring>
#include <opencv2/imgproc.hpp>

#include "experience/MatchAcceptance.h"

namespace {

cv::Mat AsMatrix(const QImage& picture) {
  return cv::Mat(picture.height(), picture.width(), CV_8UC4,
                 const_cast<uchar*>(picture.constBits()), picture.bytesPerLine());
}

}  // namespace

IncrementalLabelSearch::IncrementalLabelSearch(const cv::Mat& labelMat, double matchThreshold)
    : _labelMat(labelMat), _matchThreshold(matchThreshold) {}

IncrementalLabelSearch::Outcome IncrementalLabelSearch::Search(const QImage& capture) {
  std::lock_guard lock(_mutex);
  try {
    const cv::Mat source = AsMatrix(capture);
    if (_previousCapture.size() != capture.size()) {
      MatchWhole(source);
    } else {
      const std::vector<bool> changed = ChangedTiles(capture);
      if (std::none_of(changed.begin(), changed.end(), [](bool tile) { return tile; })) {
        // The same pixels: the previous capture's buffer goes on standing for them.
        _spareCapture = capture;
        return {_label, _answer, _generation};
      }
      if (std::all_of(changed.begin(), changed.end(), [](bool tile) { return tile; })) {
        MatchWhole(source);
      } else {
        for (int tile = 0; tile < static_cast<int>(changed.size());) {
          if (!changed[tile]) {
            ++tile;
            continue;
          }
          int end = tile;
          while (end < static_cast<int>(changed.size()) && changed[end]) ++end;
          MatchTiles(source, tile, end);
          tile = end;
        }
      }
    }
    ImageLocationOptions single;
    single.MatchLimit = 1;
    single.MatchTreshold = _matchThreshold;
    const std::vector<cv::Point> matches = AcceptMatches(_scores, _labelMat.size(), single);
    _label = matches.empty() ? std::nullopt : std::optional<cv::Point>(matches.front());
    Remember(capture);
    return {_label, std::nullopt, _generation};
  } catch (...) {
    // The map may be half brought up to date: the next capture is matched whole.
    _previousCapture = QImage();
    ++_generation;
    throw;
  }
}

void IncrementalLabelSearch::StoreAnswer(quint64 generation, std::optional<qint32> answer) {
  std::lock_guard lock(_mutex);
  if (generation == _generation) _answer = answer;
}

QImage IncrementalLabelSearch::TakeSpareCapture() {
  std::lock_guard lock(_mutex);
  return std::exchange(_spareCapture, QImage());
}

void IncrementalLabelSearch::ReturnSpareCapture(QImage buffer) {
  std::lock_guard lock(_mutex);
  if (_spareCapture.isNull()) _spareCapture = std::move(buffer);
}

int IncrementalLabelSearch::TileRows() const {
  // As OpenCV's cross-correlation cuts its blocks: 4.5 template heights, but at least 256 source
  // rows with the template, grown to the DFT size that OpenCV picks, never more than the map.
  // A score depends on every pixel of its tile, so a band cut elsewhere differs in the last bits.
  constexpr double BlockScale = 4.5;
  constexpr int MinimumBlockRows = 256;
  const int templateRows = _labelMat.rows;
  const int scoreRows = _scores.rows;
  int rows = std::max(cvRound(templateRows * BlockScale), MinimumBlockRows - templateRows + 1);
  rows = std::min(rows, scoreRows);
  rows = cv::getOptimalDFTSize(rows + templateRows - 1) - templateRows + 1;
  return std::min(rows, scoreRows);
}

std::vector<bool> IncrementalLabelSearch::ChangedTiles(const QImage& capture) const {
  const int tileRows = TileRows();
  const int scoreRows = _scores.rows;
  std::vector<bool> changed((scoreRows + tileRows - 1) / tileRows, false);
  const auto rowBytes = static_cast<std::size_t>(capture.width()) * 4;
  for (int row = 0; row < capture.height(); ++row) {
    if (std::memcmp(capture.constScanLine(row), _previousCapture.constScanLine(row), rowBytes) == 0)
      continue;
    // The placements whose window covers the row.
    const int first = std::max(0, row - _labelMat.rows + 1);
    const int last = std::min(row, scoreRows - 1);
    for (int tile = first / tileRows; tile <= last / tileRows; ++tile) changed[tile] = true;
  }
  return changed;
}

void IncrementalLabelSearch::MatchWhole(const cv::Mat& source) {
  cv::matchTemplate(source, _labelMat, _scores, cv::TM_CCOEFF_NORMED);
}

void IncrementalLabelSearch::MatchTiles(const cv::Mat& source, int firstTile, int endTile) {
  const int tileRows = TileRows();
  int first = firstTile * tileRows;
  const int end = std::min(endTile * tileRows, _scores.rows);
  // The map's last tile may be shorter; alone it would be matched as a tile of its own height.
  // With the whole tile above it, OpenCV cuts the same two tiles as in the whole map.
  if (end - first < tileRows) first -= tileRows;
  // Written in place: the part of the map is already of the size and type matchTemplate makes.
  cv::Mat part = _scores.rowRange(first, end);
  cv::matchTemplate(source.rowRange(first, end + _labelMat.rows - 1), _labelMat, part,
                    cv::TM_CCOEFF_NORMED);
}

void IncrementalLabelSearch::Remember(const QImage& capture) {
  _spareCapture = std::exchange(_previousCapture, capture);
  _answer.reset();
  ++_generation;
}
