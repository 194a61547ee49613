#pragma once

#include <QObject>
#include <QPoint>
#include <optional>

class QWidget;

// Lets the user move a frameless window by a part of it: while the left button is held down on
// that part, the window follows the mouse; releasing the button ends the move. The window is
// moved by the launcher itself rather than handed to the window manager's interactive move,
// which not every window manager honours for a window without a frame.
class WindowDragger : public QObject {
  Q_OBJECT

 public:
  // Follows the presses on the handle and moves the handle's window.
  explicit WindowDragger(QWidget& handle);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& _handle;
  // Where the mouse grabbed the window, from the window's top-left corner, while a move lasts.
  std::optional<QPoint> _grabOffset;
};
