#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// What the profile name dialog and the yes/no dialog share: a frameless, fixed-size, always-on-top
// modal dialog centred over its owner, with the frame, the header strip that shows the dialog's
// title and the "X" button in the top right corner. Enter and Escape keep QDialog's meaning:
// Enter clicks the default button unless another button has the focus, Escape rejects.
class LauncherDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr char CloseIconText[] = "X";

 protected:
  LauncherDialog(QWidget* owner, QSize size);

  QPushButton& CloseIconButton() const { return *_closeIconButton; }

  void showEvent(QShowEvent* event) override;

 private:
  QLabel* _headerStrip;
  QPushButton* _closeIconButton;
};
