#include "ui/YesNoWindow.h"

#include <QPushButton>

#include <algorithm>

#include "ui/LauncherStyles.h"
#include "ui/WrappingLabel.h"

YesNoWindow::YesNoWindow(QWidget* owner)
    : LauncherDialog(owner, DialogSize),
      _messageText(new WrappingLabel(this)),
      _yesButton(new QPushButton(YesText, this)),
      _noButton(new QPushButton(NoText, this)) {
  setWindowTitle(Title);

  _messageText->setObjectName("MessageText");
  _messageText->setGeometry(MessageRect);

  _yesButton->setObjectName("YesButton");
  LauncherStyles::Set(*_yesButton, LauncherStyles::NormalButton);
  _yesButton->setGeometry(YesButtonRect);
  _yesButton->setDefault(true);

  _noButton->setObjectName("NoButton");
  LauncherStyles::Set(*_noButton, LauncherStyles::NormalButton);
  _noButton->setGeometry(NoButtonRect);

  connect(_yesButton, &QPushButton::clicked, this, &YesNoWindow::YesButton_Click);
  connect(_noButton, &QPushButton::clicked, this, &YesNoWindow::NoButton_Click);
  connect(&CloseIconButton(), &QPushButton::clicked, this, &YesNoWindow::CloseIconButton_Click);

  // The dialog opens with the focus on itself rather than on a button, so that Enter reaches
  // YES and not whichever button would come first in the Tab order.
  setFocusPolicy(Qt::StrongFocus);
  setFocus();
}

void YesNoWindow::FitToText() {
  // The message takes all its lines, below the header strip; what lies under its row moves down
  // by what it takes beyond the row, and the dialog grows with it.
  constexpr int RowTop = 44, RowBottom = 92;
  QRect message =
      GrownToFit(MessageRect, QSize(0, _messageText->heightForWidth(MessageRect.width())));
  message.moveTop(std::max(message.top(), RowTop));
  _messageText->setGeometry(message);
  const int growth = std::max(0, message.bottom() + 1 - RowBottom);
  _yesButton->setGeometry(YesButtonRect.translated(0, growth));
  _noButton->setGeometry(NoButtonRect.translated(0, growth));
  setFixedSize(DialogSize + QSize(0, growth));
}

void YesNoWindow::showEvent(QShowEvent* event) {
  _messageText->setText(_message);
  FitToText();
  LauncherDialog::showEvent(event);
}

void YesNoWindow::YesButton_Click() { Confirm(); }
void YesNoWindow::NoButton_Click() { Cancel(); }
void YesNoWindow::CloseIconButton_Click() { Cancel(); }
void YesNoWindow::Confirm() { accept(); }
void YesNoWindow::Cancel() { reject(); }
