// The screen copy behind every experience reading: the client's panel strip, 160 pixels wide and
// as high as the client's window less 10. Run on a display: scripts/with-display
// build/ScreenCaptureBench
#include <benchmark/benchmark.h>

#include <QRect>

#include "platform/ScreenCapture.h"

namespace {

void CaptureStrip(benchmark::State& state) {
  const QRect strip(1000, 0, 160, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(platform::CaptureScreen(strip));
}
// The strips of windows 800, 1080 and 1600 pixels high.
BENCHMARK(CaptureStrip)->Arg(790)->Arg(1070)->Arg(1590)->Unit(benchmark::kMicrosecond);

void CaptureStripPartlyOffTheScreen(benchmark::State& state) {
  const QRect strip(-80, -500, 160, 1070);
  for (auto _ : state) benchmark::DoNotOptimize(platform::CaptureScreen(strip));
}
BENCHMARK(CaptureStripPartlyOffTheScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
