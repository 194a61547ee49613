/*
 * Runs a message box from the stack in a nested event loop.
 */
#include "ui/ErrorMessageBox.h"

void ErrorMessageBox::Show(QWidget* owner, const QString& text, QMessageBox::Icon icon) {
  QMessageBox box(icon, Caption, text, QMessageBox::Ok, owner);
  box.exec();
}
