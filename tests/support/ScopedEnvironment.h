#pragma once

#include <QMap>
#include <QString>

namespace test {

// Sets environment variables for as long as it lives, for the child processes started meanwhile
// (they inherit the test's environment), and unsets them again afterwards.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const QMap<QString, QString>& variables);
  ~ScopedEnvironment();

  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  QMap<QString, QString> _variables;
};

}  // namespace test
