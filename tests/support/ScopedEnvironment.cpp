/*
 * Saves the earlier value of each variable before overwriting it, and the destructor puts it back.
 * The environment belongs to the whole process, so overlapping instances must end in reverse
 * order.
 */
#include "support/ScopedEnvironment.h"

#include <QtGlobal>

namespace test {

ScopedEnvironment::ScopedEnvironment(const QMap<QString, QString>& variables) {
  for (auto it = variables.begin(); it != variables.end(); ++it) {
    const QByteArray name = it.key().toUtf8();
    // nullopt marks a variable that was unset, as distinct from one set to an empty value.
    _earlier.insert(name, qEnvironmentVariableIsSet(name.constData())
                              ? std::optional<QByteArray>(qgetenv(name.constData()))
                              : std::nullopt);
    qputenv(name.constData(), it.value().toUtf8());
  }
}

ScopedEnvironment::~ScopedEnvironment() {
  for (auto it = _earlier.begin(); it != _earlier.end(); ++it) {
    if (it.value())
      qputenv(it.key().constData(), *it.value());
    else
      qunsetenv(it.key().constData());
  }
}

}  // namespace test
