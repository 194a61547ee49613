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

// A program started through platform::ChildProcess by a short-lived process of its own, which
// has ended by the time the constructor returns, as a launcher may end while its client runs.
// The orphan comes to this process (a child subreaper meanwhile), which ends and reaps it when
// this goes.
class OrphanedChild {
 public:
  OrphanedChild(const QString& program, const QString& workingDirectory);
  ~OrphanedChild();
  OrphanedChild(const OrphanedChild&) = delete;
  OrphanedChild& operator=(const OrphanedChild&) = delete;

  qint64 Id() const { return _id; }
  // Whether the process that started it ended normally.
  bool StarterEnded() const { return _starterEnded; }

 private:
  qint64 _id = 0;
  bool _starterEnded = false;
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
