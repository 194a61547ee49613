// Load of the running overlay over the stand-in game client, measured in this process as the
// launcher would run it: CPU time per second of wall time, the longest stall of the UI thread and
// the growth of resident memory. Not a Google Benchmark: the figures are whole-minute averages.
//
//   OverlayLoadBench [--seconds N] [--other-foreground] [--screenshot FILE] [--client-size WxH]
//
// With --other-foreground another window (the stand-in cam player) holds the foreground, so the
// overlay is minimised and no reading is taken. The CPU figure is also given as a ratio to one bare
// label match of the client's strip per second, measured in the same run on a thread of its own.
// Run under scripts/with-display.
#include <sys/resource.h>

#include <unistd.h>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <opencv2/imgproc.hpp>
#include <thread>

#include "clients/ClientWindow.h"
#include "clients/WinApi.h"
#include "experience/ImageMatrix.h"
#include "experience/ImageProcessor.h"
#include "platform/DesktopWindows.h"
#include "support/DesktopInput.h"
#include "support/RunningGameClient.h"
#include "support/StandIns.h"
#include "ui/GameClientOverlayWindow.h"
#include "unit/experience/ImageProcessorTestAccess.h"

namespace {

using namespace std::chrono_literals;

double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long ResidentKilobytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return -1;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// The longest time by which a 5 ms probe timer on the UI thread came late: the longest stretch in
// which the thread did not get back to its event loop. The probe runs only in its own phase, so
// that its wake-ups do not count in the CPU figure.
// Runs the event loop as the launcher does: QTest::qWait would poll it every 10 ms and count its
// own wake-ups in the figures.
void RunEventLoop(std::chrono::milliseconds duration) {
  QEventLoop loop;
  QTimer::singleShot(duration, &loop, &QEventLoop::quit);
  loop.exec();
}

double LongestStallMilliseconds(std::chrono::seconds duration) {
  constexpr qint64 ProbeNanoseconds = 5'000'000;
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0, longest = 0;
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  probe.setInterval(std::chrono::nanoseconds(ProbeNanoseconds) / 1ms);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last - ProbeNanoseconds);
    last = now;
  });
  last = clock.nsecsElapsed();
  probe.start();
  RunEventLoop(duration);
  return static_cast<double>(longest) / 1e6;
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The yardstick: OpenCV's bare label match of the strip once a second, on a thread of its own (not
// the UI thread, whose allocator arena makes the match slower), as the reading's matching runs on
// pool threads. Its whole processor time, wake-ups included, is known, so that it can be taken out
// of the process's figure.
class BareMatchOncePerSecond {
 public:
  explicit BareMatchOncePerSecond(const QImage& strip)
      : _strip(strip), _thread([this] { Run(); }) {}
  ~BareMatchOncePerSecond() { Stop(); }

  void Stop() {
    {
      std::lock_guard lock(_mutex);
      _stopping = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
  }
  // Once stopped: the thread's processor time, and one match's.
  double ThreadCpuSeconds() const { return _threadCpu; }
  double MatchCpuSeconds() const { return _matches ? _matchCpu / _matches : 0; }
  int Matches() const { return _matches; }

 private:
  void Run() {
    const double threadStart = ::ThreadCpuSeconds();
    const ImageProcessor processor;
    const cv::Mat& label = ImageProcessorTestAccess::ExperienceMat(processor);
    const cv::Mat source = AsMatrix(_strip);
    std::unique_lock lock(_mutex);
    while (!_wake.wait_for(lock, std::chrono::seconds(1), [this] { return _stopping; })) {
      const double start = ::ThreadCpuSeconds();
      cv::Mat scores;
      cv::matchTemplate(source, label, scores, cv::TM_CCOEFF_NORMED);
      _matchCpu += ::ThreadCpuSeconds() - start;
      ++_matches;
    }
    _threadCpu = ::ThreadCpuSeconds() - threadStart;
  }

  const QImage _strip;
  std::mutex _mutex;
  std::condition_variable _wake;
  bool _stopping = false;
  double _matchCpu = 0;
  // Read once the thread has ended.
  int _matches = 0;
  double _threadCpu = 0;
  std::thread _thread;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The version the launcher's own application object carries, for the overlay's version label.
  app.setApplicationVersion(QStringLiteral(QUORVANE_VERSION));
  QCommandLineParser parser;
  const QCommandLineOption secondsOption(QStringLiteral("seconds"), "length of the CPU phase",
                                         QStringLiteral("N"), QStringLiteral("60"));
  const QCommandLineOption otherOption(QStringLiteral("other-foreground"),
                                       "another window holds the foreground");
  const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                            "save the screen under the overlay", "FILE");
  const QCommandLineOption clientSizeOption(QStringLiteral("client-size"),
                                            "inside size of the stand-in's window", "WIDTHxHEIGHT",
                                            QStringLiteral("1280x800"));
  parser.addOptions({secondsOption, otherOption, screenshotOption, clientSizeOption});
  parser.process(app);
  const std::chrono::seconds seconds(parser.value(secondsOption).toInt());

