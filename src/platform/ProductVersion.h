#pragma once

#include <QString>
#include <optional>

namespace platform {

// The product version text of an executable's version resource (its ProductVersion string entry,
// not the numeric file version); nothing when the file has no such entry or is no Windows
// executable. Reads only the parts of the file that lead to the version resource. Throws
// FileNotFoundException for a missing file, NotARegularFileException for a FIFO, device or socket
// (without waiting on it) and the other file errors when it cannot be read.
std::optional<QString> ProductVersion(const QString& executablePath);

}  // namespace platform
