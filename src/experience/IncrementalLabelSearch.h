#pragma once

#include <QImage>
#include <QtGlobal>
#include <mutex>
#include <opencv2/core.hpp>
#include <optional>
#include <utility>
#include <vector>

// The label search over the successive captures of one game client, costing what changed on the
// screen. It keeps the last capture and the label's score map for it. The next capture of the same
// size is compared row by row; only the placements whose window covers a changed row are scored
// again, with matchTemplate over the band of rows they cover, and the best placement is taken over
// the whole map. A capture that changed nowhere reuses the last answer outright; one that changed
// in more than half of the placements' rows, or of another size, is matched whole.
//
// matchTemplate correlates through DFTs of tiles of the map, so a score from a band can differ in
// its last bits from the whole-capture score of the same placement (measured: below 1e-5 where a
// score comes anywhere near the threshold, at most a few 1e-4 over nearly uniform windows, whose
// scores lie near 0). Whenever the map holds band scores and the best score lies within
// UncertainScore of the threshold, or a second placement within twice that of the best, the capture
// is matched whole before the answer is taken; so the answer is always that of a whole-capture
// search. Readings may overlap: every call is safe from any thread.
class IncrementalLabelSearch {
 public:
  // What the search knows of one capture.
  struct Outcome {
    // The best placement of the label scoring above the threshold, if any.
    std::optional<cv::Point> Label;
    // The reading of a capture with these very pixels, when one has been stored.
    std::optional<std::optional<qint32>> Answer;
    // Names the capture's pixels for StoreAnswer.
    quint64 Generation = 0;
  };

  // The label template and the threshold a placement must exceed.
  IncrementalLabelSearch(const cv::Mat& labelMat, double matchThreshold);

  // Brings the score map up to date for the capture (QImage::Format_ARGB32, at least as large as
  // the label) and finds the label in it. Blocks while another search runs; runs on a worker
  // thread. An error of the matching reaches the caller and makes the next search a whole one.
  Outcome Search(const QImage& capture);
  // Remembers the reading of the capture that the generation names, unless the search has moved
  // on to other pixels since.
  void StoreAnswer(quint64 generation, std::optional<qint32> answer);
  // A buffer for the next capture: the last one the search let go of, so that capturing needs no
  // fresh allocation. Null before there is one.
  QImage TakeSpareCapture();
  // Keeps a buffer taken but not used, unless another has come in meanwhile.
  void ReturnSpareCapture(QImage buffer);

 private:
  // How far a band score may lie from the whole-capture score without the answer being in doubt.
  static constexpr double UncertainScore = 1e-3;

  // The runs [first, end) of map rows whose placements cover a row that differs from the last
  // capture.
  std::vector<std::pair<int, int>> ChangedPlacementRows(const QImage& capture) const;
  void MatchWhole(const cv::Mat& source);
  void MatchBand(const cv::Mat& source, int firstRow, int endRow);
  // Whether band scores might give another best placement, or another acceptance, than a
  // whole-capture match would.
  bool AnswerInDoubt() const;

  // Tests compare the score map with a whole-capture match (tests/unit/experience).
  friend struct ImageProcessorTestAccess;

  const cv::Mat _labelMat;
  const double _matchThreshold;

  // Held for a whole search, matching included; never taken on the caller's thread.
  std::mutex _searchMutex;
  QImage _previousCapture;
  cv::Mat _scores;
  std::optional<cv::Point> _label;
  // Held only for a moment, so that the calls made on the UI thread never wait for a matching.
  std::mutex _memoMutex;
  std::optional<std::optional<qint32>> _answer;
  quint64 _generation = 0;
  QImage _spareCapture;
};
