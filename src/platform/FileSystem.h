#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Joins a relative path onto a folder: a separator goes between them unless the folder is empty
// or already ends with one; a rooted second part stands on its own.
QString JoinPath(const QString& folder, const QString& relative);

// Files. Failures throw UnauthorizedAccessException for a missing right, FileNotFoundException for
// a missing source and IOException otherwise, each naming the path and the system's reason.
class File {
 public:
  // Whether a file (not a folder) exists at the path and can be examined.
  static bool Exists(const QString& path);

  static QByteArray ReadAllBytes(const QString& path);

  // Replaces the file with the bytes, or leaves the previous file whole when any step fails:
  // the bytes go to a temporary file beside it that is synced and renamed over the old one.
  static void WriteAllBytes(const QString& path, const QByteArray& bytes);

  // Copies a file whole. Without overwrite, an existing target is an error.
  static void Copy(const QString& source, const QString& target, bool overwrite);

  // Deletes a file; a file that does not exist is no error.
  static void Delete(const QString& path);
};

class Directory {
 public:
  static bool Exists(const QString& path);
  // Creates the folder and any missing folders above it.
  static void CreateDirectory(const QString& path);
};

}  // namespace platform
