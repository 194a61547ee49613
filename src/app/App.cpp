#include "app/App.h"

#include <QLocale>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <QtDebug>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "app/ErrorDescription.h"
#include "app/ExitRequest.h"
#include "app/TraceLog.h"
#include "app/VersionText.h"
#include "clients/CamPlayer.h"
#include "clients/GameClient.h"
#include "platform/Exception.h"
#include "platform/TerminationRequests.h"
#include "profiles/ProfileManager.h"
#include "ui/ErrorMessageBox.h"
#include "ui/LauncherStyles.h"
#include "ui/ProfileListWindow.h"
#include "validation/GameClientValidator.h"
#include "validation/LauncherValidator.h"
#include "validation/ValidationException.h"

namespace {

const QString UnexpectedErrorPrefix = QStringLiteral("Application terminated unexpectedly: ");
const QString AccessDeniedMessage =
    QStringLiteral("Access denied while attempting to create profiles folder in client directory.");
const QString CrashMessage = QStringLiteral(
    "Quorvane Launcher terminated unexpectedly. Please report this issue "
    "to " QUORVANE_REPORT_ADDRESS ".\r\nPlease remember to attach quorvane-launcher.log file!");
const QString CopyBackFailedMessage = QStringLiteral(
    "The client configuration could not be saved to profile \"%1\":\r\n%2\r\n"
    "It stays in game/DravikOssel.cfg and is saved to the profile at the next client start.");

constexpr int ExitCodeFailed = 1;
constexpr int ExitCodeAccessDenied = 5;

// Process-wide and never destroyed: the clients must outlive everything (their exit watchers may
// still run when the process ends), and the exit code must stay readable to the very end.
struct SharedState {
  std::unique_ptr<GameClient> gameClient;
  std::unique_ptr<CamPlayer> camPlayer;
  ExitRequest exit;
  std::atomic<bool> exitActionsStarted = false;
  std::optional<TraceLog> log;
};

SharedState& State() {
  static auto* state = new SharedState;
  return *state;
}

App* RunningApp() { return qobject_cast<App*>(QCoreApplication::instance()); }

void Log(const std::exception_ptr& error) {
  App::LogError(UnexpectedErrorPrefix + DescribeError(error));
}

// The error's own message, for a box; the log has the full description.
QString ReasonOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception& exception) {
    return exception.Message();
  } catch (const std::exception& exception) {
    return QString::fromLocal8Bit(exception.what());
  } catch (...) {
    return DescribeError(error);
  }
}

}  // namespace

App::App(int& argc, char** argv) : QApplication(argc, argv) {
  // Every number, date and time this thread formats or parses follows the invariant rules, whatever
  // the user's locale: QLocale's default is what QLocale() and "%L" use. The C locale omits group
  // separators unless told otherwise; the invariant rules put them in.
  QLocale invariant = QLocale::c();
  invariant.setNumberOptions(QLocale::DefaultNumberOptions);
  QLocale::setDefault(invariant);

  setApplicationName(QStringLiteral("QuorvaneLauncher"));
  setOrganizationName(QStringLiteral("Quorvane"));
  setApplicationVersion(QStringLiteral(QUORVANE_VERSION));
}

App::~App() = default;

int App::Run() {
  _terminationRequests = std::make_unique<platform::TerminationRequests>();
  connect(_terminationRequests.get(), &platform::TerminationRequests::Requested, this,
          &App::EndOnTerminationRequest);
  // Qt's X11 connection ends the process with exit(1) from inside the loop when the display goes
  // away; the exit actions need no display, so they run from there too. Registered this late,
  // the hook runs before the teardown of what the launcher set up.
  static const bool hooked = std::atexit(&App::RunExitActionsAtProcessExit) == 0;
  Q_UNUSED(hooked);

  // Start-up may end the application, which only works once the loop runs.
  QTimer::singleShot(0, this, &App::Startup);
  const int loopResult = exec();
  const bool copiedBack = RunExitActions(FailureReport::MessageBox);
  return copiedBack ? State().exit.Code().value_or(loopResult) : ExitCodeFailed;
}

GameClient* App::GameClient() { return State().gameClient.get(); }

void App::SetGameClient(std::unique_ptr<::GameClient> gameClient) {
  State().gameClient = std::move(gameClient);
}

CamPlayer* App::CamPlayer() { return State().camPlayer.get(); }

void App::SetCamPlayer(std::unique_ptr<::CamPlayer> camPlayer) {
  State().camPlayer = std::move(camPlayer);
}

