// The client checks that run on the user-interface thread at the launcher's start and before every
// client start: the scan of every process for the client's name, and the product version read of
// the client executable. Run: build/ClientChecksBench
#include <benchmark/benchmark.h>

#include <QByteArray>

#include "platform/PeVersionResource.h"
#include "platform/Processes.h"
#include "support/Files.h"

namespace {

void FindClientProcesses(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(platform::FindProcessesByName(QStringLiteral("DravikOssel")));
}
BENCHMARK(FindClientProcesses)->Unit(benchmark::kMicrosecond);

void ReadProductVersion(benchmark::State& state) {
  const QByteArray image = test::ReadBytes(test::FixturePath(QStringLiteral("pe/product-1.0.exe")));
  for (auto _ : state) benchmark::DoNotOptimize(platform::ReadPeProductVersion(image));
}
BENCHMARK(ReadProductVersion)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
