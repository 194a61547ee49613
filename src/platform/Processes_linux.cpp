#include <QDir>
#include <QFile>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/Processes.h"

namespace platform {

namespace {

// The executable of a process: its exe link where this process may read it (a process of another
// user is hidden from a normal user), else the first word of its command line. Kernel threads and
// ended processes have neither, and no name.
QString ExecutableOf(const QString& procEntry) {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink(
      QFile::encodeName(procEntry + QStringLiteral("/exe")).toStdString(), error);
  if (!error) return QFile::decodeName(QByteArray::fromStdString(exe.string()));

  QFile cmdline(procEntry + QStringLiteral("/cmdline"));
  if (!cmdline.open(QIODevice::ReadOnly)) return {};
  const QByteArray arguments = cmdline.readAll();
  return QFile::decodeName(arguments.left(arguments.indexOf('\0')));
}

// The executable's file name up to its last '.'.
QString ProcessNameOf(const QString& executablePath) {
  const QString fileName = executablePath.mid(executablePath.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? fileName : fileName.left(dot);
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
    const QString executable = ExecutableOf(procFolder + QLatin1Char('/') + entry);
    if (executable.isEmpty()) continue;
    if (ProcessNameOf(executable).compare(name, Qt::CaseInsensitive) == 0) ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

QString CurrentProcessName() { return ProcessNameOf(ExecutableOf(QStringLiteral("/proc/self"))); }

}  // namespace platform
