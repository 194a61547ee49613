#pragma once

#include <QByteArray>

namespace test {

// Sets TZ for the lifetime of the object and restores the previous value after it.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  bool _wasSet;
  QByteArray _previous;
};

}  // namespace test
