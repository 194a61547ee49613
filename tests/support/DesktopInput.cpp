#include "support/DesktopInput.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <stdexcept>

#include "clients/WinApi.h"
#include "platform/DesktopWindows.h"

namespace test {

namespace {

constexpr int ForegroundWaitMilliseconds = 5000;
// A person's click holds the button down for a moment, long enough for the window manager to act on
// what the press started.
constexpr int ClickHoldMilliseconds = 150;
// Time for the window manager to carry out a move or a resize.
constexpr int SettleMilliseconds = 300;

}  // namespace

void Xdotool(const QStringList& arguments) {
  if (QProcess::execute(QStringLiteral("xdotool"), arguments) != 0)
    throw std::runtime_error("xdotool " + arguments.join(' ').toStdString() + " failed");
}

QRect OuterRect(WindowHandle window) {
  const auto edges = platform::WindowOuterEdges(window);
  return edges ? QRect(QPoint(edges->Left, edges->Top), QPoint(edges->Right - 1, edges->Bottom - 1))
               : QRect();
}

QRect WorkArea() {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"), {"-root", "-notype", "_NET_WORKAREA"});
  xprop.waitForFinished();
  // "_NET_WORKAREA = 0, 0, 2560, 1600" for the first desktop; "not found." without one.
  const QString answer = QString::fromUtf8(xprop.readAllStandardOutput());
  const QStringList numbers = answer.section(QLatin1Char('='), 1).split(QLatin1Char(','));
  if (answer.contains(QLatin1Char('=')) && numbers.size() >= 4)
    return QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());
  return QGuiApplication::primaryScreen()->geometry();
}

bool IsMaximisedState(WindowHandle window) {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"), {"-id", QString::number(window), "_NET_WM_STATE"});
  xprop.waitForFinished();
  const QString state = QString::fromUtf8(xprop.readAllStandardOutput());
  return state.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT")) &&
         state.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ"));
}

namespace {

// From where the window system has the window: Qt's idea of a frameless window's position can
// lag behind.
QPoint ScreenCentre(const QWidget& widget) {
  const QWidget& window = *widget.window();
  return OuterRect(window.winId()).topLeft() + widget.mapTo(&window, widget.rect().center());
}

}  // namespace

void MoveMouseOnto(const QWidget& widget) {
  const QPoint centre = ScreenCentre(widget);
  Xdotool({"mousemove", QString::number(centre.x() - 1), QString::number(centre.y())});
  Xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
}

void ClickWithMouse(const QWidget& widget) {
  const QPoint centre = ScreenCentre(widget);
  Xdotool(
      {"mousemove", QString::number(centre.x()), QString::number(centre.y()), "mousedown", "1"});
  QTest::qWait(ClickHoldMilliseconds);
  Xdotool({"mouseup", "1"});
}

void TypeText(const QString& text) { Xdotool({"type", "--delay", "20", text}); }

void PressKey(const QString& keyName) { Xdotool({"key", keyName}); }

bool Unmaximise(WindowHandle window) {
  if (!IsMaximisedState(window)) return true;
  QProcess::execute(QStringLiteral("wmctrl"), {"-i", "-r", QString::number(window), "-b",
                                               "remove,maximized_vert,maximized_horz"});
  if (!QTest::qWaitFor([&] { return !IsMaximisedState(window); }, ForegroundWaitMilliseconds))
    return false;
  QTest::qWait(SettleMilliseconds);
  return true;
}

bool SetOuterRect(WindowHandle window, const QRect& outer) {
  // xdotool sets the window's own size and position; the frame adds to both, so a try tells how
  // much to take off. The window manager acts in its own time: each try waits until the window has
  // moved (or already stands right) and a moment more for the rest of the request.
  // A maximised window stays where the window manager keeps it; restored, it takes the request.
  if (!Unmaximise(window)) return false;
  QRect request = outer;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const QRect before = OuterRect(window);
    const QString id = QString::number(window);
    Xdotool(
        {"windowsize", id, QString::number(request.width()), QString::number(request.height())});
    Xdotool({"windowmove", id, QString::number(request.x()), QString::number(request.y())});
    (void)QTest::qWaitFor(
        [&] {
          const QRect now = OuterRect(window);
          return now != before || now == outer;
        },
        ForegroundWaitMilliseconds);
    QTest::qWait(SettleMilliseconds);
    const QRect now = OuterRect(window);
    if (now == outer) return true;
    request.translate(outer.topLeft() - now.topLeft());
    request.setSize(request.size() + outer.size() - now.size());
  }
  return false;
}

bool BecomesForeground(WindowHandle window) {
  return QTest::qWaitFor([&] { return WinApi::GetForegroundWindow() == window; },
                         ForegroundWaitMilliseconds);
}

bool StaysForeground(WindowHandle window, int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) {
    const WindowHandle foreground = WinApi::GetForegroundWindow();
    if (foreground != 0 && foreground != window) return false;
    QTest::qWait(20);
  }
  return BecomesForeground(window);
}

}  // namespace test
