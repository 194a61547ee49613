#pragma once

#include <QString>
#include <vector>

namespace platform {

// The ids of every running process, whoever started it and from whatever folder, whose name is
// the given one without regard to case, in ascending order. A process's name is its executable's
// file name without the extension; a Windows program running through Wine goes by the program's
// file name, not Wine's, and a program started through a symlink also by the symlink's.
std::vector<qint64> FindProcessesByName(const QString& name);

// The name, by the same rule, of the launcher's own process.
QString CurrentProcessName();

// The search of FindProcessesByName over a folder laid out like /proc, so that tests can give it
// processes that a real one cannot show them.
std::vector<qint64> FindProcessesByNameIn(const QString& procFolder, const QString& name);

}  // namespace platform
