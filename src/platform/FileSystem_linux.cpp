#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <optional>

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

[[noreturn]] void ThrowNotARegularFile(const QString& what, const QString& path) {
  throw NotARegularFileException(QStringLiteral("%1 '%2': not a regular file").arg(what, path));
}

// Refuses what would block or never end before it is even opened (a FIFO waits for a writer, a
// device may act on being opened); the check on the open descriptor closes the race with a swap.
void RefuseSpecialFile(const QByteArray& nativePath, bool followLink, const QString& what,
                       const QString& path) {
  struct stat status {};
  const int result = followLink ? ::stat(nativePath.constData(), &status)
                                : ::lstat(nativePath.constData(), &status);
  if (result != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) return;
  ThrowNotARegularFile(what, path);
}

void CloseAndThrow(int descriptor, int error, const QString& what, const QString& path) {
  ::close(descriptor);
  ThrowSystemError(error, what, path);
}

// The error number of a failed open or commit of a QSaveFile, which keeps none for a folder in
// the file's place.
int SaveError(const QString& path) {
  const int error = errno;
  struct stat status {};
  if (::stat(NativePath(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)) return EISDIR;
  return error != 0 ? error : EIO;
}

// Writes the bytes as the file's whole content; with `permissions`, the file gets those instead
// of the ones of the file it replaces.
void SaveFile(const QString& path, const QByteArray& bytes, std::optional<unsigned> permissions) {
  QSaveFile file(path);
  file.setDirectWriteFallback(false);
  errno = 0;
  if (!file.open(QIODevice::WriteOnly))
    ThrowSystemError(SaveError(path), QStringLiteral("Cannot create a file beside"), path);

  // QSaveFile::commit ignores a failed sync and can report success for a file that the disk never
  // took (QTBUG-75077): every step is checked here, and any failure drops the temporary file.
  const auto fail = [&](int error, const char* what) {
    file.cancelWriting();
    file.commit();  // removes the temporary file, since writing was cancelled
    ThrowSystemError(error, QString::fromLatin1(what), path);
  };
  if (permissions && ::fchmod(file.handle(), *permissions) != 0) fail(errno, "Cannot write");
  errno = 0;
  if (file.write(bytes) != bytes.size()) fail(errno != 0 ? errno : EIO, "Cannot write");
  errno = 0;
  if (!file.flush()) fail(errno != 0 ? errno : EIO, "Cannot write");
  if (::fdatasync(file.handle()) != 0) fail(errno, "Cannot write");
  errno = 0;
  if (!file.commit()) ThrowSystemError(SaveError(path), QStringLiteral("Cannot replace"), path);
  SyncFolderOf(path);
}

// Opens a file to append to: never through a symbolic link at the path, never waiting for the
// reader of a FIFO, and only a regular file, which is emptied when asked.
int OpenForAppending(const QString& path, bool empty) {
  const QString what = QStringLiteral("Cannot open");
  const QByteArray nativePath = NativePath(path);
  RefuseSpecialFile(nativePath, false, what, path);
  const int descriptor =
      ::open(nativePath.constData(),
             O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    // ELOOP: a symbolic link at the path; ENXIO: a FIFO that nobody reads, or a socket.
    if (errno == ELOOP || errno == ENXIO) ThrowNotARegularFile(what, path);
    ThrowSystemError(errno, what, path);
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) CloseAndThrow(descriptor, errno, what, path);
  if (!S_ISREG(status.st_mode)) {
    ::close(descriptor);
    ThrowNotARegularFile(what, path);
  }
  if (empty && ::ftruncate(descriptor, 0) != 0)
    CloseAndThrow(descriptor, errno, QStringLiteral("Cannot empty"), path);
  return descriptor;
}

// Qt's temporary files: the file's name, a dot and six letters or digits.
bool IsTemporaryNameOf(const QString& candidate, const QString& name) {
  constexpr qsizetype PlaceholderLength = 6;
  if (candidate.size() != name.size() + 1 + PlaceholderLength || !candidate.startsWith(name) ||
      candidate[name.size()] != QLatin1Char('.'))
    return false;
  const QStringView placeholder = QStringView(candidate).last(PlaceholderLength);
  return std::all_of(placeholder.begin(), placeholder.end(),
                     [](QChar c) { return c.unicode() < 0x80 && (c.isLetter() || c.isDigit()); });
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

QByteArray File::ReadAllBytes(const QString& path) { return ReadableFile(path).ReadAll(); }

QByteArray File::ReadAllBytes(const QString& path, qint64 maxSize) {
  const ReadableFile file(path);
  const auto tooLarge = [&] {
    return IOException(
        QStringLiteral("Cannot read '%1': it holds more than %2 bytes").arg(path).arg(maxSize));
  };
  // The size as opened spares reading a large file; reading up to one byte past the limit catches
  // a file that has grown since.
  if (file.Size() > quint64(maxSize)) throw tooLarge();
  QByteArray bytes(qsizetype(maxSize) + 1, Qt::Uninitialized);
  bytes.truncate(file.ReadAt(0, bytes.data(), bytes.size()));
  if (bytes.size() > maxSize) throw tooLarge();
  return bytes;
}

void File::WriteAllBytes(const QString& path, const QByteArray& bytes) {
  SaveFile(path, bytes, std::nullopt);
}

void File::Copy(const QString& source, const QString& target, bool overwrite) {
  const ReadableFile file(source);
  const QByteArray bytes = file.ReadAll();
  if (!overwrite && QFileInfo::exists(target))
    ThrowSystemError(EEXIST, QStringLiteral("Cannot copy onto"), target);
  SaveFile(target, bytes, file.Permissions());
}

void File::Delete(const QString& path) {
  if (::unlink(NativePath(path).constData()) != 0 && errno != ENOENT)
    ThrowSystemError(errno, QStringLiteral("Cannot delete"), path);
}

void File::CreateEmpty(const QString& path) { ::close(OpenForAppending(path, true)); }

void File::AppendAllBytes(const QString& path, QByteArrayView bytes) {
  const int descriptor = OpenForAppending(path, false);
  for (qsizetype written = 0; written < bytes.size();) {
    const ssize_t result =
        ::write(descriptor, bytes.data() + written, static_cast<size_t>(bytes.size() - written));
    if (result < 0 && errno == EINTR) continue;
    if (result <= 0)
      CloseAndThrow(descriptor, result < 0 ? errno : EIO, QStringLiteral("Cannot write"), path);
    written += result;
  }
  ::close(descriptor);
}

void File::RemoveTemporaryLeftovers(const QString& path) {
  const QFileInfo file(path);
  const QDir folder = file.dir();
  const QString name = file.fileName();
  for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (!IsTemporaryNameOf(entry, name)) continue;
    // Only plain files: whatever else bears such a name is not one of ours.
    const QByteArray leftover = NativePath(folder.filePath(entry));
    struct stat status {};
    if (::lstat(leftover.constData(), &status) == 0 && S_ISREG(status.st_mode))
      ::unlink(leftover.constData());
  }
}

void FailWritesPastFileSizeLimit() { ::signal(SIGXFSZ, SIG_IGN); }

ReadableFile::ReadableFile(const QString& path) : _path(path) {
  const QString what = QStringLiteral("Cannot open");
  const QByteArray nativePath = NativePath(path);
  RefuseSpecialFile(nativePath, true, what, path);
  // Without O_NONBLOCK a FIFO swapped in after the check would hold the open until a writer came.
  _descriptor = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (_descriptor < 0) ThrowSystemError(errno, what, path);
  struct stat status {};
  if (::fstat(_descriptor, &status) != 0) CloseAndThrow(_descriptor, errno, what, path);
  // A folder opens for reading on Linux: its error is named here, not left to a stale errno.
  if (S_ISDIR(status.st_mode)) CloseAndThrow(_descriptor, EISDIR, what, path);
  if (!S_ISREG(status.st_mode)) {
    ::close(_descriptor);
    ThrowNotARegularFile(what, path);
  }
  _size = static_cast<quint64>(status.st_size);
  _permissions = status.st_mode & 0777;
}

ReadableFile::~ReadableFile() { ::close(_descriptor); }

qsizetype ReadableFile::ReadAt(quint64 offset, char* buffer, qsizetype length) const {
  qsizetype done = 0;
  while (done < length) {
    const ssize_t result = ::pread(_descriptor, buffer + done, static_cast<size_t>(length - done),
                                   static_cast<off_t>(offset + static_cast<quint64>(done)));
    if (result < 0 && errno == EINTR) continue;
    if (result < 0) ThrowSystemError(errno, QStringLiteral("Cannot read"), _path);
    if (result == 0) break;
    done += result;
  }
  return done;
}

QByteArray ReadableFile::ReadAll() const {
  constexpr qsizetype Chunk = 64 * 1024;
  QByteArray bytes;
  qsizetype filled = 0;
  for (;;) {
    // Sized to the file as opened, plus room to see the end of a file that has grown since.
    bytes.resize(std::max(filled + Chunk, static_cast<qsizetype>(_size) + 1));
    const qsizetype read =
        ReadAt(static_cast<quint64>(filled), bytes.data() + filled, bytes.size() - filled);
    filled += read;
    if (filled < bytes.size()) break;
  }
  bytes.truncate(filled);
  return bytes;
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
