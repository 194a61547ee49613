/*
 * Checks the reading of experience points against captures painted from the processor's own
 * decoded templates, so the expected positions and numbers are known exactly. The tests go from
 * the parts to the whole: the score of a single template, complete readings with their limits, the
 * places where label and digits are found, and two readings in flight at once. CapturePainter
 * makes the pictures, ImageProcessorTestAccess opens the private search, and test::WaitFor turns
 * the asynchronous results into plain values.
 */
#include "experience/ImageProcessor.h"

#include <gtest/gtest.h>

#include <QPoint>
#include <map>
#include <opencv2/imgproc.hpp>

#include "experience/ImageMatrix.h"
#include "support/WaitFor.h"
#include "unit/experience/CapturePainter.h"
#include "unit/experience/ImageProcessorTestAccess.h"

namespace {

using Access = ImageProcessorTestAccess;

// GoogleTest runs the suite set-up once for each suite, so the suites derived from this class get
// a processor of their own, while the tests within one suite share it. The processor keeps the
// label scores of its last capture, so a test here may start with what another one left and must
// not count on a fresh state.
class ImageProcessorTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { _processor = new ImageProcessor(); }
  static void TearDownTestSuite() { delete _processor; }

  // An empty result means that no number was read, which is different from reading 0.
  static std::optional<qint32> Read(const QImage& capture) {
    return test::WaitFor(_processor->ExtractExperiencePointsAsync(capture));
  }

  static inline ImageProcessor* _processor = nullptr;
};

struct ScoreCase {
  const char* Key;
  int Digit;  // -1 for the label
  // The expected normalized correlation coefficient, where 1 would be a perfect match.
  double Score;
};

class TemplateScore : public ImageProcessorTest, public testing::WithParamInterface<ScoreCase> {};

// The alpha channel counts as a fourth channel: were it lost, an exact glyph would score 1.
TEST_P(TemplateScore, ExactGlyphOnOpaqueBlackScoresAsTheAlphaChannelDemands) {
  const cv::Mat& glyph = GetParam().Digit < 0 ? Access::ExperienceMat(*_processor)
                                              : Access::DigitMat(*_processor, GetParam().Digit);
  // The picture's alpha is 255 throughout, so it is zero once the mean is subtracted and adds
  // nothing to the correlation. The glyph's alpha varies and still counts in the divisor, which
  // pulls the score of an exact glyph below 1.
  cv::Mat picture(glyph.size(), CV_8UC4, cv::Scalar(0, 0, 0, 255));
  for (int row = 0; row < glyph.rows; ++row) {
    for (int column = 0; column < glyph.cols; ++column) {
      if (glyph.at<cv::Vec4b>(row, column)[3] == 255) {
        picture.at<cv::Vec4b>(row, column) = glyph.at<cv::Vec4b>(row, column);
      }
    }
  }
  cv::Mat scores;
  cv::matchTemplate(picture, glyph, scores, cv::TM_CCOEFF_NORMED);
  // Picture and glyph have the same size, so there is one placement and the score map is 1 x 1.
  // With the tolerance, an expected 0.73 accepts about 0.725 to 0.735.
  EXPECT_NEAR(scores.at<float>(0, 0), GetParam().Score, 0.005);
}

INSTANTIATE_TEST_SUITE_P(Templates, TemplateScore,
                         testing::Values(ScoreCase{"experience", -1, 0.73},
                                         ScoreCase{"d0", 0, 0.78}, ScoreCase{"d1", 1, 0.76},
                                         ScoreCase{"d2", 2, 0.74}, ScoreCase{"d3", 3, 0.73},
                                         ScoreCase{"d4", 4, 0.74}, ScoreCase{"d5", 5, 0.74},
                                         ScoreCase{"d6", 6, 0.75}, ScoreCase{"d7", 7, 0.73},
                                         ScoreCase{"d8", 8, 0.81}, ScoreCase{"d9", 9, 0.75}),
                         [](const auto& info) { return std::string(info.param.Key); });

// One painted strip and the number it should give. Without a Label just the digits are painted;
// DigitsAt is the top left corner of the first glyph. Name becomes part of the test name, so it
// must be unique and made of letters, digits or underscores.
struct ReadingCase {
  const char* Name;
  int Height;
  std::optional<QPoint> Label;
  QString Digits;
  QPoint DigitsAt;
  std::optional<qint32> Expected;
};

class Reading : public ImageProcessorTest, public testing::WithParamInterface<ReadingCase> {};

// The digit region starts 65 columns right of the label and is 70 wide. A label at column 25 puts
// it at columns 90 to 159, the last that fit in 160; at column 26 it would need column 160, and
// the reading gives nothing. In the same way ten rows are enough and nine are not. 2147483647 is
// the largest qint32, so one more gives no number instead of a wrapped one.
TEST_P(Reading, ReadsTheCapture) {
  CapturePainter painter(*_processor, 160, GetParam().Height);
  if (GetParam().Label) painter.Label(GetParam().Label->x(), GetParam().Label->y());
  painter.Digits(GetParam().Digits, GetParam().DigitsAt.x(), GetParam().DigitsAt.y());
  EXPECT_EQ(Read(painter.Image()), GetParam().Expected);
}

