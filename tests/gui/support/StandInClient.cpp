#include "gui/support/StandInClient.h"

#include <QProcessEnvironment>
#include <QTest>
#include <stdexcept>

#include "platform/DesktopWindows.h"
#include "support/StandIns.h"

namespace test {

StandInClient::StandInClient(const QMap<QString, QString>& script) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Scripted values replace inherited variables of the same name.
  for (auto it = script.begin(); it != script.end(); ++it) environment.insert(it.key(), it.value());
  _process.setProcessEnvironment(environment);
  _process.setWorkingDirectory(_folder.path());
  _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  _process.start(StandInClientPath(), {});
  if (!_process.waitForStarted()) throw std::runtime_error("the stand-in client did not start");
}

WindowHandle StandInClient::WaitForMainWindow() const {
  // Stays 0 when the wait runs out.
  WindowHandle window = 0;
  (void)QTest::qWaitFor([&] { return (window = platform::FindMainWindow(ProcessId())) != 0; },
                        10000);
  return window;
}

StandInClient::~StandInClient() {
  // The wait makes sure the process has ended before the members go; the folder, declared first,
  // is removed last.
  _process.kill();
  _process.waitForFinished();
}

}  // namespace test
