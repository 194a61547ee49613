/*
 * Answers the program's path from the kernel's /proc/self/exe link unless an override is set. One
 * mutex guards the override, so threads may ask while it is set or cleared.
 */
#include <QFile>
#include <QMutex>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/ExecutablePath.h"

namespace platform {

namespace {

QMutex overrideMutex;
std::optional<QString> overridePath;

}  // namespace

QString ExecutablePath() {
  {
    const QMutexLocker lock(&overrideMutex);
    if (overridePath) return *overridePath;
  }
  std::error_code error;
  // The error_code overload reports failure without throwing, which becomes the empty result.
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

ExecutablePathOverride::ExecutablePathOverride(const QString& executablePath) {
  const QMutexLocker lock(&overrideMutex);
  overridePath = executablePath;
}

ExecutablePathOverride::~ExecutablePathOverride() {
  const QMutexLocker lock(&overrideMutex);
  // Clears the path instead of restoring an earlier one, hence no nesting.
  overridePath.reset();
}

}  // namespace platform
