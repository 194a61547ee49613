#include "support/Wine.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "platform/ProgramStart.h"

namespace test {

namespace {

// Runs a Wine tool under the prefix and waits for its end; what it says is shown only when it
// fails.
bool RunWineTool(const QString& program, const QStringList& arguments,
                 const QMap<QString, QString>& variables, int timeoutMilliseconds) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (auto it = variables.begin(); it != variables.end(); ++it)
    environment.insert(it.key(), it.value());
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  const bool succeeded = process.waitForFinished(timeoutMilliseconds) &&
                         process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  if (!succeeded) std::fprintf(stderr, "%s\n", process.readAll().constData());
  return succeeded;
}

class SharedPrefix {
 public:
  SharedPrefix() {
    if (!_folder.isValid()) throw std::runtime_error("cannot make a folder for the Wine prefix");
    _variables = {{QStringLiteral("WINEPREFIX"), _folder.filePath(QStringLiteral("prefix"))},
                  {QStringLiteral("WINEDEBUG"), QStringLiteral("-all")}};
    const auto wine = platform::FindWine();
    if (!wine) throw std::runtime_error("no Wine is installed (scripts/setup installs it)");
    // Without Mono and Gecko, which would ask in a dialog to be downloaded.
    QMap<QString, QString> making = _variables;
    making.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    if (!RunWineTool(*wine, {QStringLiteral("wineboot"), QStringLiteral("--init")}, making, 120000))
      throw std::runtime_error("wineboot could not make the Wine prefix");
    // The prefix is complete once its wineserver has written it out and ended.
    RunWineTool(QStringLiteral("wineserver"), {QStringLiteral("-w")}, _variables, 60000);
  }

  ~SharedPrefix() {
    RunWineTool(QStringLiteral("wineserver"), {QStringLiteral("-k")}, _variables, 10000);
  }

  const QMap<QString, QString>& Variables() const { return _variables; }

 private:
  QTemporaryDir _folder;
  QMap<QString, QString> _variables;
};

}  // namespace

QMap<QString, QString> WineVariables() {
  static const auto prefix = std::make_unique<SharedPrefix>();
  return prefix->Variables();
}

}  // namespace test
