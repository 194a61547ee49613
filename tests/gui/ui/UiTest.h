#pragma once

#include <gtest/gtest.h>

#include <QEvent>
#include <QWidget>

namespace test {

// Base of the launcher window tests: the launcher's styles installed, and the real pointer kept
// in a corner so that it cannot hover over the windows under test.
class UiTest : public testing::Test {
 public:
  static void ApplyStylesOnce();

 protected:
  void SetUp() override;
  // Shows the window and waits until the X server has mapped it.
  static void ShowAndWait(QWidget& window);
};

// Counts the pointer motions that reach a widget, so that a test can wait until one has arrived.
class HoverMoveCounter : public QObject {
 public:
  explicit HoverMoveCounter(QWidget& widget) { widget.installEventFilter(this); }
  int Count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::HoverMove) ++Count;
    return false;
  }
};

}  // namespace test
