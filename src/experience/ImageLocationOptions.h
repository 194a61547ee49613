#pragma once

#include <QtGlobal>
#include <optional>

// How many matches one template search hands back and how well a placement must score. A plain
// value: every holder has its own copy.
struct ImageLocationOptions {
  // Absent means no limit.
  std::optional<qint32> MatchLimit;
  // A placement is accepted only when its score is strictly greater than this.
  double MatchTreshold = 0.65;
};
