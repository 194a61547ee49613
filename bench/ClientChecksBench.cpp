// The client checks that run on the user-interface thread at the launcher's start and before every
// client start: the scan of every process for the client's name, and the product version read of
// the client executable. Run: build/ClientChecksBench
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "platform/PeVersionResource.h"
#include "platform/Processes.h"
#include "platform/ProductVersion.h"
#include "support/Files.h"
#include "support/PeImages.h"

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

// A field of /proc/self/status in KiB.
double StatusKiB(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(qstrlen(field) + 1).trimmed().split(' ')[0].toDouble();
  return -1;
}

// The version check of a 100 MB client executable whose resources come last, from the file as the
// launcher reads it (the file is in the page cache after the first run). ExtraPeakKiB is the peak
// of resident memory during the runs above what the process held before them.
void ProductVersionOfA100MegabyteExecutable(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("DravikOssel.exe"));
  test::LargeExecutable(test::PeFixture(QStringLiteral("product-1.0.exe")), quint64{100} << 20)
      .WriteTo(path);
  // Writing 5 resets the peak (VmHWM) to the resident memory of now.
  QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
  if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1) {
    state.SkipWithError("cannot reset the peak of resident memory");
    return;
  }
  clearRefs.close();
  const double before = StatusKiB("VmRSS:");
  for (auto _ : state) benchmark::DoNotOptimize(platform::ProductVersion(path));
  state.counters["ExtraPeakKiB"] = StatusKiB("VmHWM:") - before;
}
BENCHMARK(ProductVersionOfA100MegabyteExecutable)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
