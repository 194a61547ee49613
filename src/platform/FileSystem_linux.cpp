/*
 * Implements the path, file and folder operations on POSIX calls and Qt's file classes. Failed
 * calls turn errno into an exception through ThrowSystemError, while the Exists queries just
 * answer false. Copy is built from ReadAllBytes and WriteAllBytes, so a copy replaces its target
 * in the same all-or-nothing way as a write.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/SystemError.h"

namespace platform {

namespace {

QByteArray NativePath(const QString& path) { return QFile::encodeName(path); }

// Makes a rename inside the folder survive a crash of the machine.
void SyncFolderOf(const QString& path) {
  const QByteArray folder = NativePath(QFileInfo(path).absolutePath());
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The rename has already happened by now, so a folder that cannot be opened is not reported as a
  // failed write.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

QString JoinPath(const QString& folder, const QString& relative) {
  if (folder.isEmpty() || relative.startsWith(QLatin1Char('/'))) return relative;
  // "/a" and "b" give "/a/b", "/a/" and "b" give the same, and "/a" with an empty second part
  // stays "/a".
  if (relative.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder + relative;
  return folder + QLatin1Char('/') + relative;
}

bool File::Exists(const QString& path) {
  struct stat status {};
  // stat follows symbolic links, so a link to a regular file counts and a dangling one does not.
  return ::stat(NativePath(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

QByteArray File::ReadAllBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) ThrowSystemError(errno, QStringLiteral("Cannot open"), path);
  QByteArray bytes = file.readAll();
  // readAll() returns whatever it got before an error, so only this check tells a partial read
  // from a whole one.
  if (file.error() != QFileDevice::NoError)
    throw IOException(QStringLiteral("Cannot read '%1': %2").arg(path, file.errorString()));
  return bytes;
}

void File::WriteAllBytes(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // With the fallback on, Qt would write straight into the old file where no temporary one can be
  // made, and a failure midway would lose the old contents.
  file.setDirectWriteFallback(false);
  // Cleared so that a stale value is not reported; if Qt fails without setting errno, EIO is used.
  errno = 0;
  if (!file.open(QIODevice::WriteOnly))
    ThrowSystemError(errno != 0 ? errno : EIO, QStringLiteral("Cannot create a file beside"), path);

  // QSaveFile::commit ignores a failed sync and can report success for a file that the disk never
  // took (QTBUG-75077): every step is checked here, and any failure drops the temporary file.
  const auto fail = [&](int error, const char* what) {
    file.cancelWriting();
    file.commit();  // removes the temporary file, since writing was cancelled
    ThrowSystemError(error, QString::fromLatin1(what), path);
  };
  errno = 0;
  if (file.write(bytes) != bytes.size()) fail(errno != 0 ? errno : EIO, "Cannot write");
  errno = 0;
  if (!file.flush()) fail(errno != 0 ? errno : EIO, "Cannot write");
  // Must follow flush(), because the sync covers only bytes that have left Qt's buffer, and
  // precede commit(), so the data is on disk before the rename.
  if (::fdatasync(file.handle()) != 0) fail(errno, "Cannot write");
  errno = 0;
  if (!file.commit())
    ThrowSystemError(errno != 0 ? errno : EIO, QStringLiteral("Cannot replace"), path);
  SyncFolderOf(path);
}

void File::Copy(const QString& source, const QString& target, bool overwrite) {
  const QByteArray bytes = ReadAllBytes(source);
  // This holds for an existing folder too, not just a file.
  if (!overwrite && QFileInfo::exists(target))
    ThrowSystemError(EEXIST, QStringLiteral("Cannot copy onto"), target);
  WriteAllBytes(target, bytes);
}

void File::Delete(const QString& path) {
  if (::unlink(NativePath(path).constData()) != 0 && errno != ENOENT)
    ThrowSystemError(errno, QStringLiteral("Cannot delete"), path);
}

bool Directory::Exists(const QString& path) {
  struct stat status {};
  return ::stat(NativePath(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

void Directory::CreateDirectory(const QString& path) {
  if (Exists(path)) return;
  const QString parent = QFileInfo(path).absolutePath();
  // The recursion stops at an existing folder or at the root, which is its own parent. With only
  // "/a" present, "/a/b/c" makes "/a/b" first, then "/a/b/c".
  if (parent != QFileInfo(path).absoluteFilePath()) CreateDirectory(parent);
  if (::mkdir(NativePath(path).constData(), 0777) != 0 && errno != EEXIST)
    ThrowSystemError(errno, QStringLiteral("Cannot create the folder"), path);
  // EEXIST is let through above because another process may have just made the folder, but a plain
  // file at the path gives it too; this check tells them apart.
  if (!Exists(path)) ThrowSystemError(ENOTDIR, QStringLiteral("Cannot create the folder"), path);
}

}  // namespace platform
