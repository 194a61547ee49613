#pragma once

#include <QColor>
#include <QWidget>

// A thin bar that shows how far a value has come from a minimum to a maximum: a 1-pixel border,
// no background and a fill in the foreground colour, at least one pixel high. The requested
// minimum, maximum and value are kept as given and the shown ones derived from them, so the order
// of the three writes does not matter: the maximum is never below the minimum and the value is held
// inside the range. A range without width shows full. (QProgressBar instead drops a value outside
// its range and animates a busy indicator for an empty range.)
class ProgressBar : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressBar(QWidget* parent = nullptr);

  qint64 Minimum() const;
  qint64 Maximum() const;
  qint64 Value() const;
  QColor Foreground() const;
  void SetMinimum(qint64 minimum);
  void SetMaximum(qint64 maximum);
  void SetValue(qint64 value);
  void SetForeground(const QColor& color);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Update(qint64 minimum, qint64 maximum, qint64 value);

  qint64 _requestedMinimum = 0;
  qint64 _requestedMaximum = 1;
  qint64 _requestedValue = 0;
  QColor _foreground{0xFF, 0x00, 0x00};
  QColor _borderColor{0x00, 0x00, 0x00};
};
