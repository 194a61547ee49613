#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace test {

// Some tests need a process of their own: in a network namespace, or as another user. Such a test
// runs itself again in a child process of this test program, with a filter for just that test, and
// does its real work there:
//
//   TEST(Suite, Name) {
//     if (!test::IsChildRun()) return test::RunThisTestInChild({"unshare", "-rn"});
//     ... the test proper, in the child ...
//   }
//
// RunThisTestInChild passes when the child passes, skips with the child's message when it skips,
// and fails with the child's output otherwise.

// Whether this process is such a child run.
bool IsChildRun();

// Runs the current test again in a child started through `wrapper` (a command and its arguments
// before the test program, e.g. {"runuser", "-u", "nobody", "--"}), waits for it and reports its
// outcome as this test's.
void RunThisTestInChild(const QStringList& wrapper,
                        const QProcessEnvironment& extraEnvironment = QProcessEnvironment());

// Whether this process runs as root (for tests that change to another user).
bool IsRoot();

// Whether this user can make a user and network namespace with `unshare -rn`; when it cannot,
// `why` says what unshare said.
bool CanMakeNetworkNamespace(QString* why);

// Runs a program with arguments (no shell) and returns whether it exited with 0; its output and
// errors go to `output`.
bool Run(const QString& program, const QStringList& arguments, QString* output = nullptr);

}  // namespace test
