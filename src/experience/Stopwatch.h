#pragma once

#include <chrono>
#include <functional>

// Measures elapsed time on a monotonic clock, so that changes of the wall clock do not matter.
class Stopwatch {
 public:
  using MonotonicClock = std::function<std::chrono::nanoseconds()>;

  // Made stopped, with no elapsed time.
  explicit Stopwatch(MonotonicClock monotonicNow) : _monotonicNow(std::move(monotonicNow)) {}

  bool IsRunning() const { return _isRunning; }
  // Sets the elapsed time to zero and starts.
  void Restart() {
    _startedAt = _monotonicNow();
    _isRunning = true;
  }
  // Keeps the elapsed time.
  void Stop() {
    _elapsedWhenStopped = Elapsed();
    _isRunning = false;
  }
  std::chrono::nanoseconds Elapsed() const {
    return _isRunning ? _monotonicNow() - _startedAt : _elapsedWhenStopped;
  }

 private:
  MonotonicClock _monotonicNow;
  bool _isRunning = false;
  std::chrono::nanoseconds _startedAt{0};
  std::chrono::nanoseconds _elapsedWhenStopped{0};
};
