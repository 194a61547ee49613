#pragma once

#include <QLineEdit>
#include <functional>

// A one-line text box as the launcher's dialogs expect one: the maximum length limits what the
// user types, pastes or drops, cut at a whole character, while text set by code stays whole; and
// text that comes in with line breaks keeps its first line only. (QLineEdit cuts text set by code
// too, cuts between the halves of a surrogate pair and takes pasted line breaks into the text.)
class SingleLineTextBox : public QLineEdit {
  Q_OBJECT

 public:
  explicit SingleLineTextBox(QWidget* parent = nullptr);

  // In UTF-16 code units, as QLineEdit counts.
  int MaxLength() const { return _maxLength; }
  void SetMaxLength(int maxLength) { _maxLength = maxLength; }

 protected:
  // The ways user input reaches the box: keys (typing, paste and undo shortcuts), the input
  // method, the context menu's entries, a drop and the middle button's paste of the selection.
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Lets QLineEdit's handler take the event, then brings what it put in within the rules.
  void LimitInputOf(const std::function<void()>& handleInput);
  // Brings what the input just put in before the cursor within the rules.
  void LimitInput(const QString& textBefore);

  int _maxLength;
};
