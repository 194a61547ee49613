#pragma once

#include <QLabel>

// A label of plain text that wraps at word breaks where it can and inside a word where a word
// is wider than the label (QLabel's word wrap leaves such a word cut at the edge). Lines below
// the label's height are cut off.
class WrappingLabel : public QLabel {
  Q_OBJECT

 public:
  explicit WrappingLabel(QWidget* parent = nullptr);

  // The height that the text takes wrapped within that width, the label's margins included.
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }

 protected:
  void paintEvent(QPaintEvent* event) override;
};
