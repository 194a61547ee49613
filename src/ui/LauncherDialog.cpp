#include "ui/LauncherDialog.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "ui/LauncherStyles.h"
#include "ui/WindowFrame.h"

LauncherDialog::LauncherDialog(QWidget* owner, QSize size)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      _headerStrip(new QLabel(this)),
      _closeIconButton(new QPushButton(CloseIconText, this)) {
  setFixedSize(size);
  new WindowFrame(*this);

  _headerStrip->setObjectName("HeaderStrip");
  _headerStrip->setGeometry(1, 1, size.width() - 2, 38);
  // QLabel indents the text of a label with a frame (the strip's picture counts as one) by half
  // an "x" on top of its padding.
  _headerStrip->setIndent(0);
  connect(this, &QWidget::windowTitleChanged, _headerStrip, &QLabel::setText);

  _closeIconButton->setObjectName("CloseIconButton");
  LauncherStyles::Set(*_closeIconButton, LauncherStyles::IconButton);
  _closeIconButton->setGeometry(QRect(QPoint(365, 5), LauncherStyles::IconButtonSize));
}

QRect LauncherDialog::GrownToFit(const QRect& designed, QSize needed) {
  const int width = std::max(designed.width(), needed.width());
  const int height = std::max(designed.height(), needed.height());
  return QRect(designed.left(), designed.top() - (height - designed.height()) / 2, width, height);
}

void LauncherDialog::showEvent(QShowEvent* event) {
  // QDialog's own placement allows for window decorations that it guesses from other windows;
  // both the owner and this dialog are frameless, so their rectangles are centred directly.
  if (const QWidget* owner = parentWidget()) {
    move(owner->window()->frameGeometry().center() - rect().center());
  }
  QDialog::showEvent(event);
}
