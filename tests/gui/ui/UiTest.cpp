#include "gui/ui/UiTest.h"

#include <QApplication>
#include <QCursor>
#include <QTest>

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

void UiTest::ShowAndWait(QWidget& window) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

}  // namespace test
