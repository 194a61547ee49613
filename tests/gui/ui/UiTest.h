#pragma once

#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

namespace test {

// Base of the launcher window tests: the launcher's styles installed, and the real pointer kept
// in a corner so that it cannot hover over the windows under test.
class UiTest : public testing::Test {
 public:
  static void ApplyStylesOnce();

 protected:
  void SetUp() override;
  // Fails the test when an action waits for a modal window that never came.
  void TearDown() override;
  // Shows the window and waits until the X server has mapped it.
  static void ShowAndWait(QWidget& window);
};

// Counts the events of one type that reach a widget, so that a test can wait until one has
// arrived.
class EventCounter : public QObject {
 public:
  EventCounter(QWidget& widget, QEvent::Type type) : _type(type) {
    widget.installEventFilter(this);
  }
  int Count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == _type) ++Count;
    return false;
  }

 private:
  QEvent::Type _type;
};

// Runs an action on the next modal window of type T once it is shown, from the event loop that
// the modal window runs; so a test can drive a dialog or a message box that the code under test
// opens with exec(). Schedule it before the step that opens the window.
void WhenModalShown(const char* className, std::function<void(QWidget&)> action);
// Drops the actions whose window never came.
void CancelPendingModalActions();
int PendingModalActionCount();

template <typename T>
void WhenModalShown(std::function<void(T&)> action) {
  WhenModalShown(T::staticMetaObject.className(),
                 [action](QWidget& window) { action(static_cast<T&>(window)); });
}

// What a message box showed before the test closed it with OK.
struct ShownMessage {
  QString Caption;
  QString Text;
  int Icon = 0;  // QMessageBox::Icon
};
// Reads and closes the next message box into *message.
void CloseNextMessageBox(ShownMessage* message);

// Runs the step and reports whether it opened a modal window of that class (closed again at once).
bool OpensModalWindow(const char* className, const std::function<void()>& step);

// The smallest rectangle that holds every pixel within `tolerance` (summed over red, green and
// blue) of the colour: where a text of that colour was drawn. Empty when there is none.
QRect InkBounds(const QImage& image, QRgb colour, int tolerance = 60);

// Sends a key press and release to the widget that has the window's keyboard focus, or to the
// window itself when no child has it: where the key of a person would land.
void PressKey(QWidget& window, Qt::Key key);

}  // namespace test
