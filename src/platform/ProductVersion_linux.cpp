/*
 * Reads the executable's bytes through File and leaves finding the version text to
 * ReadPeProductVersion.
 */
#include "platform/ProductVersion.h"

#include "platform/FileSystem.h"
#include "platform/PeVersionResource.h"

namespace platform {

std::optional<QString> ProductVersion(const QString& executablePath) {
  return ReadPeProductVersion(File::ReadAllBytes(executablePath));
}

}  // namespace platform
