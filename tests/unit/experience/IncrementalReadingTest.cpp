// The incremental reading against the plain whole-capture search, over random sequences of
// captures: unchanged ones, the number rising, bands repainted anywhere and at the edges, single
// rows, several bands, everything and a new size.
#include <gtest/gtest.h>

#include <QString>
#include <cstdio>
#include <opencv2/imgproc.hpp>
#include <random>
#include <vector>

#include "experience/ImageMatrix.h"
#include "support/WaitFor.h"
#include "unit/experience/CapturePainter.h"
#include "unit/experience/ImageProcessorTestAccess.h"

namespace {

using Access = ImageProcessorTestAccess;

constexpr int StripWidth = 160;
constexpr double Threshold = 0.65;

std::optional<qint32> Read(ImageProcessor& processor, const QImage& capture) {
  return test::WaitFor(processor.ExtractExperiencePointsAsync(capture));
}

// A label with its number, possibly damaged so that its score falls anywhere near the threshold.
struct Reading {
  cv::Point At;
  qint32 Number;
  int DamagedPixels;
};

// Random captures in the client's font: labels with numbers, damaged labels and grey noise.
class Scenes {
 public:
  Scenes(const ImageProcessor& templates, unsigned seed) : _templates(templates), _random(seed) {}

  int Between(int low, int high) { return std::uniform_int_distribution(low, high)(_random); }

  Reading RandomReading(int height) {
    return {{Between(-5, 30), Between(-5, height - 5)}, Between(0, 9'999'999), Between(0, 3) * 40};
  }

  QImage Paint(int height, const std::vector<Reading>& readings, int noisePatches) {
    CapturePainter painter(_templates, StripWidth, height);
    for (const Reading& reading : readings)
      painter.Label(reading.At.x, reading.At.y)
          .Digits(QString::number(reading.Number), reading.At.x + 85, reading.At.y);
    QImage image = painter.Image();
    for (const Reading& reading : readings)
      for (int pixel = 0; pixel < reading.DamagedPixels; ++pixel)
        Grey(image, reading.At.x + Between(0, 64), reading.At.y + Between(0, 9));
    for (int patch = 0; patch < noisePatches; ++patch) {
      const int left = Between(0, StripWidth - 1), top = Between(0, height - 1);
      const int width = Between(1, 40), rows = Between(1, 20);
      for (int y = top; y < top + rows; ++y)
        for (int x = left; x < left + width; ++x)
          if (Between(0, 2) == 0) Grey(image, x, y);
    }
    return image;
  }

  QImage RandomScene(int height, std::vector<Reading>& readings) {
    readings.clear();
    for (int count = Between(0, 2); count > 0; --count) readings.push_back(RandomReading(height));
    return Paint(height, readings, Between(0, 6));
  }

  // The rows [first, first + rows) of the capture taken from another picture of the same size.
  static void CopyRows(const QImage& from, QImage& into, int first, int rows) {
    for (int y = std::max(0, first); y < std::min(into.height(), first + rows); ++y)
      std::copy_n(from.constScanLine(y), from.bytesPerLine(), into.scanLine(y));
  }

 private:
  void Grey(QImage& image, int x, int y) {
    if (!image.rect().contains(x, y)) return;
    const int grey = Between(0, 0xaf);
    image.setPixel(x, y, qRgba(grey, grey, grey, 255));
  }

