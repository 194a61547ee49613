/*
 * Sizes the frame once, so the window needs its final size beforehand.
 */
#include "ui/WindowFrame.h"

WindowFrame::WindowFrame(QWidget& window) : QFrame(&window) {
  setObjectName("WindowFrame");
  setGeometry(window.rect());
  lower();
}
