#include "platform/ProgramStart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstring>

namespace platform {

namespace {

// The DOS header's field that holds the offset of the PE signature.
constexpr off_t PeOffsetField = 0x3c;

bool ReadExactly(int fd, void* buffer, std::size_t size, off_t offset) {
  ssize_t got;
  do {
    got = ::pread(fd, buffer, size, offset);
  } while (got < 0 && errno == EINTR);
  return got == static_cast<ssize_t>(size);
}

// An executable regular file at the path, or at the name looked up on PATH.
std::optional<QString> Executable(const QString& pathOrName) {
  if (pathOrName.isEmpty()) return std::nullopt;
  const QString found = pathOrName.contains(QLatin1Char('/'))
                            ? pathOrName
                            : QStandardPaths::findExecutable(pathOrName);
  const QFileInfo file(found);
  if (found.isEmpty() || !file.isFile() || !file.isExecutable()) return std::nullopt;
  return file.absoluteFilePath();
}

bool BeginsWithPeImage(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  char dosMagic[2];
  if (!ReadExactly(fd, dosMagic, sizeof dosMagic, 0) || std::memcmp(dosMagic, "MZ", 2) != 0)
    return false;
  unsigned char offsetBytes[4];
  if (!ReadExactly(fd, offsetBytes, sizeof offsetBytes, PeOffsetField)) return false;
  const off_t peOffset =
      static_cast<off_t>(offsetBytes[0]) | static_cast<off_t>(offsetBytes[1]) << 8 |
      static_cast<off_t>(offsetBytes[2]) << 16 | static_cast<off_t>(offsetBytes[3]) << 24;
  char peMagic[4];
  return ReadExactly(fd, peMagic, sizeof peMagic, peOffset) &&
         std::memcmp(peMagic, "PE\0\0", 4) == 0;
}

}  // namespace

bool IsWindowsExecutable(const QString& path) {
  // Non-blocking, so that a FIFO in the executable's place is turned away instead of waited on.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool isPe = BeginsWithPeImage(fd);
  ::close(fd);
  return isPe;
}

std::optional<QString> FindWine() {
  if (const QString chosen = qEnvironmentVariable("WINE"); !chosen.isEmpty())
    return Executable(chosen);
  for (const QString& candidate :
       {QStringLiteral("wine"), QStringLiteral("wine64"), QStringLiteral("/usr/lib/wine/wine64")})
    if (const auto wine = Executable(candidate)) return wine;
  return std::nullopt;
}

std::optional<QStringList> StartCommand(const QString& executablePath) {
  if (!IsWindowsExecutable(executablePath)) return QStringList{executablePath};
  const auto wine = FindWine();
  if (!wine) return std::nullopt;
  return QStringList{*wine, executablePath};
}

}  // namespace platform
