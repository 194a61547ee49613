#pragma once

#include <QByteArray>
#include <QString>

namespace test {

// Helpers for network tests that run in a user and network namespace of their own (see
// ChildProcess.h), where the test may change the network settings without touching the host's.

enum class LoopbackInterface { Up, Down };
enum class Echoes { Answered, Ignored };

// Runs the current test again as the root of a new namespace (`unshare -rn`), or skips it with
// unshare's message where namespaces cannot be made.
void RunThisTestInNetworkNamespace();

// Runs the current test again as the user nobody (`runuser -u nobody`); skips unless root, and
// where nobody cannot reach the test program.
void RunThisTestAsNobody();

// In the namespace: the loopback interface up or down, ping sockets admitted for the namespace's
// root group, and the kernel answering echoes or ignoring them.
void SetUpNetworkNamespace(LoopbackInterface loopback, Echoes echoes);

// Writes a setting under /proc/sys/net/ipv4/, e.g. ("icmp_echo_ignore_all", "1").
void WriteIpv4Setting(const QString& name, const QByteArray& value);

}  // namespace test
