#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace test {

// The stand-in game client, started in a folder of its own with the given STANDIN_ variables and
// killed when this goes.
class StandInClient {
 public:
  explicit StandInClient(const QMap<QString, QString>& script = {});
  ~StandInClient();

  qint64 ProcessId() const { return _process.processId(); }

 private:
  QTemporaryDir _folder;
  QProcess _process;
};

}  // namespace test
