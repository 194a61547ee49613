#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "platform/WindowHandle.h"

namespace test {

// The stand-in game client, started in a folder of its own with the given STANDIN_ variables and
// killed when this goes.
class StandInClient {
 public:
  explicit StandInClient(const QMap<QString, QString>& script = {});
  ~StandInClient();

  qint64 ProcessId() const { return _process.processId(); }
  // The working folder it runs in.
  QString Folder() const { return _folder.path(); }
  QProcess& Process() { return _process; }
  // Its main window once it shows one, or 0 when none comes within 10 seconds.
  WindowHandle WaitForMainWindow() const;

 private:
  QTemporaryDir _folder;
  QProcess _process;
};

}  // namespace test
