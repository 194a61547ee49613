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

  // The layout's rectangle of an element whose font is the platform's default, grown where the
  // element needs more at the desktop's font size: wider to the right, and taller about the same
  // centre line. At the default size the layout's rectangles hold their texts.
  static QRect GrownToFit(const QRect& designed, QSize needed);

  void showEvent(QShowEvent* event) override;

 private:
  QLabel* _headerStrip;
  QPushButton* _closeIconButton;
};
