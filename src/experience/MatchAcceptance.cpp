#include "experience/MatchAcceptance.h"

#include <QtGlobal>
#include <algorithm>
#include <opencv2/imgproc.hpp>

std::vector<cv::Point> AcceptMatches(cv::Mat& scores, cv::Size probeSize,
                                     const ImageLocationOptions& options) {
  // A search without limit ends by itself once the threshold is 0 or more, since suppressed cells
  // hold 0; the cap on the passes also ends one with a negative threshold.
  const qint64 cells = static_cast<qint64>(scores.total());
  const qint64 limit = options.MatchLimit ? std::min<qint64>(*options.MatchLimit, cells) : cells;

  std::vector<cv::Point> matches;
  for (qint64 accepted = 0; accepted < limit; ++accepted) {
    double bestScore = 0;
    cv::Point best;
    cv::minMaxLoc(scores, nullptr, &bestScore, nullptr, &best);
    if (bestScore <= options.MatchTreshold) break;
    matches.push_back(best);
    // The suppression only matters to a further pass.
    if (accepted + 1 == limit) break;
    cv::rectangle(scores, cv::Rect(best, probeSize), cv::Scalar(0), cv::FILLED, cv::LINE_8, 0);
  }
  return matches;
}
