#pragma once

// The launcher's single-instance check.
class LauncherValidator {
 public:
  // Throws ValidationException when another process runs under the launcher's own process name,
  // for any user. It counts the processes at this moment and leaves no mark behind, so two
  // launchers started at the same instant may both refuse to start.
  static void ValidateLauncherNotRunning();
};
