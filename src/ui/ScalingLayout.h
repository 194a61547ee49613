#pragma once

#include <QLayout>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <vector>

// Lays its widgets out on a canvas of fixed size and scales the whole canvas uniformly into the
// widget it manages: the factor is the smaller of width / canvas width and height / canvas height,
// the scaled canvas is anchored at the top and centred across, and every edge is rounded to a whole
// pixel so that nothing is drawn blurred; a widget that sets a minimum size is never made smaller.
// Fonts are scaled by the same factor. The widgets stay ordinary child widgets, so input, focus and
// hover work as anywhere else; scaling a rendered picture of them instead would cost that.
class ScalingLayout : public QLayout {
 public:
  ScalingLayout(QSizeF canvasSize, QWidget* parent);
  ~ScalingLayout() override;

  // Places `widget` at `position` in canvas units. An empty `size` lets the widget take the size of
  // its content (its size hint at the scaled font), as a label does. `fontPixelSize` is the font
  // size at scale 1.
  void AddWidget(QWidget* widget, QPointF position, QSizeF size, qreal fontPixelSize);

  qreal ScaleFactor() const;
  // The pixel rectangle that a canvas rectangle takes at the current scale.
  QRect MapFromCanvas(const QRectF& canvasRect) const;

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  struct Placement {
    QLayoutItem* Item;
    QPointF Position;
    QSizeF Size;
    qreal FontPixelSize;
  };

  void ApplyFontScale();

  QSizeF _canvasSize;
  std::vector<Placement> _placements;
  qreal _scaleFactor = 1.0;
  QPointF _origin;
  qreal _appliedFontScale = 0.0;
};
