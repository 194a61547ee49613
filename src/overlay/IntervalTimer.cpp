/*
 * Puts a QTimer behind the IntervalTimer interface, so callers own and drive it through the base
 * type alone.
 */
#include "overlay/IntervalTimer.h"

#include <QTimer>

namespace {

class QtIntervalTimer final : public IntervalTimer {
 public:
  QtIntervalTimer(std::chrono::milliseconds interval, Qt::TimerType type) {
    _timer.setInterval(interval);
    _timer.setTimerType(type);
    // Signal to signal: each QTimer timeout is passed on as Timeout, with no slot between.
    connect(&_timer, &QTimer::timeout, this, &IntervalTimer::Timeout);
  }

  void Start() override { _timer.start(); }
  void Stop() override { _timer.stop(); }

 private:
  QTimer _timer;
};

}  // namespace

std::unique_ptr<IntervalTimer> MakeQtIntervalTimer(std::chrono::milliseconds interval,
                                                   Qt::TimerType type) {
  return std::make_unique<QtIntervalTimer>(interval, type);
}