  const ImageProcessor& _templates;
  std::mt19937 _random;
};

struct SequenceCase {
  int Height;
  unsigned Seed;
};

class IncrementalReading : public testing::TestWithParam<SequenceCase> {};

TEST_P(IncrementalReading, GivesWhatTheWholeCaptureSearchGivesForEveryCapture) {
  constexpr int Steps = 40;
  ImageProcessor processor;
  const cv::Mat& label = Access::ExperienceMat(processor);
  Scenes scenes(processor, GetParam().Seed);
  int height = GetParam().Height;
  std::vector<Reading> readings;
  QImage capture = scenes.RandomScene(height, readings);
  // Nearly uniform windows score near 0 and take the largest differences; only the scores near
  // the threshold or above could change an answer.
  constexpr double MattersWithin = 0.15;
  double largestDifference = 0, largestDifferenceThatMatters = 0;
  int flippedPlacements = 0;

  for (int step = 0; step < Steps; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step << ", " << height << " rows");
    const int kind = step == 0 ? -1 : scenes.Between(0, 8);
    if (kind == 0) {
      // Unchanged: the same pixels in a buffer of their own.
      capture = capture.copy();
    } else if (kind == 1 && !readings.empty()) {
      // The number rises: the 40 rows around it are painted again.
      Reading& reading = readings.front();
      reading.Number = std::min(reading.Number + scenes.Between(1, 5000), 2'147'483'647);
      Scenes::CopyRows(scenes.Paint(height, readings, 0), capture, reading.At.y - 15, 40);
    } else if (kind == 2 || kind == 1) {
      std::vector<Reading> band;
      const QImage other = scenes.RandomScene(height, band);
      Scenes::CopyRows(other, capture, scenes.Between(0, height - 1), scenes.Between(1, 120));
    } else if (kind == 3) {
      std::vector<Reading> band;
      Scenes::CopyRows(scenes.RandomScene(height, band), capture, 0, scenes.Between(1, 30));
    } else if (kind == 4) {
      std::vector<Reading> band;
      const int rows = scenes.Between(1, 30);
      Scenes::CopyRows(scenes.RandomScene(height, band), capture, height - rows, rows);
    } else if (kind == 5) {
      const int row = scenes.Between(0, height - 1);
      const int x = scenes.Between(0, StripWidth - 1);
      capture.setPixel(x, row, qRgba(0, 0, (capture.pixel(x, row) & 0xff) ^ 1, 255));
    } else if (kind == 6) {
      std::vector<Reading> band;
      const QImage other = scenes.RandomScene(height, band);
      for (int bands = scenes.Between(2, 4); bands > 0; --bands)
        Scenes::CopyRows(other, capture, scenes.Between(0, height - 1), scenes.Between(1, 60));
    } else if (kind == 7) {
      capture = scenes.RandomScene(height, readings);
    } else if (kind == 8) {
      height = std::max(10, height + scenes.Between(-300, 300));
      capture = scenes.RandomScene(height, readings);
    }

    const std::optional<qint32> incremental = Read(processor, capture);
    ImageProcessor fresh;
    EXPECT_EQ(incremental, Read(fresh, capture));
    const std::optional<cv::Point> plainLabel =
        test::WaitFor(Access::LocateSingleImage(AsMatrix(capture), label));
    EXPECT_EQ(Access::Label(processor), plainLabel);

    // The kept map against a whole-capture match: the scores of placements scored again in a
    // band may differ in their last bits, never so that the best placement is accepted differently.
    cv::Mat whole;
    cv::matchTemplate(AsMatrix(capture), label, whole, cv::TM_CCOEFF_NORMED);
    const cv::Mat kept = Access::LabelScores(processor);
    ASSERT_EQ(kept.size(), whole.size());
    largestDifference = std::max(largestDifference, cv::norm(kept, whole, cv::NORM_INF));
    largestDifferenceThatMatters =
        std::max(largestDifferenceThatMatters,
                 cv::norm(kept, whole, cv::NORM_INF, whole >= Threshold - MattersWithin));
    double bestKept = 0, bestWhole = 0;
    cv::minMaxLoc(kept, nullptr, &bestKept);
    cv::minMaxLoc(whole, nullptr, &bestWhole);
    EXPECT_EQ(bestKept > Threshold, bestWhole > Threshold);
    cv::Mat flipped;
    cv::bitwise_xor(kept > Threshold, whole > Threshold, flipped);
    flippedPlacements += cv::countNonZero(flipped);
  }
  std::printf(
      "largest difference of a kept score from the whole-capture score: %g, %g over scores from "
      "%.2f up; placements accepted differently: %d\n",
      largestDifference, largestDifferenceThatMatters, Threshold - MattersWithin,
      flippedPlacements);
  RecordProperty("LargestScoreDifference", testing::PrintToString(largestDifference));
  RecordProperty("LargestScoreDifferenceNearThreshold",
                 testing::PrintToString(largestDifferenceThatMatters));
  RecordProperty("PlacementsAcceptedDifferently", flippedPlacements);
  // The search takes a whole match whenever the answer lies this close to changing.
  EXPECT_LT(largestDifferenceThatMatters, Access::UncertainScore);
}

// 1070 and 815 rows: the strips of a 1080-line client and of the 1280 x 800 stand-in, whose map
// ends in a shorter tile; 300 and 256: two tiles and exactly one; 40 and 12: less than a tile.
INSTANTIATE_TEST_SUITE_P(Strips, IncrementalReading,
                         testing::Values(SequenceCase{1070, 1}, SequenceCase{815, 2},
                                         SequenceCase{815, 3}, SequenceCase{300, 4},
                                         SequenceCase{256, 5}, SequenceCase{40, 6},
                                         SequenceCase{12, 7}),
                         [](const auto& info) {
                           return std::to_string(info.param.Height) + "RowsSeed" +
                                  std::to_string(info.param.Seed);
                         });

}  // namespace
