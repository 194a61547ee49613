#pragma once

#include <QMessageBox>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QWindow>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What the end-to-end tests need to run the built launcher as a person would: a client folder,
// processes kept to the test, and the X windows found, read and clicked from outside.
namespace e2e {

using namespace std::chrono_literals;

// Runs the event loop until the condition holds or the time is up; returns the last answer.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// A temporary client folder laid out as a player has it: the launcher, the stand-ins as
// DravikOssel.exe and CamPlayer.exe, and game/DravikOssel.cfg.
class ClientFolder {
 public:
  static constexpr const char* LauncherName = "QuorvaneLauncher";
  static constexpr const char* ClientConfig = "game/DravikOssel.cfg";
  static constexpr const char* OriginalConfig = "client settings as shipped\n";

  ClientFolder();

  QString Path() const { return _dir.path(); }
  QString FilePath(const QString& relative) const { return _dir.filePath(relative); }
  QString LauncherPath() const { return FilePath(QString::fromLatin1(LauncherName)); }

  void Write(const QString& relative, const QByteArray& bytes) const;
  QByteArray Read(const QString& relative) const;
  bool Exists(const QString& relative) const;

  // A profile list with one profile per entry: its name and configuration number.
  void WriteProfiles(const QList<std::pair<QString, int>>& profiles) const;

  // Whether a client started from this folder runs; clients of other folders do not count.
  bool ClientRuns() const;

 private:
  QTemporaryDir _dir;
};

// The processes of one test. As root they run in a PID namespace of their own with its own /proc,
// so launchers and clients of other runs on this machine neither count as running for the
// launcher's checks nor survive the test: ending the sandbox ends every process in it, the
// clients that the launcher leaves running included. Without root they run as usual.
class ProcessSandbox {
 public:
  ProcessSandbox();
  ~ProcessSandbox();
  ProcessSandbox(const ProcessSandbox&) = delete;
  ProcessSandbox& operator=(const ProcessSandbox&) = delete;

  // Starts the program in the given working folder with the test's environment plus the given
  // variables. The process object, which the sandbox owns, reports the program's own exit code.
  QProcess& Start(const QString& program, const QStringList& arguments,
                  const QString& workingFolder, const QProcessEnvironment& extraEnvironment = {});

  // The process id of the program itself, for signals meant for it: in a namespace the process
  // object is nsenter, which runs the program as its child and passes its exit code on.
  qint64 ProgramId(const QProcess& process) const;

  // Lays an empty, read-only folder over the folder for the processes of the sandbox only, as if
  // what it holds were not installed. False without a namespace of its own (not root).
  bool HideFolder(const QString& folder);

  // Makes a folder read-only for the programs started here: as root, whom permissions do not
  // stop, through a read-only mount that exists in the sandbox only; else by its permissions.
  bool MakeReadOnly(const QString& folder);

 private:
  // Runs mount with the arguments in the sandbox's own mount namespace; false without one.
  bool MountInside(const QStringList& arguments) const;

  QProcess _holder;
  qint64 _namespaceInit = 0;
  std::vector<std::unique_ptr<QProcess>> _processes;
};

// An X server of one test's own (Xvfb, no window manager), for a test that takes the display away.
class PrivateDisplay {
 public:
  PrivateDisplay();
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // The value of DISPLAY for it, ":<number>".
  QString Name() const { return _name; }
  // Ends the server at once, as a crash or a session's end takes it away.
  void Kill();

 private:
  QProcess _server;
  QString _name;
};

// A top-level window of the X display, found by the program that made it (its WM_CLASS instance,
// the file name it was started as) and its exact title.
class DesktopWindow {
 public:
  static std::optional<DesktopWindow> Find(const QString& program, const QString& title);
  static std::optional<DesktopWindow> WaitFor(const QString& program, const QString& title,
                                              std::chrono::milliseconds timeout = 20s);

  WId Id() const { return _id; }
  // The inner rectangle in root coordinates.
  QRect Geometry() const;
  QImage Capture() const;
  // A left click at a point inside the window, with the real pointer.
  void Click(QPoint point) const;
  // Brings the window to the front through the window manager, as a player does by picking it
  // from the task list, and waits until it is the active window.
  void BringToFront() const;
  // Closes the window through the window manager, as its close button would.
  void Close() const;

 private:
  explicit DesktopWindow(WId id) : _id(id) {}
  WId _id;
};

// Reads a message box of the launcher the way a person reads it: by looking. A box of the same
// kind, text and icon is laid out and drawn here, off screen, and its text and icon areas are
// compared pixel for pixel with the launcher's box; Qt draws both alike on the same display.
class MessageBoxView {
 public:
  static constexpr const char* Caption = "Error";

  MessageBoxView(const QString& text, QMessageBox::Icon icon);

  bool IsShownBy(const DesktopWindow& box) const;
  QPoint OkButtonCentre() const { return _okButtonCentre; }

 private:
  QImage _expected;
  QRect _textArea;
  QRect _iconArea;
  QPoint _okButtonCentre;
};

// Runs an outside tool to its end; returns its standard output, or none when it failed.
std::optional<QString> RunTool(const QString& program, const QStringList& arguments);

}  // namespace e2e
