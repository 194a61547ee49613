#include "support/PrivateDesktop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

namespace test {

namespace {

const QString WindowManagerVariable = QStringLiteral("QUORVANE_WINDOW_MANAGER");
// Below CTest's limit for one test, so that the copy's output is still shown.
constexpr int CopyTimeoutMilliseconds = 270000;

}  // namespace

bool RunsUnder(const QString& windowManager) {
  return qEnvironmentVariable(qPrintable(WindowManagerVariable)) == windowManager;
}

void RunCurrentTestUnder(const QString& windowManager) {
  const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
  const QString filter = QStringLiteral("%1.%2").arg(QString::fromUtf8(test.test_suite_name()),
                                                     QString::fromUtf8(test.name()));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(WindowManagerVariable, windowManager);
  QProcess copy;
  copy.setProcessEnvironment(environment);
  copy.setProcessChannelMode(QProcess::MergedChannels);
  copy.start(QStringLiteral(QUORVANE_SOURCE_DIR "/scripts/with-display"),
             {QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + filter});
  ASSERT_TRUE(copy.waitForStarted()) << "cannot start scripts/with-display";
  if (!copy.waitForFinished(CopyTimeoutMilliseconds)) {
    // Terminated, not killed, so that the script still stops its X server.
    copy.terminate();
    if (!copy.waitForFinished(10000)) copy.kill();
    copy.waitForFinished();
    FAIL() << "the test under " << windowManager.toStdString() << " did not end:\n"
           << copy.readAll().toStdString();
  }
  const QByteArray output = copy.readAll();
  EXPECT_TRUE(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0)
      << "under " << windowManager.toStdString() << ":\n"
      << output.toStdString();
  // A copy that ran no test would pass silently.
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

}  // namespace test
