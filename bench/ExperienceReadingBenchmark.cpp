// What an experience reading costs against the bare label match of a whole capture, by what
// changed since the last capture: nothing, a 40-row band around the number, or every row. The
// captures are the panel strips of an 825-line, a 1080-line and a 2160-line client window:
//   build/ExperienceReadingBenchmark [--benchmark_repetitions=N] [other Google Benchmark flags]
// The repetitions (15 unless given) are interleaved, so that a change of the machine's load during
// the run weighs on all benchmarks alike, and the ratios of the medians are printed at the end.
// Besides the wall time, each benchmark reports the processor time of the whole process (all
// threads) and the page faults per iteration.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QThreadPool>
#include <cstdio>
#include <ctime>
#include <functional>
#include <future>
#include <map>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "experience/ImageMatrix.h"
#include "support/WaitFor.h"
#include "unit/experience/CapturePainter.h"
#include "unit/experience/ImageProcessorTestAccess.h"

namespace {

constexpr int StripRows[] = {815, 1070, 2150};
constexpr qint32 Number = 1234567;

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

int LabelRow(int rows) { return rows / 3; }

// The panel strip of a client window: 160 pixels wide, 10 lines less than the window, with the
// label and a seven-digit number a third of the way down.
QImage Capture(const ImageProcessor& processor, int rows, qint32 number) {
  return CapturePainter(processor, 160, rows)
      .Label(10, LabelRow(rows))
      .Digits(QString::number(number), 95, LabelRow(rows))
      .Image();
}

enum class Change { Nothing, OneBand, Everywhere };

// The capture that follows the first one: the same pixels in a buffer of their own; the 40 rows
// around the number as they are once the number has risen; or that and one pixel changed in every
// row, off the label and the digits.
QImage NextCapture(const ImageProcessor& processor, const QImage& first, Change change) {
  QImage next = first.copy();
  const int rows = first.height();
  if (change == Change::Nothing) return next;
  const QImage risen = Capture(processor, rows, Number + 1);
  for (int row = LabelRow(rows) - 15; row < LabelRow(rows) + 25; ++row)
    std::copy_n(risen.constScanLine(row), risen.bytesPerLine(), next.scanLine(row));
  if (change == Change::Everywhere)
    for (int row = 0; row < rows; ++row) next.setPixel(159, row, qRgba(1, 1, 1, 255));
  return next;
}

// One whole reading, capture to number, the hops to the worker threads and back through the event
// loop included, alternating between two captures that differ as the change says.
void Reading(benchmark::State& state, int rows, Change change) {
  ImageProcessor processor;
  const QImage first = Capture(processor, rows, Number);
  const QImage second = NextCapture(processor, first, change);
  const qint32 secondNumber = change == Change::Nothing ? Number : Number + 1;
  // The label search's map and buffers exist once the first capture is read, as in a running game.
  test::WaitFor(processor.ExtractExperiencePointsAsync(first));
  const CostCounters counters(state);
  bool odd = false;
  for (auto _ : state) {
    odd = !odd;
    const std::optional<qint32> experience =
        test::WaitFor(processor.ExtractExperiencePointsAsync(odd ? second : first));
    if (experience != (odd ? secondNumber : Number)) state.SkipWithError("the capture was misread");
    benchmark::DoNotOptimize(experience);
  }
}

// Runs the work on a thread of the global pool and waits for it. QFuture::waitForFinished would
// take a job that no pool thread has started yet and run it on the waiting thread itself.
void RunOnPoolThread(const std::function<void()>& work) {
  std::promise<void> done;
  QThreadPool::globalInstance()->start([&] {
    work();
    done.set_value();
  });
  done.get_future().wait();
}

// OpenCV's own label match over the whole capture, on a thread of the pool as the reading's
// matching runs: the main thread's allocator arena makes the same match slower there.
void BareLabelMatch(benchmark::State& state, int rows) {
  const ImageProcessor processor;
  const QImage capture = Capture(processor, rows, Number);
  const cv::Mat source = AsMatrix(capture);
  const cv::Mat& label = ImageProcessorTestAccess::ExperienceMat(processor);
  const CostCounters counters(state);
  for (auto _ : state) {
    RunOnPoolThread([&] {
      cv::Mat scores;
      cv::matchTemplate(source, label, scores, cv::TM_CCOEFF_NORMED);
      benchmark::DoNotOptimize(scores.data);
    });
  }
}

std::string Name(const char* what, int rows) { return what + std::to_string(rows) + "Rows"; }

const std::map<Change, const char*> ChangeNames = {{Change::Nothing, "ReadingUnchanged"},
                                                   {Change::OneBand, "ReadingOneBand"},
                                                   {Change::Everywhere, "ReadingEverywhere"}};

void Register(const std::string& name, auto benchmark) {
  benchmark::RegisterBenchmark(name.c_str(), benchmark)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->ReportAggregatesOnly(true);
}

// The console's table, and at the end each reading's median against the bare match's of the same
// strip, in wall time and in processor time.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median)) continue;
      const auto cpu = run.counters.find("CpuMs");
      _figures[run.run_name.function_name] = {run.GetAdjustedRealTime(),
                                              cpu == run.counters.end() ? 0.0 : cpu->second.value};
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-26s %12s %12s   (medians against BareLabelMatch of the same strip)\n",
                "reading", "wall ratio", "cpu ratio");
    for (const int rows : StripRows) {
      const auto bare = _figures.find(Name("BareLabelMatch", rows));
      if (bare == _figures.end()) continue;
      for (const auto& [change, name] : ChangeNames) {
        const auto reading = _figures.find(Name(name, rows));
        if (reading == _figures.end()) continue;
        std::printf("%-26s %12.3f %12.3f\n", reading->first.c_str(),
                    reading->second.wall / bare->second.wall,
                    reading->second.cpu / bare->second.cpu);
      }
    }
  }

 private:
  struct Figures {
    double wall;
    double cpu;
  };
  std::map<std::string, Figures> _figures;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  for (const int rows : StripRows) {
    for (const auto& [change, name] : ChangeNames)
      Register(Name(name, rows),
               [rows, change = change](benchmark::State& state) { Reading(state, rows, change); });
    Register(Name("BareLabelMatch", rows),
             [rows](benchmark::State& state) { BareLabelMatch(state, rows); });
  }
  // Defaults first, so that the same flags given on the command line win.
  std::vector<char*> arguments(argv, argv + argc);
  char interleaved[] = "--benchmark_enable_random_interleaving=true";
  char repetitions[] = "--benchmark_repetitions=15";
  arguments.insert(arguments.begin() + 1, {interleaved, repetitions});
  int argumentCount = static_cast<int>(arguments.size());
  benchmark::Initialize(&argumentCount, arguments.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