  // The overlay's transparency needs a compositing manager to be seen.
  QProcess compositor;
  if (parser.isSet(screenshotOption)) {
    compositor.start(QStringLiteral("xcompmgr"), {});
    compositor.waitForStarted();
  }

  test::RunningGameClient client({{"STANDIN_WINDOW_SIZE", parser.value(clientSizeOption)}});
  // The launcher opens the client maximised; the scene measured is the client at the given size.
  test::Unmaximise(client.Window().Handle());
  GameClientOverlayWindow overlay;
  overlay.show();
  client.BringToForeground();
  QTest::qWait(1500);
  overlay.findChild<QPushButton*>(QStringLiteral("ToggleCounterButton"))->click();
  // The strip that the overlay reads, while the client is still in the foreground.
  const QImage strip = client.Window().CaptureRightPanel().value_or(QImage());
  if (strip.isNull()) {
    std::fprintf(stderr, "the client's strip could not be captured\n");
    return 1;
  }

  QProcess other;
  if (parser.isSet(otherOption)) {
    other.start(test::StandInCamPlayerPath(), {});
    other.waitForStarted();
    WindowHandle otherWindow = 0;
    (void)QTest::qWaitFor(
        [&] { return (otherWindow = platform::FindMainWindow(other.processId())) != 0; }, 10000);
    WinApi::SetForegroundWindow(otherWindow);
  }
  // Let the first readings, the first pings and the heap settle before measuring.
  QTest::qWait(10000);

  if (parser.isSet(screenshotOption)) {
    const QRect area = client.Window().GetRect();
    QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(parser.value(screenshotOption));
  }

  const long residentBefore = ResidentKilobytes();
  const double selfBefore = CpuSeconds(RUSAGE_SELF);
  const double childrenBefore = CpuSeconds(RUSAGE_CHILDREN);
  // Resident memory once a minute, to tell the heap settling in from a steady growth.
  QList<long> residentPerMinute;
  QTimer minute;
  minute.setInterval(std::chrono::minutes(1));
  QObject::connect(&minute, &QTimer::timeout, [&] { residentPerMinute << ResidentKilobytes(); });
  minute.start();
  QElapsedTimer wall;
  wall.start();
  BareMatchOncePerSecond bareMatch(strip);
  RunEventLoop(seconds);
  bareMatch.Stop();
  minute.stop();
  const double wallSeconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
  const double launcherSeconds =
      CpuSeconds(RUSAGE_SELF) - selfBefore - bareMatch.ThreadCpuSeconds();
  const double selfShare = launcherSeconds / wallSeconds * 100;
  const double childrenShare = (CpuSeconds(RUSAGE_CHILDREN) - childrenBefore) / wallSeconds * 100;
  const long residentAfter = ResidentKilobytes();
  const double stall = LongestStallMilliseconds(30s);

  std::printf(
      "wall %.1f s, CPU %.2f %% of one core (ping processes %.2f %%), longest UI stall "
      "%.1f ms, resident %ld kB -> %ld kB (%+ld kB)\n",
      wallSeconds, selfShare, childrenShare, stall, residentBefore, residentAfter,
      residentAfter - residentBefore);
  std::printf(
      "launcher CPU per second / one bare match of the %d x %d strip per second (%.2f ms, %d "
      "matches): %.3f\n",
      strip.width(), strip.height(), bareMatch.MatchCpuSeconds() * 1e3, bareMatch.Matches(),
      launcherSeconds / wallSeconds / bareMatch.MatchCpuSeconds());
  if (!residentPerMinute.isEmpty()) {
    std::printf("resident each minute (kB):");
    for (const long kilobytes : residentPerMinute) std::printf(" %ld", kilobytes);
    std::printf("\n");
  }
  for (QProcess* helper : {&other, &compositor}) {
    if (helper->state() == QProcess::NotRunning) continue;
    helper->kill();
    helper->waitForFinished();
  }
  return 0;
}
