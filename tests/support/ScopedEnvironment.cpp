/*
 * Puts a map of variables into the process environment and takes the same keys out again on
 * destruction.
 */
#include "support/ScopedEnvironment.h"

#include <QtGlobal>

namespace test {

ScopedEnvironment::ScopedEnvironment(const QMap<QString, QString>& variables)
    : _variables(variables) {
  for (auto it = _variables.begin(); it != _variables.end(); ++it)
    qputenv(it.key().toUtf8().constData(), it.value().toUtf8());
}

ScopedEnvironment::~ScopedEnvironment() {
  // An earlier value does not come back.
  for (auto it = _variables.begin(); it != _variables.end(); ++it)
    qunsetenv(it.key().toUtf8().constData());
}

}  // namespace test
