#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform {

// Joins a relative path onto a folder: a separator goes between them unless the folder is empty
// or already ends with one; a rooted second part stands on its own.
QString JoinPath(const QString& folder, const QString& relative);

// Files. Failures throw UnauthorizedAccessException for a missing right, FileNotFoundException for
// a missing source and IOException otherwise, each naming the path and the system's reason.
// What is read is only ever a regular file: a folder is an IOException, and a FIFO, device or
// socket (also behind a symbolic link) a NotARegularFileException, at once, so that no read waits
// for a writer or goes on without end.
class File {
 public:
  // Whether a file (not a folder) exists at the path and can be examined.
  static bool Exists(const QString& path);

  static QByteArray ReadAllBytes(const QString& path);
  // The same for a file that may hold at most maxSize bytes: a longer one is an IOException, found
  // out before more than maxSize + 1 bytes are read.
  static QByteArray ReadAllBytes(const QString& path, qint64 maxSize);

  // Replaces the file with the bytes, or leaves the previous file whole when any step fails:
  // the bytes go to a temporary file beside it that is synced and renamed over the old one.
  static void WriteAllBytes(const QString& path, const QByteArray& bytes);

  // Copies a file whole, with its permissions. Without overwrite, an existing target is an error.
  static void Copy(const QString& source, const QString& target, bool overwrite);

  // Deletes a file; a file that does not exist is no error.
  static void Delete(const QString& path);

  // A file that is only appended to, such as a log, opened without following a symbolic link at
  // the path and without waiting: a link, FIFO, device or socket there is left untouched and
  // throws NotARegularFileException. CreateEmpty makes the file or cuts it to nothing;
  // AppendAllBytes makes it when missing and writes the bytes at its end.
  static void CreateEmpty(const QString& path);
  static void AppendAllBytes(const QString& path, QByteArrayView bytes);

  // Removes what interrupted saves of the file left beside it: the regular files named like the
  // file plus a dot and six letters or digits, the temporary files that WriteAllBytes renames
  // over the file once they are complete. Call it only while no save of the file can be running.
  static void RemoveTemporaryLeftovers(const QString& path);
};

// A regular file open for reading, of which only the parts asked for are read.
class ReadableFile {
 public:
  // Throws as File::ReadAllBytes does for anything but a regular file.
  explicit ReadableFile(const QString& path);
  ~ReadableFile();
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;

  // The size when it was opened.
  quint64 Size() const { return _size; }

  // Reads up to `length` bytes from `offset` into `buffer`; fewer only at the end of the file.
  // Throws IOException when the file cannot be read.
  qsizetype ReadAt(quint64 offset, char* buffer, qsizetype length) const;

  // The whole file from its start, however long it has grown since it was opened.
  QByteArray ReadAll() const;

  // The permission bits (owner, group, others) in the system's form.
  unsigned Permissions() const { return _permissions; }

 private:
  QString _path;
  int _descriptor = -1;
  quint64 _size = 0;
  unsigned _permissions = 0;
};

// Makes a write past the process's file size limit fail with EFBIG, so that the failed save takes
// its error path, instead of ending the process with SIGXFSZ. Started children get the default.
void FailWritesPastFileSizeLimit();

class Directory {
 public:
  static bool Exists(const QString& path);
  // Creates the folder and any missing folders above it.
  static void CreateDirectory(const QString& path);
};

}  // namespace platform
