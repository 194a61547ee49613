#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/WindowHandle.h"

namespace platform {

// A program that the launcher starts and then leaves to itself: it runs in the given working
// folder with no arguments and the launcher's environment, in a session of its own, and is never
// ended, waited for or released by the launcher, also when the launcher ends first. Its end is
// reported once, on a worker thread of this object. A Windows program runs through Wine
// (StartCommand in ProgramStart.h), whose exec chain keeps the process id that is watched.
class ChildProcess {
 public:
  using ExitHandler = std::function<void()>;

  ChildProcess(QString executablePath, QString workingDirectory, ExitHandler onExit);
  // Stops watching; the child, if running, goes on running.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts the program. Returns false, starting nothing, when it was started already. Throws
  // FileNotFoundException, UnauthorizedAccessException or IOException when the program cannot
  // be started, FileNotFoundException also for a Windows program that finds no Wine.
  bool Start();

  // The started process's id; empty before Start.
  std::optional<qint64> Id() const;

  // The window that the started process shows as its main window; 0 while it shows none, and
  // before Start.
  WindowHandle MainWindowHandle() const;

  const QString& ExecutablePath() const { return _executablePath; }
  const QString& WorkingDirectory() const { return _workingDirectory; }

 private:
  class ExitWatcher;

  const QString _executablePath;
  const QString _workingDirectory;
  const ExitHandler _onExit;
  std::optional<qint64> _id;
  std::unique_ptr<ExitWatcher> _exitWatcher;
};

}  // namespace platform
