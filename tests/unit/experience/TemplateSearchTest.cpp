// The template search on small one-channel matrices whose scores are easy to follow.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QThread>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "support/WaitFor.h"
#include "unit/experience/ImageProcessorTestAccess.h"

namespace {

using Search = ImageProcessorTestAccess;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

cv::Mat Diagonal() { return (cv::Mat_<uchar>(2, 2) << 200, 0, 0, 200); }

// Three exact copies of Diagonal, each scoring exactly 1: one in the upper row on the right, two
// in a lower row.
cv::Mat ThreeCopies() {
  // 5 rows by 9 columns give a score map of 4 rows by 8 columns for a 2 x 2 probe.
  cv::Mat source(5, 9, CV_8UC1, cv::Scalar(0));
  for (const cv::Point at : {cv::Point(5, 1), cv::Point(1, 3), cv::Point(5, 3)}) {
    // source(...) is a view, so copying a block of the same size and type into it writes to source
    // itself.
    Diagonal().copyTo(source(cv::Rect(at, cv::Size(2, 2))));
  }
  return source;
}

// A peak whose shifted placements still score about 0.18 on every side.
cv::Mat Peak() { return (cv::Mat_<uchar>(3, 3) << 0, 100, 0, 100, 255, 100, 0, 100, 0); }

cv::Mat PeakAt(cv::Size size, cv::Point at) {
  cv::Mat source(size, CV_8UC1, cv::Scalar(0));
  Peak().copyTo(source(cv::Rect(at, cv::Size(3, 3))));
  return source;
}

ImageLocationOptions Options(std::optional<qint32> limit, double threshold = 0.65) {
  ImageLocationOptions options;
  options.MatchLimit = limit;
  options.MatchTreshold = threshold;
  return options;
}

std::vector<cv::Point> Locate(const cv::Mat& source, const cv::Mat& probe,
                              std::optional<ImageLocationOptions> options = {}) {
  return test::WaitFor(Search::LocateImage(source, probe, options));
}

TEST(ImageLocationOptions, DefaultsToNoLimitAndThreshold065) {
  const ImageLocationOptions options;
  EXPECT_FALSE(options.MatchLimit.has_value());
  EXPECT_EQ(options.MatchTreshold, 0.65);
}

// Source is a function, so the matrix is made when the case runs and not while the parameters are
// registered.
struct SearchCase {
  const char* Name;
  cv::Mat (*Source)();
  std::optional<ImageLocationOptions> Options;
  std::vector<cv::Point> Expected;
};

class TemplateSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(TemplateSearch, FindsTheExpectedMatchesInOrder) {
  EXPECT_EQ(Locate(GetParam().Source(), Diagonal(), GetParam().Options), GetParam().Expected);
}

// A match must score above the threshold: an exact copy scores 1, which fails at 1.0 and passes at
// the next smaller double. Equal scores come row by row, so (5, 1) precedes (1, 3) although it
// lies further right, and a limit of 1 keeps it. Zero and negative limits give no match, unlike an
// empty limit, which sets none.
INSTANTIATE_TEST_SUITE_P(
    SmallMatrices, TemplateSearch,
    testing::Values(SearchCase{"OneCellMap", Diagonal, {}, {{0, 0}}},
                    SearchCase{"ScoreEqualToThresholdIsRefused", Diagonal, Options({}, 1.0), {}},
                    SearchCase{"ScoreJustAboveThreshold",
                               Diagonal,
                               Options({}, std::nextafter(1.0, 0.0)),
                               {{0, 0}}},
                    SearchCase{"TiesInRowOrder", ThreeCopies, {}, {{5, 1}, {1, 3}, {5, 3}}},
                    SearchCase{"LimitOne", ThreeCopies, Options(1), {{5, 1}}},
                    SearchCase{"LimitZero", ThreeCopies, Options(0), {}},
                    SearchCase{"NegativeLimit", ThreeCopies, Options(-1), {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Gives the score map straight from OpenCV, before threshold, limit or suppression, to confirm
// what the search cases rest on.
cv::Mat Scores(const cv::Mat& source, const cv::Mat& probe) {
  cv::Mat scores;
  cv::matchTemplate(source, probe, scores, cv::TM_CCOEFF_NORMED);
  return scores;
}

// The threshold and tie cases above rest on exact copies scoring exactly 1.
TEST(TemplateSearch, ExactCopiesScoreExactlyOne) {
  EXPECT_EQ(Scores(Diagonal(), Diagonal()).at<float>(0, 0), 1.0f);
  const cv::Mat scores = Scores(ThreeCopies(), Diagonal());
  EXPECT_EQ(scores.at<float>(1, 5), 1.0f);
  EXPECT_EQ(scores.at<float>(3, 1), 1.0f);
  EXPECT_EQ(scores.at<float>(3, 5), 1.0f);
}

// The cells right of and below the peak score as high as those left of and above it, but only
// the latter survive the peak's suppression.
TEST(TemplateSearch, SuppressionReachesOnlyRightAndDown) {
  const cv::Mat source = PeakAt({8, 8}, {3, 2});
  const cv::Mat scores = Scores(source, Peak());
  // at takes the row first, while cv::Point takes the column first. Both cells pass the 0.15
  // threshold by themselves, so their absence from the matches comes from suppression.
  ASSERT_GT(scores.at<float>(2, 4), 0.15f);  // right of the peak
  ASSERT_GT(scores.at<float>(3, 3), 0.15f);  // below it

  const std::vector<cv::Point> matches = Locate(source, Peak(), Options({}, 0.15));
  ASSERT_FALSE(matches.empty());
  EXPECT_EQ(matches.front(), cv::Point(3, 2));
  // The cells above and left of the peak score alike, so their order is left open; the peak itself
  // must come first.
  EXPECT_THAT(matches, UnorderedElementsAre(cv::Point(3, 2), cv::Point(3, 1), cv::Point(2, 2)));
}

// A 3 x 3 probe in a 7 x 7 source gives 5 x 5 scores, so suppressing to the right of and below (4,
// 4) would leave the map. The cells above and to the left still match.
TEST(TemplateSearch, SuppressionIsClippedAtTheEdges) {
  // The peak sits on the last cell of the 5 x 5 result map.
  const std::vector<cv::Point> matches = Locate(PeakAt({7, 7}, {4, 4}), Peak(), Options({}, 0.15));
  ASSERT_FALSE(matches.empty());
  EXPECT_EQ(matches.front(), cv::Point(4, 4));
  EXPECT_THAT(matches, UnorderedElementsAre(cv::Point(4, 4), cv::Point(4, 3), cv::Point(3, 4)));
}

struct SingleCase {
  const char* Name;
  cv::Mat (*Source)();
  std::optional<ImageLocationOptions> Options;
  std::optional<cv::Point> Expected;
};

// Diagonal with a weaker second stroke: scores about 0.80.
cv::Mat WeakDiagonal() { return (cv::Mat_<uchar>(2, 2) << 200, 0, 0, 60); }

class SingleSearch : public testing::TestWithParam<SingleCase> {};

TEST_P(SingleSearch, TakesTheBestMatchAtTheCallersThreshold) {
  EXPECT_EQ(
      test::WaitFor(Search::LocateSingleImage(GetParam().Source(), Diagonal(), GetParam().Options)),
      GetParam().Expected);
}

// The caller's limit of 5 gives way to a single match, while the threshold stays in force: the
// weak copy's 0.80 fails at 0.9 and passes at the default 0.65.
INSTANTIATE_TEST_SUITE_P(
    SmallMatrices, SingleSearch,
    testing::Values(SingleCase{"LimitOverridden", ThreeCopies, Options(5, 0.9), cv::Point(5, 1)},
                    SingleCase{"ThresholdKept", WeakDiagonal, Options(5, 0.9), std::nullopt},
                    SingleCase{"DefaultThreshold", WeakDiagonal, {}, cv::Point(0, 0)},
                    SingleCase{"NoMatch", ThreeCopies, Options(5, 1.0), std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

struct FailingCase {
  const char* Name;
  cv::Mat Source;
  cv::Mat Probe;
};

class FailingSearch : public testing::TestWithParam<FailingCase> {};

// The exception must come out of the awaited task, for either function. In ProbeHigherButNotWider
// the probe has 8 rows against 5 but 3 columns against 10, so neither matrix fits inside the
// other.
TEST_P(FailingSearch, DeliversOpenCvsErrorToTheCaller) {
  EXPECT_THROW(Locate(GetParam().Source, GetParam().Probe), cv::Exception);
  EXPECT_THROW(test::WaitFor(Search::LocateSingleImage(GetParam().Source, GetParam().Probe)),
               cv::Exception);
}

INSTANTIATE_TEST_SUITE_P(
    Matrices, FailingSearch,
    testing::Values(FailingCase{"ProbeHigherButNotWider", cv::Mat(5, 10, CV_8UC1, cv::Scalar(0)),
                                cv::Mat(8, 3, CV_8UC1, cv::Scalar(0))},
                    FailingCase{"DepthsDiffer", cv::Mat(5, 10, CV_8UC1, cv::Scalar(0)),
                                cv::Mat(2, 2, CV_32FC1, cv::Scalar(0))},
                    FailingCase{"ChannelCountsDiffer", cv::Mat(5, 10, CV_8UC1, cv::Scalar(0)),
                                cv::Mat(2, 2, CV_8UC4, cv::Scalar(0))}),
    [](const auto& info) { return std::string(info.param.Name); });

struct Threads {
  QThread* BeforeSearch;
  QThread* AfterSearch;
};

// Takes the matrices by value, so the coroutine frame keeps its own handles while suspended. The
// search starts at the call, and the thread is noted again once co_await has resumed.
QCoro::Task<Threads> SearchNotingThreads(cv::Mat source, cv::Mat probe) {
  QThread* before = QThread::currentThread();
  const QCoro::Task<std::vector<cv::Point>> search = Search::LocateImage(source, probe);
  co_await search;
  co_return Threads{before, QThread::currentThread()};
}

TEST(TemplateSearch, CallerResumesOnItsOwnThread) {
  // A search large enough that the matching is still running when the caller starts waiting.
  cv::Mat source(1000, 1000, CV_8UC1);
  cv::randu(source, 0, 256);
  const cv::Mat probe = source(cv::Rect(400, 300, 60, 60)).clone();

  QThread caller;
  caller.start();
  QObject onCaller;
  // invokeMethod runs the lambda on the thread that its context object belongs to, hence the move.
  onCaller.moveToThread(&caller);
  Threads seen{};
  // The blocking connection holds the test's thread until the lambda is done, so the locals
  // captured by reference stay alive and seen is complete afterwards.
  QMetaObject::invokeMethod(
      &onCaller, [&] { seen = test::WaitFor(SearchNotingThreads(source, probe)); },
      Qt::BlockingQueuedConnection);
  // A QThread must have finished before it is destroyed, so its event loop is ended and waited
  // for.
  caller.quit();
  caller.wait();

  EXPECT_EQ(seen.BeforeSearch, &caller);
  EXPECT_EQ(seen.AfterSearch, &caller);
}

}  // namespace
