#pragma once

#include <QString>
#include <optional>

namespace platform {

// The product version text of an executable's version resource (its ProductVersion string entry,
// not the numeric file version); nothing when the file has no such entry or is no Windows
// executable. Throws FileNotFoundException for a missing file and the other file errors when it
// cannot be read.
std::optional<QString> ProductVersion(const QString& executablePath);

}  // namespace platform
