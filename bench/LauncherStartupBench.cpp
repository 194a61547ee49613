// How fast the launcher is ready for the player, and how much memory it takes: the time from
// starting QuorvaneLauncher in a client folder to its profile list window being mapped on the X
// display, and the launcher's peak resident memory (VmHWM) once the window is up and after it has
// idled for two seconds. Run it on a display: scripts/with-display build/LauncherStartupBench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QThread>
#include <algorithm>

#include "support/EndToEnd.h"

using namespace e2e;
using namespace std::chrono;

namespace {

const QString Launcher = QString::fromLatin1(ClientFolder::LauncherName);
const QString ListWindowTitle = QStringLiteral("Quorvane Launcher");
constexpr QPoint QuitButton(344, 16);

// The launcher's own process: in a sandbox namespace the started process is nsenter, whose one
// child is the launcher.
qint64 LauncherPid(const QProcess& started) {
  const qint64 pid = started.processId();
  QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
  if (started.program() == QStringLiteral("nsenter") && children.open(QIODevice::ReadOnly))
    return children.readAll().trimmed().toLongLong();
  return pid;
}

double PeakResidentMegabytes(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
  }
  return 0;
}

void StartToProfileListWindow(benchmark::State& state) {
  double peakAtWindow = 0, peakAfterIdle = 0;
  for (auto _ : state) {
    const ClientFolder folder;
    ProcessSandbox sandbox;
    const auto start = steady_clock::now();
    QProcess& launcher = sandbox.Start(folder.LauncherPath(), {}, folder.Path());
    std::optional<DesktopWindow> window;
    while (!(window = DesktopWindow::Find(Launcher, ListWindowTitle)) &&
           steady_clock::now() - start < 20s) {
    }
    const auto shown = steady_clock::now();
    if (!window) {
      state.SkipWithError("the profile list window did not appear");
      break;
    }
    state.SetIterationTime(duration<double>(shown - start).count());

    const qint64 pid = LauncherPid(launcher);
    peakAtWindow = std::max(peakAtWindow, PeakResidentMegabytes(pid));
    QThread::sleep(2);
    peakAfterIdle = std::max(peakAfterIdle, PeakResidentMegabytes(pid));
    window->Click(QuitButton);
    launcher.waitForFinished(10000);
  }
  state.counters["peak_MB_at_window"] = peakAtWindow;
  state.counters["peak_MB_after_idle"] = peakAfterIdle;
}

BENCHMARK(StartToProfileListWindow)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
