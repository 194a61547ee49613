#include "app/App.h"

#include <QLocale>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <QtDebug>

#include "app/ErrorDescription.h"
#include "app/ExitRequest.h"
#include "app/TraceLog.h"
#include "app/VersionText.h"
#include "clients/CamPlayer.h"
#include "clients/GameClient.h"
#include "platform/Exception.h"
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

constexpr int ExitCodeFailed = 1;
constexpr int ExitCodeAccessDenied = 5;

// Process-wide and never destroyed: the clients must outlive everything (their exit watchers may
// still run when the process ends), and the exit code must stay readable to the very end.
struct SharedState {
  std::unique_ptr<GameClient> gameClient;
  std::unique_ptr<CamPlayer> camPlayer;
  ExitRequest exit;
  std::optional<TraceLog> log;
};

SharedState& State() {
  static auto* state = new SharedState;
  return *state;
}

App* RunningApp() { return qobject_cast<App*>(QCoreApplication::instance()); }

void Log(const std::exception_ptr& error) {
  if (State().log) State().log->WriteError(UnexpectedErrorPrefix + DescribeError(error));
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

int App::Run() {
  // Start-up may end the application, which only works once the loop runs.
  QTimer::singleShot(0, this, &App::Startup);
  const int loopResult = exec();
  RunExitActions();
  return State().exit.Code().value_or(loopResult);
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
  if (App* app = RunningApp()) {
    QMetaObject::invokeMethod(
        app, [app] { app->PerformExit(); }, Qt::QueuedConnection);
  }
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
  Log(error);
  ErrorMessageBox::Show(nullptr, CrashMessage);
  RequestExit(ExitCodeFailed);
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

void App::RunExitActions() noexcept {
  try {
    if (::GameClient* gameClient = GameClient()) gameClient->UnsetConfig();
  } catch (...) {
    // The exit goes on with the code already requested; the log keeps what went wrong.
    Log(std::current_exception());
  }
}
