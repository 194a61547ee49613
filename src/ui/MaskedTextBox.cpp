#include "ui/MaskedTextBox.h"

namespace {

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// QLineEdit's input mask for ours: '9' is its required digit, every literal escaped, '_' the blank.
QString ToInputMask(const QString& mask) {
  QString inputMask;
  for (const QChar c : mask) {
    if (c == MaskedTextBox::DigitPosition) {
      inputMask.append(u'9');
    } else {
      inputMask.append(u'\\');
      inputMask.append(c);
    }
  }
  return inputMask + u';' + MaskedTextBox::PromptChar;
}

// The mask of a text: its digits as digit positions, its other characters as literals.
QString MaskOf(const QString& text) {
  QString mask = text;
  for (QChar& c : mask) {
    if (IsAsciiDigit(c)) c = MaskedTextBox::DigitPosition;
  }
  return mask;
}

// The sizes of the runs of digit positions in a mask, and its literals in order.
std::pair<QList<qsizetype>, QString> GroupsAndLiterals(const QString& mask) {
  QList<qsizetype> groups;
  QString literals;
  bool inGroup = false;
  for (const QChar c : mask) {
    if (c == MaskedTextBox::DigitPosition) {
      if (!inGroup) groups.append(0);
      ++groups.last();
      inGroup = true;
    } else {
      literals.append(c);
      inGroup = false;
    }
  }
  return {groups, literals};
}

}  // namespace

MaskedTextBox::MaskedTextBox(const QString& mask, QWidget* parent)
    : QLineEdit(parent), _mask(mask) {
  ApplyMask(_mask);
  _lastText = Text();
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (!_settingText) NotifyIfChanged();
  });
}

void MaskedTextBox::SetText(const QString& text) {
  _settingText = true;
  const QString widened = WidenedMaskFor(text);
  ApplyMask(widened.isEmpty() ? _mask : widened);
  setText(text);
  const qsizetype firstPrompt = Text().indexOf(PromptChar);
  setCursorPosition(static_cast<int>(firstPrompt < 0 ? Text().size() : firstPrompt));
  _settingText = false;
  NotifyIfChanged();
}

void MaskedTextBox::FillPromptsWith(QChar digit) {
  QString text = Text();
  SetText(text.replace(PromptChar, digit));
}

void MaskedTextBox::NotifyIfChanged() {
  const QString text = Text();
  if (text == _lastText) return;
  _lastText = text;
  emit TextChanged();
}

// The mask widened to `text`, or nothing when the text is no such case: it must hold only digits
// and the mask's literals in the mask's order, with no digit group shorter and one longer than the
// mask's.
QString MaskedTextBox::WidenedMaskFor(const QString& text) const {
  const QString textMask = MaskOf(text);
  const auto [textGroups, textLiterals] = GroupsAndLiterals(textMask);
  const auto [maskGroups, maskLiterals] = GroupsAndLiterals(_mask);
  if (textLiterals != maskLiterals || textGroups.size() != maskGroups.size()) return {};
  bool longer = false;
  for (qsizetype i = 0; i < textGroups.size(); ++i) {
    if (textGroups[i] < maskGroups[i]) return {};
    longer = longer || textGroups[i] > maskGroups[i];
  }
  return longer ? textMask : QString();
}

void MaskedTextBox::ApplyMask(const QString& mask) {
  if (mask == _appliedMask) return;
  _appliedMask = mask;
  setInputMask(ToInputMask(mask));
}
