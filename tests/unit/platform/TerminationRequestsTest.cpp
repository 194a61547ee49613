#include <gtest/gtest.h>
#include <signal.h>

#include <QSignalSpy>
#include <QTest>

#include "platform/TerminationRequests.h"

namespace {

struct SignalCase {
  const char* name;
  int signalNumber;
  int exitCode;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class TerminationRequestsTest : public testing::TestWithParam<SignalCase> {};

// The signal comes to the event loop as a request with the code a shell reports for it, and the
// process lives on to act on it.
TEST_P(TerminationRequestsTest, ASignalBecomesARequestInTheEventLoop) {
  platform::TerminationRequests requests;
  QSignalSpy requested(&requests, &platform::TerminationRequests::Requested);
  ASSERT_EQ(::raise(GetParam().signalNumber), 0);
  EXPECT_TRUE(requested.isEmpty()) << "handled outside the event loop";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !requested.isEmpty(); }));
  ASSERT_EQ(requested.size(), 1);
  EXPECT_EQ(requested.front().front().toInt(), GetParam().exitCode);
}

TEST_P(TerminationRequestsTest, TheHandlingFoundComesBackWhenTheObjectGoes) {
  struct sigaction before {};
  ::sigaction(GetParam().signalNumber, nullptr, &before);
  { platform::TerminationRequests requests; }
  struct sigaction after {};
  ::sigaction(GetParam().signalNumber, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationRequestsTest,
                         testing::Values(SignalCase{"Terminate", SIGTERM, 143},
                                         SignalCase{"HangUp", SIGHUP, 129},
                                         SignalCase{"Interrupt", SIGINT, 130}),
                         [](const auto& info) { return std::string(info.param.name); });

// A launcher started under nohup (or in the background of a shell) keeps that signal ignored.
TEST(TerminationRequestsIgnored, ASignalIgnoredAtTheStartStaysIgnored) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGHUP, &ignore, &previous), 0);
  {
    platform::TerminationRequests requests;
    QSignalSpy requested(&requests, &platform::TerminationRequests::Requested);
    ASSERT_EQ(::raise(SIGHUP), 0);
    QTest::qWait(100);
    EXPECT_TRUE(requested.isEmpty());
  }
  ::sigaction(SIGHUP, &previous, nullptr);
}

}  // namespace
