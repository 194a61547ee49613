#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include "ui/LauncherDialog.h"

class QPushButton;
class WrappingLabel;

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
  // The message with every line, at the desktop's font size.
  void FitToText();
  void YesButton_Click();
  void NoButton_Click();
  void CloseIconButton_Click();
  void Confirm();
  void Cancel();

  static constexpr QSize DialogSize{400, 128};
  static constexpr QRect MessageRect{11, 51, 378, 34};
  static constexpr QRect YesButtonRect{112, 98, 78, 24};
  static constexpr QRect NoButtonRect{210, 98, 78, 24};

  QString _message = DefaultMessage;
  WrappingLabel* _messageText;
  QPushButton* _yesButton;
  QPushButton* _noButton;
};
