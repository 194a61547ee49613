#include "ui/YesNoWindow.h"

#include <QLabel>
#include <QPushButton>

#include "ui/LauncherStyles.h"

YesNoWindow::YesNoWindow(QWidget* owner)
    : LauncherDialog(owner, QSize(400, 128)),
      _messageText(new QLabel(this)),
      _yesButton(new QPushButton(YesText, this)),
      _noButton(new QPushButton(NoText, this)) {
  setWindowTitle(Title);

  _messageText->setObjectName("MessageText");
  _messageText->setGeometry(11, 51, 378, 34);

  _yesButton->setObjectName("YesButton");
  LauncherStyles::Set(*_yesButton, LauncherStyles::NormalButton);
  _yesButton->setGeometry(112, 98, 78, 24);
  _yesButton->setDefault(true);

  _noButton->setObjectName("NoButton");
  LauncherStyles::Set(*_noButton, LauncherStyles::NormalButton);
  _noButton->setGeometry(210, 98, 78, 24);

  connect(_yesButton, &QPushButton::clicked, this, &YesNoWindow::YesButton_Click);
  connect(_noButton, &QPushButton::clicked, this, &YesNoWindow::NoButton_Click);
  connect(&CloseIconButton(), &QPushButton::clicked, this, &YesNoWindow::CloseIconButton_Click);

  // The dialog opens with the focus on itself rather than on a button, so that Enter reaches
  // YES and not whichever button would come first in the Tab order.
  setFocusPolicy(Qt::StrongFocus);
  setFocus();
}

void YesNoWindow::showEvent(QShowEvent* event) {
  _messageText->setText(_message);
  LauncherDialog::showEvent(event);
}

void YesNoWindow::YesButton_Click() { Confirm(); }
void YesNoWindow::NoButton_Click() { Cancel(); }
void YesNoWindow::CloseIconButton_Click() { Cancel(); }
void YesNoWindow::Confirm() { accept(); }
void YesNoWindow::Cancel() { reject(); }
