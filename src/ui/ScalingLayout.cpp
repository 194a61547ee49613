#include "ui/ScalingLayout.h"

#include <QWidget>
#include <QWidgetItem>
#include <algorithm>
#include <cmath>

ScalingLayout::ScalingLayout(QSizeF canvasSize, QWidget* parent)
    : QLayout(parent), _canvasSize(canvasSize) {
  setContentsMargins(0, 0, 0, 0);
  // The window bounds its own size; the canvas must not push minimum or maximum sizes onto it.
  setSizeConstraint(QLayout::SetNoConstraint);
}

ScalingLayout::~ScalingLayout() {
  for (const Placement& placement : _placements) delete placement.Item;
}

void ScalingLayout::AddWidget(QWidget* widget, QPointF position, QSizeF size, qreal fontPixelSize) {
  addChildWidget(widget);
  _placements.push_back({new QWidgetItem(widget), position, size, fontPixelSize});
  _appliedFontScale = 0.0;
  invalidate();
}

qreal ScalingLayout::ScaleFactor() const { return _scaleFactor; }

QRect ScalingLayout::MapFromCanvas(const QRectF& canvasRect) const {
  // Rounding the edges rather than position and size keeps neighbours from drifting apart.
  const int left = qRound(_origin.x() + canvasRect.left() * _scaleFactor);
  const int top = qRound(_origin.y() + canvasRect.top() * _scaleFactor);
  const int right = qRound(_origin.x() + canvasRect.right() * _scaleFactor);
  const int bottom = qRound(_origin.y() + canvasRect.bottom() * _scaleFactor);
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void ScalingLayout::addItem(QLayoutItem* item) { _placements.push_back({item, {}, {}, 0.0}); }

int ScalingLayout::count() const { return static_cast<int>(_placements.size()); }

QLayoutItem* ScalingLayout::itemAt(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return _placements[static_cast<std::size_t>(index)].Item;
}

QLayoutItem* ScalingLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = _placements[static_cast<std::size_t>(index)].Item;
  _placements.erase(_placements.begin() + index);
  return item;
}

QSize ScalingLayout::sizeHint() const { return _canvasSize.toSize(); }

QSize ScalingLayout::minimumSize() const { return QSize(0, 0); }

void ScalingLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  _scaleFactor = std::min(rect.width() / _canvasSize.width(), rect.height() / _canvasSize.height());
  _origin = QPointF(rect.x() + (rect.width() - _canvasSize.width() * _scaleFactor) / 2.0, rect.y());
  ApplyFontScale();
  for (const Placement& placement : _placements) {
    QRect target;
    if (placement.Size.isEmpty()) {
      target = MapFromCanvas(QRectF(placement.Position, QSizeF(0, 0)));
      target.setSize(placement.Item->sizeHint());
    } else {
      target = MapFromCanvas(QRectF(placement.Position, placement.Size));
    }
    // The widget gets exactly its rectangle, grown only to the minimum size that it sets itself:
    // an item would bend it to the widget's size policy.
    if (QWidget* widget = placement.Item->widget())
      widget->setGeometry(QRect(target.topLeft(), target.size().expandedTo(widget->minimumSize())));
    else
      placement.Item->setGeometry(target);
  }
}

void ScalingLayout::ApplyFontScale() {
  // A font change makes the widgets ask for a new layout; doing it only when the factor changed
  // keeps that from going round in circles.
  if (_scaleFactor == _appliedFontScale) return;
  _appliedFontScale = _scaleFactor;
  for (const Placement& placement : _placements) {
    QWidget* widget = placement.Item->widget();
    if (widget == nullptr || placement.FontPixelSize <= 0) continue;
    QFont font = widget->font();
    font.setPixelSize(std::max(1, qRound(placement.FontPixelSize * _scaleFactor)));
    widget->setFont(font);
  }
}
