/*
 * Keeps a label's score map in step with successive captures, rescoring only rows that may have
 * changed. Search picks between reusing the last outcome, patching bands and a whole match, then
 * accepts the best placement from the map. One mutex serialises searches and guards the map; a
 * second, taken inside it, guards the answer, generation and spare buffer, which the other public
 * methods touch without waiting for matching.
 */
#include "experience/IncrementalLabelSearch.h"

#include <algorithm>
#include <cstring>
#include <opencv2/imgproc.hpp>

#include "experience/ImageMatrix.h"
#include "experience/MatchAcceptance.h"

IncrementalLabelSearch::IncrementalLabelSearch(const cv::Mat& labelMat, double matchThreshold)
    : _labelMat(labelMat), _matchThreshold(matchThreshold) {}

IncrementalLabelSearch::Outcome IncrementalLabelSearch::Search(const QImage& capture) {
  std::lock_guard lock(_searchMutex);
  try {
    const cv::Mat source = AsMatrix(capture);
    if (_previousCapture.size() != capture.size()) {
      MatchWhole(source);
    } else {
      const std::vector<std::pair<int, int>> changed = ChangedPlacementRows(capture);
      // The stored answer may still be absent here if the earlier reading has not finished; the
      // label and generation then let the caller read and store it itself.
      if (changed.empty()) {
        // The same pixels: the previous capture's buffer goes on standing for them.
        std::lock_guard memo(_memoMutex);
        _spareCapture = capture;
        return {_label, _answer, _generation};
      }
      int changedRows = 0;
      for (const auto& [first, end] : changed) changedRows += end - first;
      // With 91 map rows, 45 changed rows are patched and 46 cause a whole match.
      if (2 * changedRows > _scores.rows) {
        MatchWhole(source);
      } else {
        for (const auto& [first, end] : changed) MatchBand(source, first, end);
        if (AnswerInDoubt()) MatchWhole(source);
      }
    }
    ImageLocationOptions single;
    single.MatchLimit = 1;
    single.MatchTreshold = _matchThreshold;
    const std::vector<cv::Point> matches = AcceptMatches(_scores, _labelMat.size(), single);
    _label = matches.empty() ? std::nullopt : std::optional<cv::Point>(matches.front());
    std::lock_guard memo(_memoMutex);
    _spareCapture = std::exchange(_previousCapture, capture);
    _answer.reset();
    // A new generation makes StoreAnswer drop a late answer for the previous pixels.
    return {_label, std::nullopt, ++_generation};
  } catch (...) {
    // The map may be half brought up to date: the next capture is matched whole.
    _previousCapture = QImage();
    std::lock_guard memo(_memoMutex);
    ++_generation;
    throw;
  }
}

void IncrementalLabelSearch::StoreAnswer(quint64 generation, std::optional<qint32> answer) {
  std::lock_guard memo(_memoMutex);
  if (generation == _generation) _answer = answer;
}

QImage IncrementalLabelSearch::TakeSpareCapture() {
  std::lock_guard memo(_memoMutex);
  return std::exchange(_spareCapture, QImage());
}

void IncrementalLabelSearch::ReturnSpareCapture(QImage buffer) {
  std::lock_guard memo(_memoMutex);
  if (_spareCapture.isNull()) _spareCapture = std::move(buffer);
}

std::vector<std::pair<int, int>> IncrementalLabelSearch::ChangedPlacementRows(
    const QImage& capture) const {
  std::vector<std::pair<int, int>> runs;
  const auto rowBytes = static_cast<std::size_t>(capture.width()) * 4;
  for (int row = 0; row < capture.height(); ++row) {
    if (std::memcmp(capture.constScanLine(row), _previousCapture.constScanLine(row), rowBytes) == 0)
      continue;
    // The placements whose window covers the row; runs that touch are joined.
    const int first = std::max(0, row - _labelMat.rows + 1);
    // With a 10-row label and 91 map rows, changed row 50 gives [41, 51), and row 95 is cut to
    // [86, 91).
    const int end = std::min(row + 1, _scores.rows);
    // Rows ascend, so only the last run can touch the new one.
    if (!runs.empty() && first <= runs.back().second)
      runs.back().second = std::max(runs.back().second, end);
    else
      runs.emplace_back(first, end);
  }
  return runs;
}

void IncrementalLabelSearch::MatchWhole(const cv::Mat& source) {
  cv::matchTemplate(source, _labelMat, _scores, cv::TM_CCOEFF_NORMED);
}

void IncrementalLabelSearch::MatchBand(const cv::Mat& source, int firstRow, int endRow) {
  // Written in place: the rows of the map already have the size and type that matchTemplate makes.
  cv::Mat band = _scores.rowRange(firstRow, endRow);
  // The extra label height less one yields exactly one score row per band row: [41, 51) reads
  // source rows 41 to 59.
  cv::matchTemplate(source.rowRange(firstRow, endRow + _labelMat.rows - 1), _labelMat, band,
                    cv::TM_CCOEFF_NORMED);
}

bool IncrementalLabelSearch::AnswerInDoubt() const {
  double best = 0;
  cv::minMaxLoc(_scores, nullptr, &best);
  if (best > _matchThreshold - UncertainScore && best <= _matchThreshold + UncertainScore)
    return true;
  if (best <= _matchThreshold) return false;
  // Another placement so close to the best that either might be the best of a whole match.
  int contenders = 0;
  // The best placement counts itself, so a second contender means doubt. The margin is doubled
  // because both scores may be off, in opposite directions.
  for (int row = 0; row < _scores.rows; ++row) {
    const float* scores = _scores.ptr<float>(row);
    for (int column = 0; column < _scores.cols; ++column)
      if (scores[column] >= best - 2 * UncertainScore && ++contenders > 1) return true;
  }
  return false;
}
