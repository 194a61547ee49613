#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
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

// A process that a test starts with arguments and always ends when it goes.
class TestProcess {
 public:
  TestProcess(const QString& program, const QStringList& arguments,
              const QString& workingDirectory = {});
  ~TestProcess();
  TestProcess(const TestProcess&) = delete;
  TestProcess& operator=(const TestProcess&) = delete;

  qint64 Id() const { return _process.processId(); }

 private:
  QProcess _process;
};

}  // namespace test
