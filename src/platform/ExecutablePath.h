#pragma once

#include <QString>

namespace platform {

// Full path of the running program's own executable; empty when the system cannot tell.
QString ExecutablePath();

// Stands the program in another folder while it lives, so that tests can give the launcher a
// temporary folder of its own: ExecutablePath() answers the given path instead. Not nestable.
class ExecutablePathOverride {
 public:
  explicit ExecutablePathOverride(const QString& executablePath);
  ~ExecutablePathOverride();
  ExecutablePathOverride(const ExecutablePathOverride&) = delete;
  ExecutablePathOverride& operator=(const ExecutablePathOverride&) = delete;
};

}  // namespace platform
