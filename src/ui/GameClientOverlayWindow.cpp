// The overlay window itself: construction, placement over the client's window, visibility and the
// focus hand-back.
#include "ui/GameClientOverlayWindow.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "app/App.h"
#include "clients/ClientWindow.h"
#include "clients/GameClient.h"
#include "clients/WinApi.h"
#include "experience/ExperienceCalculator.h"
#include "overlay/CustomTimer.h"
#include "overlay/PingMeter.h"
#include "overlay/Settings.h"
#include "platform/DesktopWindows.h"
#include "platform/TaskbarState.h"
#include "platform/WindowGeometry.h"
#include "ui/MaskedTextBox.h"

namespace {

constexpr int WindowHeight = 565;
constexpr int MinimumWidth = 150;
constexpr int MaximumWidth = 253;
// Narrower client windows are never overlaid.
constexpr int MinimumClientWidth = 1000;
constexpr int LeftOffset = 12;
constexpr int TopOffset = 50;
constexpr double WidthShareOfClient = 0.11;
constexpr std::chrono::milliseconds WindowInterval{250};
constexpr std::chrono::seconds PlayerStatsInterval{1};

}  // namespace

GameClientOverlayWindow::GameClientOverlayWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      _redBarColor(0xFF, 0x00, 0x00),
      _greenBarColor(0x00, 0xC0, 0x00) {
  setAttribute(Qt::WA_TranslucentBackground);
  // Qt leaves tool windows out of "the last window was closed"; the overlay is the launcher's main
  // window while the client runs, so closing it ends the launcher like any main window.
  setAttribute(Qt::WA_QuitOnClose);
  setMinimumSize(MinimumWidth, WindowHeight);
  setMaximumSize(MaximumWidth, WindowHeight);
  resize(MaximumWidth, WindowHeight);

  _pingMeter = new PingMeter(this);
  _customTimer = new CustomTimer(this);
  connect(_customTimer, &CustomTimer::Tick, this, &GameClientOverlayWindow::CustomTimerTick);
  InitializeComponent();
  // No element holds the focus until the player clicks or tabs to one, so that the first click on
  // any element is a focus change and hands the foreground back. Qt would otherwise give the first
  // element of the tab chain the focus as the window is activated; holding it on the window itself
  // leaves Qt nothing to hand out.
  setFocus(Qt::OtherFocusReason);
  CustomTimerTextBox->SetText(Settings::Default().TimerInput());
  VersionLabel->setText(QStringLiteral("v") + App::Version().value_or(QString()));
  RefreshWindowState();

  _windowTimer = new QTimer(this);
  _windowTimer->setInterval(WindowInterval);
  connect(_windowTimer, &QTimer::timeout, this, &GameClientOverlayWindow::WindowTimer_Tick);
  _windowTimer->start();
  _playerStatsTimer = new QTimer(this);
  _playerStatsTimer->setInterval(PlayerStatsInterval);
  connect(_playerStatsTimer, &QTimer::timeout, this,
          &GameClientOverlayWindow::PlayerStatsTimer_Tick);
  _playerStatsTimer->start();
}

GameClientOverlayWindow::~GameClientOverlayWindow() = default;

bool GameClientOverlayWindow::IsWindowActive() const {
  const WindowHandle foreground = WinApi::GetForegroundWindow();
  // internalWinId() stays 0 until the window exists on the screen, unlike winId(), which would make
  // it.
  return foreground != 0 && foreground == internalWinId();
}

void GameClientOverlayWindow::WindowTimer_Tick() { RefreshWindowState(); }

