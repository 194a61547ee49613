#include "ui/ProgressBar.h"

#include <QPainter>
#include <algorithm>

namespace {
constexpr int BarHeight = 5;
// The border above and below and one row of fill between them: a bar scaled down to less would
// show its border only (the countdown's 4-unit bar is 2 pixels high in the narrowest overlay).
constexpr int MinimumBarHeight = 3;
}  // namespace

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  setMinimumHeight(MinimumBarHeight);
}

qint64 ProgressBar::Minimum() const { return _requestedMinimum; }

// A minimum of 10 with a maximum of 4 gives 10 here, which also keeps the bounds in the order
// std::clamp requires in Value.
qint64 ProgressBar::Maximum() const { return std::max(_requestedMaximum, _requestedMinimum); }

qint64 ProgressBar::Value() const { return std::clamp(_requestedValue, Minimum(), Maximum()); }

QColor ProgressBar::Foreground() const { return _foreground; }

void ProgressBar::SetMinimum(qint64 minimum) {
  Update(minimum, _requestedMaximum, _requestedValue);
}

void ProgressBar::SetMaximum(qint64 maximum) {
  Update(_requestedMinimum, maximum, _requestedValue);
}

void ProgressBar::SetValue(qint64 value) { Update(_requestedMinimum, _requestedMaximum, value); }

void ProgressBar::SetForeground(const QColor& color) {
  if (color == _foreground) return;
  _foreground = color;
  update();
}

QSize ProgressBar::sizeHint() const { return QSize(100, BarHeight); }

void ProgressBar::Update(qint64 minimum, qint64 maximum, qint64 value) {
  // Taken before the fields are overwritten, since the getters derive from them. In a range of 0
  // to 100, going from 120 to 150 shows 100 both times and repaints nothing.
  const qint64 shownMinimum = Minimum(), shownMaximum = Maximum(), shownValue = Value();
  _requestedMinimum = minimum;
  _requestedMaximum = maximum;
  _requestedValue = value;
  // The panel rewrites its bar every second; repaint only what changed.
  if (Minimum() != shownMinimum || Maximum() != shownMaximum || Value() != shownValue) update();
}

void ProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect inner = rect().adjusted(1, 1, -1, -1);
  const qint64 range = Maximum() - Minimum();
  const double fraction =
      range <= 0 ? 1.0 : static_cast<double>(Value() - Minimum()) / static_cast<double>(range);
  // A bar 102 pixels wide has 100 inside the border, so 30 in a range of 0 to 200 fills 15.
  const int fillWidth = qRound(inner.width() * fraction);
  if (fillWidth > 0)
    painter.fillRect(QRect(inner.topLeft(), QSize(fillWidth, inner.height())), _foreground);
  painter.setPen(_borderColor);
  // A one-pixel pen draws one pixel beyond the rectangle's width and height; without the reduction
  // the right and bottom edges would be cut off.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
