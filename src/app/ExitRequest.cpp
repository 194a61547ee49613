/*
 * Keeps the first exit code; one lock spans test and assignment against races.
 */
#include "app/ExitRequest.h"

bool ExitRequest::Request(int exitCode) {
  const std::lock_guard lock(_mutex);
  if (_exitCode) return false;
  _exitCode = exitCode;
  return true;
}

std::optional<int> ExitRequest::Code() const {
  const std::lock_guard lock(_mutex);
  return _exitCode;
}
