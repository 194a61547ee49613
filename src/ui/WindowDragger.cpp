/*
 * Turns left-button drags on the handle into window moves through an event filter: a press stores
 * the grab offset, moves place the window from it and the release clears it. Events handled here
 * return true and so do not reach the handle.
 */
#include "ui/WindowDragger.h"

#include <QMouseEvent>
#include <QWidget>

// The handle becomes the QObject parent and deletes the dragger with itself.
WindowDragger::WindowDragger(QWidget& handle) : QObject(&handle), _handle(handle) {
  handle.installEventFilter(this);
}

bool WindowDragger::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &_handle) return false;
  QWidget* window = _handle.window();
  switch (event->type()) {
    // The second press of a quick double click comes as a double-click event; it drags too.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      // Global coordinates stay valid while the window moves under the mouse. A window at (100,
      // 50) grabbed at (130, 60) stores (30, 10); the mouse at (200, 90) then puts it at (170,
      // 80).
      _grabOffset = mouse->globalPosition().toPoint() - window->pos();
      return true;
    }
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (!_grabOffset || !(mouse->buttons() & Qt::LeftButton)) return false;
      window->move(mouse->globalPosition().toPoint() - *_grabOffset);
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
      _grabOffset.reset();
      return true;
    default:
      return false;
  }
}
