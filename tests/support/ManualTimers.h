#pragma once

#include <QPointer>
#include <chrono>
#include <memory>
#include <vector>

#include "overlay/IntervalTimer.h"

namespace test {

// A timer that ticks only when the test says so.
class ManualTimer final : public IntervalTimer {
 public:
  ManualTimer(std::chrono::milliseconds interval, Qt::TimerType type)
      : _interval(interval), _type(type) {}

  void Start() override { _running = true; }
  void Stop() override { _running = false; }

  // One tick, as the real timer would give it: none while stopped.
  void Fire() {
    if (_running) emit Timeout();
  }

  std::chrono::milliseconds Interval() const { return _interval; }
  Qt::TimerType Type() const { return _type; }
  bool IsRunning() const { return _running; }

 private:
  const std::chrono::milliseconds _interval;
  const Qt::TimerType _type;
  bool _running = false;
};

// Hands out manual timers and keeps track of them; a timer that its owner destroyed reads null.
class ManualTimers {
 public:
  IntervalTimerFactory Factory() {
    return [this](std::chrono::milliseconds interval, Qt::TimerType type) {
      auto timer = std::make_unique<ManualTimer>(interval, type);
      _made.emplace_back(timer.get());
      return std::unique_ptr<IntervalTimer>(std::move(timer));
    };
  }

  size_t Count() const { return _made.size(); }
  ManualTimer* At(size_t index) const { return _made.at(index).data(); }
  ManualTimer* Last() const { return _made.empty() ? nullptr : _made.back().data(); }

 private:
  std::vector<QPointer<ManualTimer>> _made;
};

}  // namespace test
