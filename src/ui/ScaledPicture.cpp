#include "ui/ScaledPicture.h"

#include <QPainter>

ScaledPicture::ScaledPicture(const QString& path, QWidget* parent)
    : QWidget(parent), _source(path) {}

void ScaledPicture::paintEvent(QPaintEvent*) {
  const qreal ratio = devicePixelRatioF();
  const QSize deviceSize = (QSizeF(size()) * ratio).toSize();
  if (deviceSize != _scaledFor) {
    _scaled = QPixmap::fromImage(
        _source.scaled(deviceSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    _scaled.setDevicePixelRatio(ratio);
    _scaledFor = deviceSize;
  }
  // Centred on whole device pixels, so that the pixels are drawn as they were scaled.
  const QSize margin = (deviceSize - _scaled.size()) / 2;
  QPainter(this).drawPixmap(QPointF(margin.width(), margin.height()) / ratio, _scaled);
}
