/*
 * Starts the current test again in a child under `unshare` or `runuser`, and sets up the network
 * inside the namespace. Each of the two launch helpers first probes whether the child can work and
 * skips the test if not. The GoogleTest skip and ASSERT macros used here return only from the
 * helper they stand in, so a calling test goes on with its next statement unless it returns
 * itself.
 */
#include "support/NetworkNamespace.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include "support/ChildProcess.h"

namespace test {

void RunThisTestInNetworkNamespace() {
  QString why;
  if (!CanMakeNetworkNamespace(&why)) {
    GTEST_SKIP() << "cannot make a network namespace here: " << why.toStdString();
  }
  RunThisTestInChild({QStringLiteral("unshare"), QStringLiteral("-rn")});
}

void RunThisTestAsNobody() {
  if (!IsRoot()) {
    GTEST_SKIP() << "only root can change to nobody; the tests in this process already run "
                    "as an unprivileged user";
  }
  // The closing "--" ends runuser's own options; what follows it is the command to run.
  const QStringList asNobody = {QStringLiteral("runuser"), QStringLiteral("-u"),
                                QStringLiteral("nobody"), QStringLiteral("--")};
  // A build folder under a home folder closed to others (root's, in a fresh checkout) keeps
  // nobody from starting the test program at all.
  const QString program = QCoreApplication::applicationFilePath();
  // The probe runs `test -x` as nobody, so it also fails when a folder on the way to the program
  // is closed.
  if (!Run(asNobody.first(), asNobody.mid(1)
                                 << QStringLiteral("test") << QStringLiteral("-x") << program)) {
    GTEST_SKIP() << "the user nobody cannot run " << program.toStdString()
                 << ": a folder on its path is closed to other users";
  }
  RunThisTestInChild(asNobody);
}

void SetUpNetworkNamespace(LoopbackInterface loopback, Echoes echoes) {
  if (loopback == LoopbackInterface::Up) {
    QString ip = QStandardPaths::findExecutable(QStringLiteral("ip"));
    if (ip.isEmpty()) {
      // The search path of an ordinary user may lack the sbin folders, so they are tried second.
      ip = QStandardPaths::findExecutable(QStringLiteral("ip"),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    }
    QString output;
    ASSERT_TRUE(Run(
        ip,
        {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")},
        &output))
        << output.toStdString();
  }
  // The setting is a range of group ids, first and last: here group 0 alone.
  WriteIpv4Setting(QStringLiteral("ping_group_range"), "0 0");
  WriteIpv4Setting(QStringLiteral("icmp_echo_ignore_all"), echoes == Echoes::Ignored ? "1" : "0");
}

void WriteIpv4Setting(const QString& name, const QByteArray& value) {
  QFile file(QStringLiteral("/proc/sys/net/ipv4/") + name);
  // Unbuffered, so that the kernel's refusal of a value shows in the result of write() and not in
  // a later flush.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) << name.toStdString();
  ASSERT_EQ(file.write(value), value.size()) << name.toStdString();
}

}  // namespace test
