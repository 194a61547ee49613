// One main for every test program: GoogleTest runs inside a Qt application object, so that
// timers, coroutines and (for the gui and e2e programs) widgets work as they do in the launcher.
#include <gtest/gtest.h>

#ifdef QUORVANE_TEST_NEEDS_DISPLAY
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  TestApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
