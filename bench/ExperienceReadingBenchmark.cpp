// One whole experience reading against the bare label match it cannot go below, side by side on
// the captures of a 1080-line and a 2160-line client window:
//   build/ExperienceReadingBenchmark
// The repetitions of the four benchmarks are interleaved, so that a change of the machine's load
// during the run weighs on all of them alike. Besides the wall time, each reports the processor
// time of the whole process (all threads) and the page faults per iteration: OpenCV allocates
// about 10 MB of scratch memory per label match, and whether the allocator hands it back to the
// system between matches (so that the next match faults it in again) varies from run to run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <ctime>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "support/WaitFor.h"
#include "unit/experience/CapturePainter.h"
#include "unit/experience/ImageProcessorTestAccess.h"

namespace {

long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// Measures one benchmark's processor time and page faults per iteration.
class CostCounters {
 public:
  explicit CostCounters(benchmark::State& state) : _state(state) {}
  ~CostCounters() {
    const double iterations = static_cast<double>(_state.iterations());
    _state.counters["CpuMs"] = 1000.0 * (std::clock() - _cpuStart) / CLOCKS_PER_SEC / iterations;
    _state.counters["PageFaults"] = (PageFaults() - _faultsStart) / iterations;
  }

 private:
  benchmark::State& _state;
  const std::clock_t _cpuStart = std::clock();
  const long _faultsStart = PageFaults();
};

// The panel strip of a client window: 160 pixels wide, 10 lines less than the window, with the
// label and a seven-digit number somewhere down the panel.
QImage Capture(const ImageProcessor& processor, int rows) {
  const int labelRow = rows / 3;
  return CapturePainter(processor, 160, rows)
      .Label(10, labelRow)
      .Digits("1234567", 95, labelRow)
      .Image();
}

// From capture to number, the hops to the worker threads and back through the event loop
// included.
void WholeReading(benchmark::State& state, int rows) {
  const ImageProcessor processor;
  const QImage capture = Capture(processor, rows);
  const CostCounters counters(state);
  for (auto _ : state) {
    const std::optional<qint32> experience =
        test::WaitFor(processor.ExtractExperiencePointsAsync(capture));
    if (experience != 1234567) state.SkipWithError("the capture was misread");
    benchmark::DoNotOptimize(experience);
  }
}

// OpenCV's own kernel for the label search over the same capture, on the calling thread.
void BareLabelMatch(benchmark::State& state, int rows) {
  const ImageProcessor processor;
  const QImage capture = Capture(processor, rows);
  const cv::Mat source(capture.height(), capture.width(), CV_8UC4,
                       const_cast<uchar*>(capture.constBits()), capture.bytesPerLine());
  const cv::Mat& label = ImageProcessorTestAccess::ExperienceMat(processor);
  const CostCounters counters(state);
  for (auto _ : state) {
    cv::Mat scores;
    cv::matchTemplate(source, label, scores, cv::TM_CCOEFF_NORMED);
    benchmark::DoNotOptimize(scores.data);
  }
}

void Register(const char* name, void (*benchmark)(benchmark::State&, int), int rows) {
  benchmark::RegisterBenchmark((name + std::to_string(rows) + "Rows").c_str(), benchmark, rows)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Repetitions(15)
      ->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  for (const int rows : {1070, 2150}) {
    Register("ExperienceReading", WholeReading, rows);
    Register("BareLabelMatch", BareLabelMatch, rows);
  }
  std::vector<char*> arguments(argv, argv + argc);
  char interleaved[] = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, interleaved);
  int argumentCount = static_cast<int>(arguments.size());
  benchmark::Initialize(&argumentCount, arguments.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