std::optional<QString> App::Version() {
  if (QCoreApplication::instance() == nullptr) return std::nullopt;
  return FormatVersion(QCoreApplication::applicationVersion());
}

void App::RequestExit(int exitCode) {
  if (!State().exit.Request(exitCode)) return;
  QueuePerformExit(RunningApp());
}

void App::ReportUnexpectedError(std::exception_ptr error) {
  App* app = RunningApp();
  if (app == nullptr) {
    qCritical().noquote() << UnexpectedErrorPrefix + DescribeError(error);
    return;
  }
  if (QThread::currentThread() != app->thread()) {
    QMetaObject::invokeMethod(
        app, [error] { ReportUnexpectedError(error); }, Qt::QueuedConnection);
    return;
  }
  const bool fixedTheCode = State().exit.Request(ExitCodeFailed);
  Log(error);
  ErrorMessageBox::Show(nullptr, CrashMessage);
  if (fixedTheCode) QueuePerformExit(app);
}

void App::LogError(const QString& text) {
  if (State().log) State().log->WriteError(text);
}

void App::ReportError(const QString& message) {
  LogError(message);
  ErrorMessageBox::Show(nullptr, message);
}

bool App::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportUnexpectedError(std::current_exception());
    return false;
  }
}

bool App::event(QEvent* event) {
  if (event->type() == QEvent::Quit) {
    RequestExit();
    return true;
  }
  return QApplication::event(event);
}

void App::Startup() {
  // Outside the guarded blocks an error takes the unexpected-error path through notify().
  State().log.emplace();
  State().log->Clear();
  LauncherStyles::Apply(*this);
  setQuitOnLastWindowClosed(true);

  try {
    LauncherValidator::ValidateLauncherNotRunning();
    GameClientValidator::ValidateClientExistence();
    GameClientValidator::ValidateClientVersion();
    GameClientValidator::ValidateClientNotRunning();
    ProfileManager::Instance().CreateProfilesDirectory();
  } catch (const ValidationException& failedCheck) {
    ErrorMessageBox::Show(nullptr, failedCheck.Message());
    RequestExit(ExitCodeFailed);
    return;
  } catch (const UnauthorizedAccessException&) {
    Log(std::current_exception());
    ErrorMessageBox::Show(nullptr, AccessDeniedMessage);
    RequestExit(ExitCodeAccessDenied);
    return;
  }

  try {
    auto window = std::make_unique<ProfileListWindow>();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window.release();
  } catch (...) {
    ReportUnexpectedError(std::current_exception());
  }
}

void App::PerformExit() {
  closeAllWindows();
  exit(State().exit.Code().value_or(0));
}

void App::QueuePerformExit(App* app) {
  if (app == nullptr) return;
  QMetaObject::invokeMethod(
      app, [app] { app->PerformExit(); }, Qt::QueuedConnection);
}

void App::EndOnTerminationRequest(int exitCode) {
  State().exit.Request(exitCode);
  PerformExit();
}

bool App::RunExitActions(FailureReport report) noexcept {
  if (State().exitActionsStarted.exchange(true)) return true;
  ::GameClient* gameClient = GameClient();
  if (gameClient == nullptr) return true;
  try {
    gameClient->UnsetConfig();
    return true;
  } catch (...) {
    // The client's configuration stays where it is, with the mark of the unfinished session, so
    // the next start copies it into the profile; the player must know that it is not there yet.
    const std::exception_ptr error = std::current_exception();
    Log(error);
    const QString text = CopyBackFailedMessage.arg(gameClient->ProfileName(), ReasonOf(error));
    try {
      if (report == FailureReport::MessageBox) {
        ErrorMessageBox::Show(nullptr, text);
      } else {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
      }
    } catch (...) {
      // Nothing more can be said; the exit code still tells.
    }
    return false;
  }
}

void App::RunExitActionsAtProcessExit() {
  // After an orderly exit the actions have run already and the process ends as it was ending.
  if (State().exitActionsStarted) return;
  State().exit.Request(ExitCodeFailed);
  const bool copiedBack = RunExitActions(FailureReport::LogOnly);
  // The rest of the exit would tear Qt down over a connection that is gone; the process ends
  // here with the code that was requested first.
  std::fflush(nullptr);
  std::_Exit(copiedBack ? State().exit.Code().value_or(ExitCodeFailed) : ExitCodeFailed);
}
