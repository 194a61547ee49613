#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

#include "overlay/IntervalTimer.h"

enum class CustomTimerState : qint32 {
  Ready = 0,      // no countdown: after construction and after a reset
  Countdown = 1,  // counting down, one second a tick
  End = 2,        // reached zero; the timer is stopped until a reset
};

// The overlay's countdown. It counts ticks, not clock time: every tick takes exactly one second
// off, however late it comes, and a missed tick is never made up for.
//
// The overlay window drives it: Start(text) from its toggle while State() is Ready, Reset() from
// the toggle otherwise, and shows TimeString() and TargetSeconds() - CurrentInterval() on every
// Tick. A text that is not three whole numbers with a total of at least one second starts nothing:
// the countdown stays Ready, so the caller checks State() after Start before showing a running
// countdown.
class CustomTimer : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds TickInterval{1000};

  explicit CustomTimer(QObject* parent = nullptr);
  // For tests: the countdown's timers come from `makeTimer`, one for each start.
  explicit CustomTimer(IntervalTimerFactory makeTimer, QObject* parent = nullptr);
  ~CustomTimer() override;

  CustomTimerState State() const { return _state; }
  qint32 TargetSeconds() const { return _targetSeconds; }
  std::chrono::seconds CurrentInterval() const { return _currentInterval; }
  // The time left as hh:mm:ss; the hours are not wrapped at 24 and take three digits from 100 on.
  QString TimeString() const;

  // Starts a countdown of "hh:mm:ss" (the first three ':'-separated fields, none range-checked, so
  // 00:00:90 counts 90 seconds) with a new timer whose first tick comes one second later.
  void Start(const QString& input);
  // Stops the timer; back to Ready with nothing to count. Emits no Tick.
  void Reset();

 signals:
  // After every tick of a countdown, the last one included (then State() is already End).
  void Tick(QObject* sender);

 private:
  void OnTimerTimeout();

  IntervalTimerFactory _makeTimer;
  std::unique_ptr<IntervalTimer> _timer;
  CustomTimerState _state = CustomTimerState::Ready;
  qint32 _targetSeconds = 0;
  std::chrono::seconds _currentInterval{0};
};
