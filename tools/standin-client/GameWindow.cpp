#include "GameWindow.h"

#include <QImage>
#include <QPainter>
#include <utility>

#include "PixelPainter.h"

namespace {

const QString WindowTitle = QStringLiteral("Dravik Ossel");

// The launcher reads a strip 160 pixels wide whose right edge lies 24 pixels left of the outer
// right edge of the window, and finds the number only when the label's left edge is at most 25
// pixels into that strip. A label 170 pixels left of the inner right edge stands 13 pixels into
// the strip under a frame 1 pixel wide (openbox) and 14 pixels in without a frame, and its number
// ends well inside the strip.
constexpr int PanelWidth = 200;
constexpr int LabelLeftFromRight = 170;
constexpr int LabelTop = 40;
// Free columns between the label and the number.
constexpr int NumberGap = 5;
constexpr int LabelWidth = 65;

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
    update();
  });
  _experienceTimer.start();
}

void GameWindow::paintEvent(QPaintEvent*) {
  QImage panel(PanelWidth, height(), QImage::Format_RGB32);
  panel.fill(PanelColor);
  PixelPainter pixels(panel);
  const QPoint label(PanelWidth - LabelLeftFromRight, LabelTop);
  pixels.DrawExperienceLabel(label);
  pixels.DrawNumber(label + QPoint(LabelWidth + NumberGap, 0), _experience.Current());

  QPainter painter(this);
  painter.fillRect(rect(), GameAreaColor);
  painter.drawImage(QPoint(width() - PanelWidth, 0), panel);
}
