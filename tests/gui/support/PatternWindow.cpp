#include "gui/support/PatternWindow.h"

#include <QPainter>
#include <QTest>

namespace test {

QRgb PatternColor(int x, int y) { return qRgb(x & 0xff, y & 0xff, (x >> 8) << 4 | (y >> 8)); }

PatternWindow::PatternWindow(QSize size, Frame frame, QWidget* parent)
    : QWidget(parent, frame == Frame::None ? Qt::Window | Qt::FramelessWindowHint : Qt::Window),
      _pattern(size, QImage::Format_RGB32) {
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) _pattern.setPixel(x, y, PatternColor(x, y));
  // A framed window keeps its resize grip, and so the frame it has under openbox (1, 1, 20, 5);
  // a window of fixed size loses the grip and its frame is 1 pixel at the bottom.
  if (frame == Frame::None)
    setFixedSize(size);
  else
    resize(size);
}

void PatternWindow::ShowAt(QPoint position) {
  move(position);
  show();
  if (!QTest::qWaitForWindowExposed(this)) throw std::runtime_error("test window not shown");
}

void PatternWindow::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, _pattern); }

}  // namespace test
