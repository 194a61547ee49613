/*
 * Lets a test act inside an exec() call that blocks it, by polling for the modal window with a
 * timer. Each waiting action is a timer under one shared parent, whose children serve as the list
 * of pending actions. A matching window takes its timer off that list and then runs the action;
 * TearDown fails the test if any are left.
 */
#include "gui/ui/UiTest.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ui/LauncherStyles.h"

namespace test {

void UiTest::ApplyStylesOnce() {
  static const bool applied = [] {
    LauncherStyles::Apply(*qApp);
    return true;
  }();
  (void)applied;
}

void UiTest::SetUp() {
  ApplyStylesOnce();
  QCursor::setPos(0, 0);
}

void UiTest::TearDown() {
  // Counts before cancelling, since nothing is left to count afterwards.
  EXPECT_EQ(PendingModalActionCount(), 0) << "a modal window that the test waited for never came";
  CancelPendingModalActions();
}

void UiTest::ShowAndWait(QWidget& window) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

namespace {

// The parent of every pending action's timer.
QObject& PendingActions() {
  static QObject* const actions = new QObject();
  return *actions;
}

}  // namespace

void WhenModalShown(const char* className, std::function<void(QWidget&)> action) {
  auto* poll = new QTimer(&PendingActions());
  const QString name = QString::fromLatin1(className);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, name, action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->inherits(name.toLatin1()) || !modal->isVisible()) return;
    // The timer is retired before the action runs, because the action may start a nested event
    // loop in which a live timer would fire again. Without its parent it no longer counts as
    // pending, and deleteLater() keeps it alive while its own signal is being delivered.
    poll->stop();
    poll->setParent(nullptr);
    poll->deleteLater();
    action(*modal);
  });
  poll->start(10);
}

void CancelPendingModalActions() { qDeleteAll(PendingActions().children()); }

int PendingModalActionCount() { return int(PendingActions().children().size()); }

bool OpensModalWindow(const char* className, const std::function<void()>& step) {
  bool opened = false;
  WhenModalShown(className, [&opened](QWidget& window) {
    opened = true;
    window.close();
  });
  step();
  QCoreApplication::processEvents();
  // That no window came is a valid outcome here, so the waiting action is dropped before TearDown
  // can count it.
  CancelPendingModalActions();
  return opened;
}

void CloseNextMessageBox(ShownMessage* message) {
  WhenModalShown<QMessageBox>([message](QMessageBox& box) {
    *message = {box.windowTitle(), box.text(), box.icon()};
    box.button(QMessageBox::Ok)->click();
  });
}

QRect InkBounds(const QImage& image, QRgb colour, int tolerance) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  QRect bounds;
  for (int y = 0; y < argb.height(); ++y) {
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb pixel = argb.pixel(x, y);
      const int distance = std::abs(qRed(pixel) - qRed(colour)) +
                           std::abs(qGreen(pixel) - qGreen(colour)) +
                           std::abs(qBlue(pixel) - qBlue(colour));
      // Uniting a null rectangle with one pixel gives that pixel, so the first hit starts the
      // bounds.
      if (distance <= tolerance) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

void PressKey(QWidget& window, Qt::Key key) {
  QWidget* target = window.focusWidget() != nullptr ? window.focusWidget() : &window;
  QTest::keyClick(target, key);
}

}  // namespace test
