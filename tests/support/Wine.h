#pragma once

#include <QMap>
#include <QString>

namespace test {

// The variables under which the tests run Windows programs through Wine: one Wine prefix for the
// whole test program, made on first use in a temporary folder (that takes about ten seconds) and
// removed, its wineserver ended, when the program ends; and Wine's own messages off.
// Throws std::runtime_error when the prefix cannot be made.
QMap<QString, QString> WineVariables();

}  // namespace test
