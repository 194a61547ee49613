/*
 * Starts the test program again for one test and turns the child's exit code and output into that
 * test's result. The parent sets ChildVariable in the child's environment and IsChildRun looks for
 * it, which keeps the child from starting a child of its own. Run serves plain commands, and
 * CanMakeNetworkNamespace uses it to try out `unshare` with a harmless `true`.
 */
#include "support/ChildProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>

namespace test {

namespace {

constexpr auto ChildVariable = "QUORVANE_TEST_CHILD_RUN";

QString CurrentTestFilter() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  return QStringLiteral("--gtest_filter=%1.%2")
      .arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name()));
}

}  // namespace

bool IsChildRun() { return qEnvironmentVariableIsSet(ChildVariable); }

bool IsRoot() { return ::geteuid() == 0; }

void RunThisTestInChild(const QStringList& wrapper, const QProcessEnvironment& extraEnvironment) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(extraEnvironment);
  environment.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));

  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  // The first entry is the program to start, so the wrapper must not be empty: {"unshare", "-rn"}
  // runs `unshare -rn <test program> --gtest_filter=Suite.Name`.
  QStringList arguments = wrapper.mid(1);
  arguments << QCoreApplication::applicationFilePath() << CurrentTestFilter();
  child.start(wrapper.first(), arguments);
  ASSERT_TRUE(child.waitForStarted()) << wrapper.join(u' ').toStdString() << " did not start";
  child.waitForFinished(-1);
  const QString output = QString::fromLocal8Bit(child.readAll());

  if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0) {
    // A skipped test also exits with 0, so only gtest's printed marker tells a skip from a pass.
    if (output.contains(QStringLiteral("[  SKIPPED ]"))) {
      GTEST_SKIP() << "skipped in the child process:\n" << output.toStdString();
    }
    return;
  }
  ADD_FAILURE() << "the child process (" << wrapper.join(u' ').toStdString() << ") failed:\n"
                << output.toStdString();
}

bool CanMakeNetworkNamespace(QString* why) {
  return Run(QStringLiteral("unshare"), {QStringLiteral("-rn"), QStringLiteral("true")}, why);
}

bool Run(const QString& program, const QStringList& arguments, QString* output) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  const bool finished = process.waitForStarted() && process.waitForFinished(-1);
  if (output) {
    *output = QString::fromLocal8Bit(process.readAll());
    // A program that never started has printed nothing; errorString then gives the reason.
    if (!finished) *output += process.errorString();
  }
  return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace test
