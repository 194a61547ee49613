#include "validation/LauncherValidator.h"

#include "platform/Processes.h"
#include "validation/ValidationException.h"

namespace {

const QString AlreadyRunningMessage =
    QStringLiteral("Another Quorvane Launcher instance is already running.");

}  // namespace

void LauncherValidator::ValidateLauncherNotRunning() {
  // The calling launcher is one of the processes found.
  if (platform::FindProcessesByName(platform::CurrentProcessName()).size() >= 2)
    throw ValidationException(AlreadyRunningMessage);
}
