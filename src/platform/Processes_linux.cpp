#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/Processes.h"

namespace platform {

namespace {

// The kernel keeps a process's command (comm) cut to this many bytes.
constexpr qsizetype CommandLength = 15;

// What the kernel appends to the exe link of a process whose file was removed or replaced.
const QByteArray DeletedMark = " (deleted)";

// The start of a file of /proc: enough for argv[0] (a path of at most PATH_MAX bytes) and comm.
// Read with plain system calls: a scan reads two such files of every process.
QByteArray ReadProcFileStart(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  QByteArray bytes(PATH_MAX + 1, Qt::Uninitialized);
  qsizetype length = 0;
  while (length < bytes.size()) {
    const ssize_t got =
        ::read(fd, bytes.data() + length, static_cast<std::size_t>(bytes.size() - length));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    length += got;
  }
  ::close(fd);
  bytes.truncate(length);
  return bytes;
}

// The part after the last separator; both path syntaxes count, since Wine puts a Windows path
// (C:\games\DravikOssel.exe) where a native program has a Unix one.
QByteArray LastComponent(const QByteArray& path) {
  return path.mid(std::max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

// The file names that a process goes by:
// - its exe link, where this process may read it (a process of another user is hidden from a
//   normal user); a file replaced while the process runs still names it;
// - the last component of argv[0]: Wine's loader is the exe of every Windows program, and puts
//   the program's path there, as a symlink's path stands there for the file it points to;
// - its command (comm), the file name it was started as (Wine sets it to the Windows program's),
//   unless it is another name cut to 15 bytes.
// Kernel threads and ended processes have neither an exe link nor a command line, and no name.
QList<QByteArray> FileNamesOf(const QString& procEntry) {
  QList<QByteArray> names;
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink(
      QFile::encodeName(procEntry + QStringLiteral("/exe")).toStdString(), error);
  if (!error) {
    QByteArray target = QByteArray::fromStdString(exe.string());
    if (target.endsWith(DeletedMark)) target.chop(DeletedMark.size());
    names.append(target.mid(target.lastIndexOf('/') + 1));
  }
  const QByteArray arguments = ReadProcFileStart(procEntry + QStringLiteral("/cmdline"));
  if (const QByteArray first = arguments.left(arguments.indexOf('\0')); !first.isEmpty())
    names.append(LastComponent(first));
  if (names.isEmpty()) return names;

  QByteArray command = ReadProcFileStart(procEntry + QStringLiteral("/comm"));
  if (command.endsWith('\n')) command.chop(1);
  const bool cut = command.size() == CommandLength &&
                   std::any_of(names.begin(), names.end(), [&](const QByteArray& name) {
                     return name.size() > command.size() && name.startsWith(command);
                   });
  if (!command.isEmpty() && !cut) names.append(command);
  return names;
}

// The file name up to its last '.'.
QString ProcessNameOf(const QByteArray& fileName) {
  const QString name = QFile::decodeName(fileName);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

}  // namespace

std::vector<qint64> FindProcessesByName(const QString& name) {
  return FindProcessesByNameIn(QStringLiteral("/proc"), name);
}

std::vector<qint64> FindProcessesByNameIn(const QString& procFolder, const QString& name) {
  std::vector<qint64> ids;
  const QStringList entries = QDir(procFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    bool isProcess = false;
    const qint64 id = entry.toLongLong(&isProcess);
    if (!isProcess) continue;
    const QList<QByteArray> fileNames = FileNamesOf(procFolder + QLatin1Char('/') + entry);
    if (std::any_of(fileNames.begin(), fileNames.end(), [&](const QByteArray& fileName) {
          return ProcessNameOf(fileName).compare(name, Qt::CaseInsensitive) == 0;
        }))
      ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

QString CurrentProcessName() {
  const QList<QByteArray> fileNames = FileNamesOf(QStringLiteral("/proc/self"));
  return fileNames.isEmpty() ? QString() : ProcessNameOf(fileNames.front());
}

}  // namespace platform
