#pragma once

#include <mutex>
#include <optional>

// The one exit of the process: the first request fixes the exit code, later requests change
// nothing. Safe to request from any thread.
class ExitRequest {
 public:
  // Returns true for the request that fixed the code, false for every later one.
  bool Request(int exitCode);
  std::optional<int> Code() const;

 private:
  mutable std::mutex _mutex;
  std::optional<int> _exitCode;
};
