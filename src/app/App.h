#pragma once

#include <QApplication>
#include <exception>
#include <memory>
#include <optional>

class GameClient;
class CamPlayer;

namespace platform {
class TerminationRequests;
}

// The launcher's application object: start-up, the one orderly exit with its exit code, the
// unexpected-error path, and the little state the whole process shares. The state is static so that
// windows reach it without an instance; it lives until the process ends.
class App : public QApplication {
  Q_OBJECT

 public:
  App(int& argc, char** argv);
  ~App() override;

  // Runs the start-up once the event loop runs, then the loop until the exit, then the exit
  // actions; returns the exit code that was requested first, or 1 when the exit actions failed.
  // A logout, a closed terminal or Ctrl+C (platform::TerminationRequests) ends the launcher
  // through the same exit with its own code; so does the loss of the display, with code 1.
  int Run();

  // The current game client, set once when a profile starts and never released.
  static ::GameClient* GameClient();
  static void SetGameClient(std::unique_ptr<::GameClient> gameClient);
  // The cam player, set once when it starts and never released.
  static ::CamPlayer* CamPlayer();
  static void SetCamPlayer(std::unique_ptr<::CamPlayer> camPlayer);

  // Major, minor and build number of the launcher ("1.2.8"); none when the application's version is
  // missing or malformed. Computed on every read from QCoreApplication::applicationVersion(), which
  // the constructor sets from the build's project version.
  static std::optional<QString> Version();

  // Ends the launcher with the code of the first request; later requests change nothing. Returns at
  // once: the windows close and the loop ends once control is back in the event loop. Any thread
  // may call it. Without an App (a window under test in a plain QApplication) nothing ends.
  static void RequestExit(int exitCode = 0);

  // Logs the error, shows the crash message and then ends the launcher with code 1. The code is
  // fixed before the message goes up, so that an exit requested meanwhile (the client ending)
  // neither closes the message nor turns the failure into success. Without an App (a window
  // under test) the error is only written to the Qt message log.
  static void ReportUnexpectedError(std::exception_ptr error);

  // Appends an entry with the text to the log file, once the start-up has made it.
  static void LogError(const QString& text);

  // For a failure that the launcher goes on after (a page that cannot be opened, a setting that
  // cannot be saved): logs the message as one entry and shows it in the error box, returning once
  // the user has closed it. Without an App (a window under test) only the box is shown.
  static void ReportError(const QString& message);

  // Every error that an event handler, timer or queued call lets escape ends up here.
  bool notify(QObject* receiver, QEvent* event) override;

 protected:
  // Routes the platform's quit (last window closed, session end) through RequestExit.
  bool event(QEvent* event) override;

 private:
  enum class FailureReport { MessageBox, LogOnly };

  void Startup();
  void PerformExit();
  // The exit itself runs once control is back in the event loop. Without an App nothing ends.
  static void QueuePerformExit(App* app);
  // A request from outside ends the launcher at once, also while a message box waits.
  void EndOnTerminationRequest(int exitCode);
  // Runs the exit actions once per process; false when they failed.
  static bool RunExitActions(FailureReport report) noexcept;
  static void RunExitActionsAtProcessExit();

  std::unique_ptr<platform::TerminationRequests> _terminationRequests;
};
