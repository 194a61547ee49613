#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "clients/ClientWindow.h"

namespace platform {
class ChildProcess;
}

// A program in the launcher folder that the launcher starts: the game client or the cam player.
// Making one prepares the start and starts nothing. The started program runs in the launcher
// folder without arguments and is never ended, waited for or released by the launcher, also when
// the launcher ends first.
//
// The program's first window opens maximised. X11 has no start setting of that kind (a program's
// windows are its own), so the launcher asks the window manager to maximise the window once it
// shows (GameClient::Start, CamPlayer::MaximiseFirstWindow).
class Client : public QObject {
  Q_OBJECT

 public:
  // The launcher folder: the folder of the launcher's own executable, with no trailing '/' except
  // at the root; empty when the executable's path is not known. Every path but the log file's is
  // built on it.
  static QString ClientDirectoryFullPath();

  // Releases the launcher's hold on the process; the process itself goes on running. It waits
  // for an exit notice being raised to finish, so it must not run on a thread that an Exit
  // receiver is waiting for (a blocking hand-over to the user-interface thread, say).
  ~Client() override;

  // Starts the prepared program. Throws FileNotFoundException, UnauthorizedAccessException or
  // IOException when it cannot be started.
  virtual void Start();

  // The started program's main window; empty until a game client's start has found it.
  ClientWindow* Window() const { return _window.get(); }

 signals:
  // The started process has ended, whether by itself or ended from outside. Raised once, on a
  // worker thread and never on the user-interface thread, and not handed over: connect with
  // Qt::DirectConnection to hear it there, and pass work for the user interface to its thread.
  void Exit(Client* sender);

 protected:
  // Prepares the start of the executable at that full path.
  explicit Client(const QString& clientFullPath);

  const std::unique_ptr<platform::ChildProcess> _process;
  std::unique_ptr<ClientWindow> _window;

 private:
  void OnExit();
};
