/*
 * Measures and paints a label's text through one shared layout routine, so the height reported for
 * a width matches the lines drawn at that width.
 */
#include "ui/WrappingLabel.h"

#include <QPainter>
#include <QTextLayout>

namespace {

// Lays the text out in lines of that width, from the top; returns the height of the lines.
qreal LayOut(QTextLayout& layout, qreal width, Qt::Alignment alignment) {
  QTextOption option(alignment);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  qreal height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The width must be set before the height is read, since it decides which text the line holds.
    line.setLineWidth(width);
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  return height;
}

}  // namespace

WrappingLabel::WrappingLabel(QWidget* parent) : QLabel(parent) {}

int WrappingLabel::heightForWidth(int width) const {
  const QMargins margins = contentsMargins();
  QTextLayout layout(text(), font());
  const qreal height = LayOut(layout, width - margins.left() - margins.right(), alignment());
  // Rounded up so that a fractional height does not cut the last line: 33.2 with margins of 1
  // gives 36.
  return qCeil(height) + margins.top() + margins.bottom();
}

void WrappingLabel::paintEvent(QPaintEvent*) {
  const QRect area = contentsRect();
  QTextLayout layout(text(), font());
  LayOut(layout, area.width(), alignment());
  QPainter painter(this);
  painter.setClipRect(area);
  painter.setPen(palette().color(foregroundRole()));
  layout.draw(&painter, area.topLeft());
}
