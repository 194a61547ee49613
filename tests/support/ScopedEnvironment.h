#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

namespace test {

// Sets environment variables for as long as it lives, for the child processes started meanwhile
// (they inherit the test's environment), and gives them back their earlier values (or none)
// afterwards.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const QMap<QString, QString>& variables);
  ~ScopedEnvironment();

  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  QMap<QByteArray, std::optional<QByteArray>> _earlier;
};

}  // namespace test
