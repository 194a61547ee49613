#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "experience/ImageLocationOptions.h"

// The matches in a score map of matchTemplate: the best remaining placement while it scores above
// the threshold and the limit is not reached, best first, each one wiping the probe-sized rectangle
// right of and below it out of the scores before the next pass. Once the limit is reached nothing
// more is written, so a search for one match leaves the map as it was.
std::vector<cv::Point> AcceptMatches(cv::Mat& scores, cv::Size probeSize,
                                     const ImageLocationOptions& options);
