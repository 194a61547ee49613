#pragma once

#include <QString>

class Client {
 public:
  // The launcher folder: the folder of the launcher's own executable, with no trailing '/' except
  // at the root; empty when the executable's path is not known. Every path but the log file's is
  // built on it.
  static QString ClientDirectoryFullPath();
};
