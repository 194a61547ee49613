#pragma once

#include <QChar>
#include <QLineEdit>
#include <QString>

// A line edit for a fixed pattern of digit groups, such as the countdown's "00:00:00": every '0' of
// the mask is a required digit position, every other character a literal that always stays in the
// text, and each position not typed yet shows the prompt '_'.
//
// Text() is what the box shows, prompts and literals included ("01:3_:__"), unlike
// QLineEdit::text(), which drops the prompts. TextChanged follows every change of it, typed or set
// by the program. A text set by the program with the mask's literals and longer digit groups (a
// countdown with 100 hours or more left) is shown whole, the mask widened to it until the next text
// that fits.
//
// The overlay's handlers: SetText(QString()) clears the box to prompts only, FillPromptsWith('0')
// completes a partly typed time. Enter is seen by an event filter: QLineEdit reports returnPressed
// only while every required position holds a digit.
class MaskedTextBox : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr QChar PromptChar = u'_';
  static constexpr QChar DigitPosition = u'0';

  explicit MaskedTextBox(const QString& mask, QWidget* parent = nullptr);

  QString Text() const { return displayText(); }
  // Puts `text` into the mask as QLineEdit does: digits fill the digit positions in order, a
  // literal of the mask moves on to that literal, and whatever else leaves positions to the prompt.
  // The cursor goes to the first position still untyped.
  void SetText(const QString& text);
  // Replaces every prompt in the text by `digit`.
  void FillPromptsWith(QChar digit);

 signals:
  void TextChanged();

 private:
  void NotifyIfChanged();
  QString WidenedMaskFor(const QString& text) const;
  void ApplyMask(const QString& mask);

  const QString _mask;
  QString _appliedMask;
  QString _lastText;
  bool _settingText = false;
};
