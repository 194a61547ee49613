#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The launcher's one kind of message box: captioned "Error", a single OK button, the icon of the
// case. Shows it modally over the owner and returns once the user has closed it.
class ErrorMessageBox {
 public:
  static constexpr char Caption[] = "Error";

  static void Show(QWidget* owner, const QString& text,
                   QMessageBox::Icon icon = QMessageBox::Critical);
};