void GameClientOverlayWindow::RefreshWindowState() {
  GameClient* gameClient = App::GameClient();
  if (!gameClient) {
    setWindowState(Qt::WindowMinimized);
    return;
  }
  ClientWindow* clientWindow = gameClient->Window();
  // One look at the desktop (a round trip only after the window system has reported a change),
  // for what IsWindowActive, ClientWindow::IsActive and ClientWindow::GetRect would ask one by
  // one, and for where the overlay stands: Qt's own idea of the position of a frameless window
  // under a reparenting window manager can stay at the frame's origin.
  const WindowHandle clientHandle = clientWindow != nullptr ? clientWindow->Handle() : 0;
  const platform::DesktopView desktop = platform::ViewDesktop(clientHandle, internalWinId());
  const auto isForeground = [&](WindowHandle window) {
    return window != 0 && desktop.Active == window;
  };
  bool shown = isForeground(internalWinId()) || isForeground(clientHandle);
  if (clientWindow != nullptr) {
    const QRect client = OuterRect(desktop.FirstEdges).value_or(QRect(0, 0, 0, 0));
    if (client.width() < MinimumClientWidth) shown = false;
    // Placed also while minimised, so that it comes back where the client's window is now.
    const int width =
        std::clamp(qRound(client.width() * WidthShareOfClient), minimumWidth(), maximumWidth());
    const QRect target(client.left() + LeftOffset, client.top() + TopOffset, width, WindowHeight);
    if (OuterRect(desktop.SecondEdges).value_or(geometry()) != target) Place(target);
  }
  // While the window manager moves the focus it names no active window for a moment (the click
  // that activates the overlay is one such move); a moment like that changes nothing, or the
  // overlay would minimise under the player's click. No active window on the next tick as well
  // counts as it is.
  const bool noActiveWindow = desktop.Active == 0;
  const bool focusMoving = noActiveWindow && !_noActiveWindowLastTick;
  _noActiveWindowLastTick = noActiveWindow;
  if (focusMoving) return;
  const bool minimised = windowState().testFlag(Qt::WindowMinimized);
  if (minimised != shown) return;
  setWindowState(shown ? Qt::WindowNoState : Qt::WindowMinimized);
  if (shown && !CharacterSearchTextBox->hasFocus() && clientWindow != nullptr)
    clientWindow->Activate();
}

std::optional<QRect> GameClientOverlayWindow::OuterRect(
    const std::optional<platform::WindowEdges>& edges) {
  if (!edges) return std::nullopt;
  return QRect(edges->Left, edges->Top, edges->Right - edges->Left, edges->Bottom - edges->Top);
}

void GameClientOverlayWindow::Place(const QRect& target) {
  // Once the window exists it is moved past Qt, whose geometry calls would also restore it from
  // minimised; Qt learns the new size from the window system.
  if (!platform::PlaceWindow(internalWinId(), target)) setGeometry(target);
}

void GameClientOverlayWindow::showEvent(QShowEvent* event) {
  // Sent before Qt maps the window, unless the window system restored it (spontaneous).
  if (!event->spontaneous()) platform::KeepOffTaskbarAndPager(internalWinId());
  QWidget::showEvent(event);
}

void GameClientOverlayWindow::WatchFocusOf(QWidget* element) { element->installEventFilter(this); }

bool GameClientOverlayWindow::focusNextPrevChild(bool next) {
  // An element that is disabled while it holds the focus (the reset button, as its own click turns
  // the counter off) gives the focus back to the window rather than to the next element, which the
  // window's next activation would otherwise hand the focus to, clearing the countdown box.
  if (QWidget* focused = focusWidget(); focused != nullptr && !focused->isEnabled()) {
    setFocus(Qt::OtherFocusReason);
    return true;
  }
  return QWidget::focusNextPrevChild(next);
}

bool GameClientOverlayWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn: {
      // Keyboard focus, which also comes back whenever the window is activated again.
      if (watched == CustomTimerTextBox) CustomTimerTextBox_GotKeyboardFocus();
      if (watched == CharacterSearchTextBox) CharacterSearchTextBox_GotKeyboardFocus();
      // The element's own focus. Activating the window only gives the focus back to the element
      // that held it: that is no new focus.
      if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
        OverlayWindow_GotFocus();
      break;
    }
    case QEvent::FocusOut: {
      if (watched == CustomTimerTextBox) CustomTimerTextBox_LostKeyboardFocus();
      // Qt lets go of a pressed button when its window is deactivated, which would swallow the
      // click whose press handed the foreground back; the button keeps its press instead.
      const auto* button = qobject_cast<QAbstractButton*>(watched);
      if (button != nullptr && button->isDown() &&
          static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
        return true;
      break;
    }
    case QEvent::KeyPress:
      // Before the box handles the key, which still reaches it afterwards.
      if (watched == CustomTimerTextBox)
        CustomTimerTextBox_PreviewKeyDown(*static_cast<QKeyEvent*>(event));
      if (watched == CharacterSearchTextBox)
        CharacterSearchTextBox_PreviewKeyDown(*static_cast<QKeyEvent*>(event));
      break;
    default:
      break;
  }
  return false;
}

void GameClientOverlayWindow::OverlayWindow_GotFocus() {
  if (!CharacterSearchTextBox->hasFocus()) ActivateClientWindow();
}

void GameClientOverlayWindow::ReportFailure(const QString& message) const {
  App::ReportError(message);
  // The box took the foreground; closing it gives it back to the game.
  ActivateClientWindow();
}

void GameClientOverlayWindow::ActivateClientWindow() const {
  GameClient* gameClient = App::GameClient();
  if (!gameClient) return;
  if (ClientWindow* clientWindow = gameClient->Window()) clientWindow->Activate();
}
