#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

// A picture scaled to fit the element with its proportions and centred in it. It is scaled from
// the source picture to the device's pixels, so that it stays sharp on a scaled display.
class ScaledPicture : public QWidget {
  Q_OBJECT

 public:
  ScaledPicture(const QString& path, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage _source;
  // The source scaled for the last size in device pixels that was drawn.
  QPixmap _scaled;
  QSize _scaledFor;
};
