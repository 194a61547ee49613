#pragma once

#include <QString>

#include "ui/LauncherDialog.h"

class QLabel;
class QPushButton;

// The modal question before a step that cannot be undone. Accepted only through YES (a click or
// Enter); NO, "X", Escape and closing by the window manager all decline.
class YesNoWindow : public LauncherDialog {
  Q_OBJECT

 public:
  static constexpr char DefaultMessage[] = "Are you sure?";
  static constexpr char Title[] = "Remove profile?";
  static constexpr char YesText[] = "YES";
  static constexpr char NoText[] = "NO";

  explicit YesNoWindow(QWidget* owner = nullptr);

  // The question; shown as it stands when the dialog is shown.
  QString Message() const { return _message; }
  void SetMessage(const QString& message) { _message = message; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void YesButton_Click();
  void NoButton_Click();
  void CloseIconButton_Click();
  void Confirm();
  void Cancel();

  QString _message = DefaultMessage;
  QLabel* _messageText;
  QPushButton* _yesButton;
  QPushButton* _noButton;
};
