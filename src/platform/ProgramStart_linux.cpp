#include "platform/ProgramStart.h"

#include <QByteArrayView>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

#include "platform/Exception.h"
#include "platform/FileSystem.h"

namespace platform {

namespace {

// The DOS header's field that holds the offset of the PE signature.
constexpr quint64 PeOffsetField = 0x3c;

bool ReadExactly(const ReadableFile& file, quint64 offset, char* buffer, qsizetype length) {
  return file.ReadAt(offset, buffer, length) == length;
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

bool BeginsWithPeImage(const ReadableFile& file) {
  char dosMagic[2], peOffset[4], peMagic[4];
  return ReadExactly(file, 0, dosMagic, 2) && QByteArrayView(dosMagic, 2) == "MZ" &&
         ReadExactly(file, PeOffsetField, peOffset, 4) &&
         ReadExactly(file, qFromLittleEndian<quint32>(peOffset), peMagic, 4) &&
         QByteArrayView(peMagic, 4) == QByteArrayView("PE\0\0", 4);
}

}  // namespace

bool IsWindowsExecutable(const QString& path) {
  // Only a regular file is opened, without waiting: a FIFO in the executable's place is turned
  // away at once.
  try {
    return BeginsWithPeImage(ReadableFile(path));
  } catch (const Exception&) {
    return false;
  }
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