// A 160-pixel strip: the label at (10, 5) puts the digit region at columns 75 to 144.
INSTANTIATE_TEST_SUITE_P(
    Captures, Reading,
    testing::Values(
        ReadingCase{"Plain", 30, QPoint(10, 5), "1234567", {95, 5}, 1234567},
        ReadingCase{"ThousandsSeparators", 30, QPoint(10, 5), "1,234,567", {85, 5}, 1234567},
        ReadingCase{"LabelAtColumn25", 30, QPoint(25, 5), "1234567", {110, 5}, 1234567},
        ReadingCase{"LabelAtColumn26", 30, QPoint(26, 5), "1234567", {111, 5}, std::nullopt},
        ReadingCase{"NineRowsHigh", 9, QPoint(10, 0), "1234567", {95, 0}, std::nullopt},
        ReadingCase{"TenRowsHigh", 10, QPoint(10, 0), "1234567", {95, 0}, 1234567},
        ReadingCase{"LeadingZeros", 30, QPoint(10, 5), "0012", {95, 5}, 12},
        ReadingCase{"ElevenDigits", 30, QPoint(10, 5), "11111111111", {76, 5}, std::nullopt},
        ReadingCase{"LargestValue", 30, QPoint(10, 5), "2147483647", {76, 5}, 2147483647},
        ReadingCase{"AboveLargestValue", 30, QPoint(10, 5), "2147483648", {76, 5}, std::nullopt},
        ReadingCase{"NoLabel", 30, std::nullopt, "1234567", {95, 5}, std::nullopt},
        ReadingCase{"NoDigits", 30, QPoint(10, 5), "", {95, 5}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

// Every digit match in the 70 x 10 region right of a label at (10, 5), by region column.
std::multimap<int, int> DigitsByColumn(const ImageProcessor& processor, const QImage& capture) {
  const cv::Mat region = AsMatrix(capture)(cv::Rect(75, 5, 70, 10));
  // A multimap, because two digits can match at one column and a map would drop the second. Equal
  // keys keep their order of insertion, so digits at one column stand in ascending order, which
  // the comparisons in the tests rely on.
  std::multimap<int, int> digitsByColumn;
  for (int digit = 0; digit < 10; ++digit) {
    const std::vector<cv::Point> matches =
        test::WaitFor(Access::LocateImage(region, Access::DigitMat(processor, digit)));
    for (const cv::Point& match : matches) digitsByColumn.emplace(match.x, digit);
  }
  return digitsByColumn;
}

TEST_F(ImageProcessorTest, FindsLabelAndDigitsWhereTheyWerePainted) {
  const QImage capture =
      CapturePainter(*_processor, 160, 30).Label(10, 5).Digits("1234567", 95, 5).Image();
  EXPECT_EQ(test::WaitFor(
                Access::LocateSingleImage(AsMatrix(capture), Access::ExperienceMat(*_processor))),
            cv::Point(10, 5));
  // Region columns are capture columns less 75, so the first digit at 95 is found at 20. The 1 is
  // 4 columns wide and the 2 is 6, each followed by an empty column: 20, 25, 32. Equality also
  // rules out extra matches.
  EXPECT_EQ(
      DigitsByColumn(*_processor, capture),
      (std::multimap<int, int>{{20, 1}, {25, 2}, {32, 3}, {39, 4}, {46, 5}, {53, 6}, {60, 7}}));
}

// A 3 overlaid with a 0 one row lower matches d0 and d8 at one column: neither digit is taken.
TEST_F(ImageProcessorTest, TwoTemplatesAtOneColumnGiveNone) {
  const QImage capture =
      CapturePainter(*_processor, 160, 30).Label(10, 5).Digit(3, 95, 5).Digit(0, 95, 6).Image();
  // Fatal, and checked first, because a capture in which no digit matched would give an empty
  // reading too and prove nothing about the clash.
  ASSERT_EQ(DigitsByColumn(*_processor, capture), (std::multimap<int, int>{{20, 0}, {20, 8}}));
  EXPECT_EQ(Read(capture), std::nullopt);
}

// Readings share only the templates: a second one started while the first waits for a search on
// a worker thread runs beside it, and each gives the number of its own capture.
TEST_F(ImageProcessorTest, OverlappingReadingsEachGiveTheirOwnNumber) {
  const QImage first =
      CapturePainter(*_processor, 160, 30).Label(10, 5).Digits("1234567", 95, 5).Image();
  // Label, row and number all differ from the first capture, so a mix-up between the readings
  // would show in the results.
  const QImage second =
      CapturePainter(*_processor, 160, 30).Label(3, 12).Digits("89", 88, 12).Image();
  // A QCoro task starts running when it is called, so both readings are under way before either is
  // waited for.
  QCoro::Task<std::optional<qint32>> firstReading = _processor->ExtractExperiencePointsAsync(first);
  QCoro::Task<std::optional<qint32>> secondReading =
      _processor->ExtractExperiencePointsAsync(second);
  // The second is awaited first, so it must not depend on the caller having collected the first. A
  // task that finishes in the meantime keeps its result until it is awaited.
  EXPECT_EQ(test::WaitFor(std::move(secondReading)), 89);
  EXPECT_EQ(test::WaitFor(std::move(firstReading)), 1234567);
}

}  // namespace
