/*
 * Shows a window whose timer advances the experience and asks for a repaint, and whose paint
 * handler draws the current number into a panel image placed against the right edge.
 */
#include "GameWindow.h"

#include <ExperiencePanel.h>

#include <QImage>
#include <QPainter>
#include <utility>

namespace {

const QString WindowTitle = QStringLiteral("Dravik Ossel");

const QColor GameAreaColor(0x1e, 0x2a, 0x22);
const QColor PanelColor(Qt::black);

}  // namespace

GameWindow::GameWindow(QSize size, ExperienceSequence experience,
                       std::chrono::milliseconds experienceStep)
    : _experience(std::move(experience)) {
  setWindowTitle(WindowTitle);
  resize(size);
  _experienceTimer.setInterval(experienceStep);
  connect(&_experienceTimer, &QTimer::timeout, this, [this] {
    _experience.Advance();
    // Only schedules a paint event; paintEvent then reads the advanced number.
    update();
  });
  _experienceTimer.start();
}

void GameWindow::paintEvent(QPaintEvent*) {
  QImage panel(pixelfont::PanelWidth, height(), QImage::Format_RGB32);
  panel.fill(PanelColor);
  pixelfont::DrawExperiencePanel(_experience.Current(), [&panel](int x, int y, int grey) {
    // A low window or a long number would otherwise put pixels outside the image.
    if (panel.rect().contains(x, y)) panel.setPixel(x, y, qRgb(grey, grey, grey));
  });

  QPainter painter(this);
  painter.fillRect(rect(), GameAreaColor);
  painter.drawImage(QPoint(width() - pixelfont::PanelWidth, 0), panel);
}
