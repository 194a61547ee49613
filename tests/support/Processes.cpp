/*
 * Prepares executables and starts processes in the states that tests need, among them one whose
 * parent has already ended, and reads process states from Linux's /proc. OrphanedChild and
 * TestProcess each kill and collect their process when destroyed, so it does not outlive its test.
 */
#include "support/Processes.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QThread>
#include <stdexcept>

#include "platform/ChildProcess.h"
#include "support/Files.h"

namespace test {

namespace {

constexpr QFileDevice::Permissions ExecutableForAll =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

}  // namespace

void WriteScript(const QString& path, const QByteArray& body) {
  WriteBytes(path, "#!/bin/sh\n" + body);
  if (!QFile::setPermissions(path, ExecutableForAll))
    throw std::runtime_error("cannot make executable " + path.toStdString());
}

void CopyExecutable(const QString& source, const QString& target) {
  if (!QFile::copy(source, target) || !QFile::setPermissions(target, ExecutableForAll))
    throw std::runtime_error("cannot copy to " + target.toStdString());
}

bool IsRunning(qint64 id) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(id));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  // The state follows the parenthesised command name: Z for ended and not yet reaped.
  const QByteArray line = stat.readAll();
  // The command name may itself contain parentheses, so the last one counts: in "12 (a) b) S 1"
  // the state S stands two characters after it.
  const qsizetype end = line.lastIndexOf(')');
  return end >= 0 && line.size() > end + 2 && line.at(end + 2) != 'Z' && line.at(end + 2) != 'X';
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    // No events are processed while waiting, so the condition must not depend on this thread's
    // event loop.
    if (std::chrono::steady_clock::now() > deadline) return false;
    QThread::msleep(20);
  }
  return true;
}

SharedTemporaryDir::SharedTemporaryDir() {
  // QTemporaryDir gives access to its owner only; other users need read and execute rights to
  // enter.
  if (!_dir.isValid() || !QFile::setPermissions(_dir.path(), ExecutableForAll))
    throw std::runtime_error("cannot make a shared temporary folder");
}

OrphanedChild::OrphanedChild(const QString& program, const QString& workingDirectory) {
  int pipeFds[2];
  // As subreaper, this process becomes the parent of the program once the starter ends. It must be
  // set before that, or the orphan would go elsewhere and the destructor could not wait for it.
  if (::pipe(pipeFds) != 0 || ::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
    throw std::runtime_error("cannot prepare the starter process");
  const pid_t starter = ::fork();
  if (starter < 0) throw std::runtime_error("cannot fork the starter process");
  if (starter == 0) {
    // Only the start happens in the starter, which then ends at once, without the exit work of
    // the test program it was forked from.
    ::close(pipeFds[0]);
    qint64 id = 0;
    {
      platform::ChildProcess child(program, workingDirectory, {});
      child.Start();
      id = *child.Id();
    }
    // The starter has its own copy of memory, so the id can reach the test only through the pipe.
    const bool written = ::write(pipeFds[1], &id, sizeof id) == sizeof id;
    ::_exit(written ? 0 : 1);
  }
  ::close(pipeFds[1]);
  // The test's own write end is closed by now, so a starter that ends before starting the program
  // gives end of file here instead of a read that never returns.
  const bool read = ::read(pipeFds[0], &_id, sizeof _id) == sizeof _id;
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(starter, &status, 0);
  // Checked only after waitpid, so the starter is collected on this path too.
  if (!read) throw std::runtime_error("the starter process did not start the program");
  _starterEnded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Waiting after the kill leaves no zombie behind. The subreaper setting holds for the whole
// process, so it is cleared last, or later tests would adopt orphans too.
OrphanedChild::~OrphanedChild() {
  ::kill(static_cast<pid_t>(_id), SIGKILL);
  ::waitpid(static_cast<pid_t>(_id), nullptr, 0);
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TestProcess::TestProcess(const QString& program, const QStringList& arguments,
                         const QString& workingDirectory,
                         const QMap<QString, QString>& environment) {
  QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
  // An entry here replaces an inherited variable of the same name.
  for (auto it = environment.begin(); it != environment.end(); ++it)
    variables.insert(it.key(), it.value());
  _process.setProcessEnvironment(variables);
  _process.setProcessChannelMode(QProcess::ForwardedChannels);
  if (!workingDirectory.isEmpty()) _process.setWorkingDirectory(workingDirectory);
  _process.start(program, arguments);
  if (!_process.waitForStarted()) throw std::runtime_error("cannot start " + program.toStdString());
}

TestProcess::~TestProcess() {
  _process.kill();
  _process.waitForFinished();
}

}  // namespace test
