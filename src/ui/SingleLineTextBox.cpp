#include "ui/SingleLineTextBox.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace {

// Unicode's mandatory line breaks: line feed, vertical tab, form feed, carriage return, next
// line, line separator and paragraph separator.
bool IsLineBreak(QChar c) {
  switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
      return true;
    default:
      return false;
  }
}

QString FirstLine(const QString& text) {
  return text.left(std::find_if(text.begin(), text.end(), IsLineBreak) - text.begin());
}

// The longest start of the text that ends on a whole character and holds at most that many
// code units.
QString CutAtCharacter(const QString& text, qsizetype maxLength) {
  if (text.size() <= maxLength) return text;
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
  characters.setPosition(maxLength);
  if (!characters.isAtBoundary()) characters.toPreviousBoundary();
  return text.left(std::max<qsizetype>(0, characters.position()));
}

}  // namespace

SingleLineTextBox::SingleLineTextBox(QWidget* parent)
    : QLineEdit(parent), _maxLength(QLineEdit::maxLength()) {}

void SingleLineTextBox::keyPressEvent(QKeyEvent* event) {
  LimitInputOf([&] { QLineEdit::keyPressEvent(event); });
}

void SingleLineTextBox::inputMethodEvent(QInputMethodEvent* event) {
  LimitInputOf([&] { QLineEdit::inputMethodEvent(event); });
}

void SingleLineTextBox::contextMenuEvent(QContextMenuEvent* event) {
  // The menu runs its own loop inside, so its paste is done when this returns.
  LimitInputOf([&] { QLineEdit::contextMenuEvent(event); });
}

void SingleLineTextBox::dropEvent(QDropEvent* event) {
  LimitInputOf([&] { QLineEdit::dropEvent(event); });
}

void SingleLineTextBox::mouseReleaseEvent(QMouseEvent* event) {
  LimitInputOf([&] { QLineEdit::mouseReleaseEvent(event); });
}

void SingleLineTextBox::LimitInputOf(const std::function<void()>& handleInput) {
  const QString textBefore = text();
  handleInput();
  LimitInput(textBefore);
}

void SingleLineTextBox::LimitInput(const QString& textBefore) {
  const QString edited = text();
  if (edited == textBefore) return;
  // Input ends at the cursor; what follows it stood there before. What precedes the input is
  // the start that the two texts share.
  const qsizetype end = cursorPosition();
  const qsizetype limit = std::clamp<qsizetype>(textBefore.size() - (edited.size() - end), 0, end);
  qsizetype start = 0;
  while (start < limit && textBefore[start] == edited[start]) ++start;
  const QString input = edited.mid(start, end - start);
  const qsizetype room = std::max<qsizetype>(0, _maxLength - (edited.size() - input.size()));
  const QString taken = CutAtCharacter(FirstLine(input), room);
  if (taken == input) return;
  setText(edited.left(start) + taken + edited.mid(end));
  setCursorPosition(int(start + taken.size()));
}
