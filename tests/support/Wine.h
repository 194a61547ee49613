#pragma once

#include <QMap>
#include <QString>

namespace test {

// The variables under which the tests run Windows programs through Wine: one Wine prefix for the
// whole test run, and Wine's own messages off. Under CTest the run names the prefix in
// QUORVANE_TEST_WINEPREFIX, the first test that needs it makes it (tests/support/wine-prefix) and
// the run removes it at its end; a test program run on its own makes one on first use in a
// temporary folder and removes it at its end. Throws std::runtime_error when no prefix can be made.
QMap<QString, QString> WineVariables();

}  // namespace test
