/*
 * Keeps a child widget at its window's full size by watching the window's resize events without
 * consuming them.
 */
#include "ui/WindowFrame.h"

#include <QEvent>

WindowFrame::WindowFrame(QWidget& window) : QFrame(&window) {
  setObjectName("WindowFrame");
  setGeometry(window.rect());
  lower();
  window.installEventFilter(this);
}

bool WindowFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) setGeometry(static_cast<QWidget*>(watched)->rect());
  return false;
}
