#include "support/Wine.h"

#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

namespace test {

namespace {

// The variable by which a test run names the prefix that its tests share; the first test that
// needs it makes it.
constexpr const char* SharedPrefixVariable = "QUORVANE_TEST_WINEPREFIX";

bool RunPrefixScript(const QString& action, const QString& folder) {
  QProcess script;
  script.setProcessChannelMode(QProcess::ForwardedChannels);
  script.start(QStringLiteral(QUORVANE_SOURCE_DIR "/tests/support/wine-prefix"), {action, folder});
  return script.waitForFinished(180000) && script.exitStatus() == QProcess::NormalExit &&
         script.exitCode() == 0;
}

// A prefix of this test program's own, for a run outside CTest.
class OwnPrefix {
 public:
  OwnPrefix() {
    if (!_folder.isValid() || !RunPrefixScript(QStringLiteral("make"), Path()))
      throw std::runtime_error("cannot make a Wine prefix (scripts/setup installs Wine)");
  }
  ~OwnPrefix() { RunPrefixScript(QStringLiteral("remove"), Path()); }
  QString Path() const { return _folder.filePath(QStringLiteral("prefix")); }

 private:
  QTemporaryDir _folder;
};

QString PrefixPath() {
  if (const QString shared = qEnvironmentVariable(SharedPrefixVariable); !shared.isEmpty()) {
    static const bool made = RunPrefixScript(QStringLiteral("ensure"), shared);
    if (!made) throw std::runtime_error("cannot make the test run's Wine prefix");
    return shared;
  }
  static const auto own = std::make_unique<OwnPrefix>();
  return own->Path();
}

}  // namespace

QMap<QString, QString> WineVariables() {
  return {{QStringLiteral("WINEPREFIX"), PrefixPath()},
          {QStringLiteral("WINEDEBUG"), QStringLiteral("-all")}};
}

}  // namespace test
