#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// How a program file is started on this system. The game client and the cam player are Windows
// programs, which run through Wine; the stand-ins of the tests and the demo are native ones.
namespace platform {

// Whether the file begins with a Windows (PE) image: the MZ header and, at the offset that it
// gives, the PE signature. Anything but a regular file that can be read is not one.
bool IsWindowsExecutable(const QString& path);

// The Wine that runs Windows programs: $WINE when set, as Wine's own tools honour it (a path, or a
// name looked up on PATH), else wine on PATH, else wine64 on PATH or Debian's /usr/lib/wine/wine64.
// Nothing when none of these is an executable file.
std::optional<QString> FindWine();

// The argument vector that starts the executable: the executable alone, or for a Windows program,
// Wine and the executable. Nothing when the program cannot be started here: a Windows program
// that finds no Wine.
std::optional<QStringList> StartCommand(const QString& executablePath);

}  // namespace platform
