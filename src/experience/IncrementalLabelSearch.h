#pragma once

#include <QImage>
#include <QtGlobal>
#include <mutex>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

// The label search over the successive captures of one game client, costing what changed on the
// screen. It keeps the last capture and the label's score map for it; the next capture of the same
// size rematches (with matchTemplate) only the tiles of the map holding a placement whose window
// covers a row that changed, and a capture that changed nowhere reuses the last answer outright.
// Every tile is rematched from the same source rows as in a whole-capture match, which OpenCV
// scores bit for bit alike, so the map, its best placement and the reading are exactly those of a
// whole-capture search. Readings may overlap: every call is safe from any thread.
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

  // The label template, which must outlive the search; the threshold a placement must exceed.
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
  // OpenCV's matchTemplate correlates the capture in tiles of this many score rows.
  int TileRows() const;
  std::vector<bool> ChangedTiles(const QImage& capture) const;
  void MatchWhole(const cv::Mat& source);
  void MatchTiles(const cv::Mat& source, int firstTile, int endTile);
  void Remember(const QImage& capture);

  // Tests compare the score map with a whole-capture match (tests/unit/experience).
  friend struct ImageProcessorTestAccess;

  const cv::Mat& _labelMat;
  const double _matchThreshold;

  std::mutex _mutex;
  QImage _previousCapture;
  cv::Mat _scores;
  std::optional<cv::Point> _label;
  std::optional<std::optional<qint32>> _answer;
  quint64 _generation = 0;
  QImage _spareCapture;
};
