#include "ui/OverlayKeys.h"

bool OverlayKeys::IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

bool OverlayKeys::SearchKeyBringsClientForward(int key, Qt::KeyboardModifiers modifiers) {
  // Qt reports a number pad digit as the digit with the keypad modifier.
  if (modifiers.testFlag(Qt::KeypadModifier) && key >= Qt::Key_0 && key <= Qt::Key_9) return true;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return true;
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Escape:
      return true;
    default:
      return false;
  }
}
