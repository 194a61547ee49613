#pragma once

#include <QFrame>

// The 1 px dark frame around each of the launcher's own windows: a child that covers the whole
// window beneath every other child, also when the window grows; the style sheet draws it
// (QFrame#WindowFrame).
class WindowFrame : public QFrame {
  Q_OBJECT

 public:
  explicit WindowFrame(QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
