#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>
// glibc 2.36 declares these without C linkage.
extern "C" {
#include <sys/pidfd.h>
}

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <thread>
#include <vector>

#include "platform/ChildProcess.h"
#include "platform/DesktopWindows.h"
#include "platform/Exception.h"
#include "platform/ProgramStart.h"
#include "platform/SystemError.h"

extern char** environ;

namespace platform {

namespace {

// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : _fd(fd) {}
  ~FileDescriptor() {
    if (_fd >= 0) ::close(_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return _fd; }

 private:
  int _fd;
};

// The start settings of posix_spawn, released on every path out.
class SpawnSettings {
 public:
  SpawnSettings() {
    ::posix_spawn_file_actions_init(&_actions);
    ::posix_spawnattr_init(&_attributes);
  }
  ~SpawnSettings() {
    ::posix_spawnattr_destroy(&_attributes);
    ::posix_spawn_file_actions_destroy(&_actions);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  posix_spawn_file_actions_t _actions;
  posix_spawnattr_t _attributes;
};

}  // namespace

// Waits on a worker thread for the child to end, reaps exactly that child (Qt reaps its own
// children, so nothing here may wait for any other), and reports the end once. Destroying the
// watcher stops the wait through an event descriptor, without reaping.
class ChildProcess::ExitWatcher {
 public:
  ExitWatcher(int pidfd, const ExitHandler& onExit)
      : _pidfd(pidfd), _stop(::eventfd(0, EFD_CLOEXEC)) {
    if (_stop.Get() < 0) ThrowSystemError(errno, QStringLiteral("Cannot watch"), QString());
    _thread = std::thread([this, onExit] { Run(onExit); });
  }

  ~ExitWatcher() {
    const quint64 one = 1;
    while (::write(_stop.Get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
    _thread.join();
  }

  ExitWatcher(const ExitWatcher&) = delete;
  ExitWatcher& operator=(const ExitWatcher&) = delete;

 private:
  void Run(const ExitHandler& onExit) {
    pollfd fds[2] = {{_pidfd.Get(), POLLIN, 0}, {_stop.Get(), POLLIN, 0}};
    for (;;) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents != 0) return;
      if (fds[0].revents != 0) break;
    }
    siginfo_t info{};
    // ECHILD: someone ignores SIGCHLD and the system reaped it already; it has ended all the same.
    while (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(_pidfd.Get()), &info,
                    WEXITED) < 0 &&
           errno == EINTR) {
    }
    if (onExit) onExit();
  }

  FileDescriptor _pidfd;
  FileDescriptor _stop;
  std::thread _thread;
};

ChildProcess::ChildProcess(QString executablePath, QString workingDirectory, ExitHandler onExit)
    : _executablePath(std::move(executablePath)),
      _workingDirectory(std::move(workingDirectory)),
      _onExit(std::move(onExit)) {}

ChildProcess::~ChildProcess() = default;

bool ChildProcess::Start() {
  if (_id) return false;

  // A relative path names a program in the launcher's current folder, not in the child's.
  const QString executable = QFileInfo(_executablePath).absoluteFilePath();
  const auto command = StartCommand(executable);
  if (!command)
    throw FileNotFoundException(QStringLiteral("Cannot start %1: it is a Windows program and no "
                                               "Wine was found to run it")
                                    .arg(_executablePath));
  std::vector<QByteArray> encoded;
  for (const QString& argument : *command) encoded.push_back(QFile::encodeName(argument));
  std::vector<char*> arguments;
  for (QByteArray& argument : encoded) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  const QByteArray workingDirectory = QFile::encodeName(_workingDirectory);

  SpawnSettings settings;
  ::posix_spawn_file_actions_addchdir_np(&settings._actions, workingDirectory.constData());
  // The child starts clean of the launcher's signal state (Qt blocks and handles some signals),
  // and in a session of its own, so that a hang-up or interrupt aimed at the launcher's terminal
  // or process group does not end it with the launcher.
  sigset_t noSignals, allSignals;
  sigemptyset(&noSignals);
  sigfillset(&allSignals);
  ::posix_spawnattr_setsigmask(&settings._attributes, &noSignals);
  ::posix_spawnattr_setsigdefault(&settings._attributes, &allSignals);
  ::posix_spawnattr_setflags(&settings._attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, arguments.front(), &settings._actions,
                                  &settings._attributes, arguments.data(), environ);
  if (error != 0) ThrowSystemError(error, QStringLiteral("Cannot start"), _executablePath);
  _id = pid;

  // The child cannot be reaped by anyone but this object, so its id still names it here.
  const int pidfd = ::pidfd_open(pid, 0);
  if (pidfd < 0) ThrowSystemError(errno, QStringLiteral("Cannot watch"), _executablePath);
  _exitWatcher = std::make_unique<ExitWatcher>(pidfd, _onExit);
  return true;
}

std::optional<qint64> ChildProcess::Id() const { return _id; }

WindowHandle ChildProcess::MainWindowHandle() const { return _id ? FindMainWindow(*_id) : 0; }

}  // namespace platform
