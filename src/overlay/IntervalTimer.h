#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

// A repeating timer on the thread that makes it. The countdown and the ping meter take a factory of
// these rather than a QTimer, so that tests can step their ticks one at a time instead of waiting
// for real seconds.
class IntervalTimer : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Starts (or restarts) the timer; the first Timeout comes one interval later.
  virtual void Start() = 0;
  virtual void Stop() = 0;

 signals:
  void Timeout();
};

// Makes a stopped timer with the given interval. Qt has no timer priorities, only timer types that
// trade accuracy for fewer wake-ups; the overlay's "Background" timers are Qt::CoarseTimer (the
// loosest type that still never drifts a whole second early) and the countdown's "Normal" one is
// Qt::PreciseTimer.
using IntervalTimerFactory =
    std::function<std::unique_ptr<IntervalTimer>(std::chrono::milliseconds, Qt::TimerType)>;

// The factory of real timers, on QTimer.
std::unique_ptr<IntervalTimer> MakeQtIntervalTimer(std::chrono::milliseconds interval,
                                                   Qt::TimerType type);
