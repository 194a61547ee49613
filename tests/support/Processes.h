#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>

namespace test {

// Writes an executable shell script: "#!/bin/sh" and the body.
void WriteScript(const QString& path, const QByteArray& body);

// Copies a file and makes the copy executable for everyone.
void CopyExecutable(const QString& source, const QString& target);

// Whether the process exists and has not ended (an ended, unreaped one does not count).
bool IsRunning(qint64 id);

// Polls the condition until it holds or the limit has passed; a guard against hanging tests,
// not a measure of speed.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(30));

// A temporary folder that every user may enter, so that a process of another user can run a
// program from it.
class SharedTemporaryDir {
 public:
  SharedTemporaryDir();
  QString filePath(const QString& name) const { return _dir.filePath(name); }
  QString path() const { return _dir.path(); }

 private:
  QTemporaryDir _dir;
};

// A process that a test starts with arguments and always ends when it goes.
class TestProcess {
 public:
  // The environment is the test's own, with the given variables added.
  TestProcess(const QString& program, const QStringList& arguments,
              const QString& workingDirectory = {}, const QMap<QString, QString>& environment = {});
  ~TestProcess();
  TestProcess(const TestProcess&) = delete;
  TestProcess& operator=(const TestProcess&) = delete;

  qint64 Id() const { return _process.processId(); }

 private:
  QProcess _process;
};

}  // namespace test
