#pragma once

#include <QString>
#include <optional>

// The version the windows show: the major, minor and build numbers of a four-part version
// ("1.2.8.0" gives "1.2.8"), without leading zeros; none when the version is missing or is not
// made of at least three numbers.
std::optional<QString> FormatVersion(const QString& fourPartVersion);
