#include "platform/IcmpEcho.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <iostream>
#include <thread>
#include <tuple>

#include "support/ChildProcess.h"
#include "support/NetworkNamespace.h"

// Echoes go to the loopback address only, or into a network namespace of the test's own.

using platform::IcmpFacility;
using test::Echoes;
using test::LoopbackInterface;

namespace platform {
void PrintTo(IcmpFacility facility, std::ostream* out) {
  *out << IcmpFacilityName(facility).toStdString();
}
}  // namespace platform

using std::chrono::milliseconds;

namespace {

const QString Loopback = QStringLiteral("127.0.0.1");
constexpr milliseconds Timeout{1200};

std::optional<qint64> Echo(IcmpFacility facility, const QString& address = Loopback) {
  return QCoro::waitFor(platform::SendIcmpEcho(address, Timeout, facility));
}

std::string Name(IcmpFacility facility) {
  return platform::IcmpFacilityName(facility).toStdString();
}

// Whether net.ipv4.ping_group_range admits this process's group to ping sockets.
bool PingSocketsAdmitted() {
  QFile file(QStringLiteral("/proc/sys/net/ipv4/ping_group_range"));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QList<QByteArray> range = file.readAll().simplified().split(' ');
  const uint group = ::getgid();
  return range.size() == 2 && range[0].toUInt() <= group && group <= range[1].toUInt();
}

class IcmpFacilityTest : public testing::TestWithParam<IcmpFacility> {};

}  // namespace

TEST_P(IcmpFacilityTest, GetsARealEchoFromLoopbackAsThisUser) {
  if (!platform::IsIcmpFacilityAvailable(GetParam())) {
    GTEST_SKIP() << "this user cannot use the " << Name(GetParam()) << " here";
  }
  const auto roundTrip = Echo(GetParam());
  ASSERT_TRUE(roundTrip);
  EXPECT_GE(*roundTrip, 0);
  EXPECT_LE(*roundTrip, Timeout.count());
}

TEST_P(IcmpFacilityTest, GetsARealEchoFromLoopbackAsAnUnprivilegedUser) {
  if (!test::IsChildRun()) return test::RunThisTestAsNobody();
  const auto roundTrip = Echo(GetParam());
  if (platform::IsIcmpFacilityAvailable(GetParam())) {
    ASSERT_TRUE(roundTrip);
    EXPECT_LE(*roundTrip, Timeout.count());
  } else {
    EXPECT_FALSE(roundTrip) << "a facility that cannot be opened gives no reply";
  }
}

TEST_P(IcmpFacilityTest, GetsARealEchoInANamespaceThatAdmitsPingSockets) {
  if (!test::IsChildRun()) return test::RunThisTestInNetworkNamespace();
  test::SetUpNetworkNamespace(LoopbackInterface::Up, Echoes::Answered);
  ASSERT_TRUE(platform::IsIcmpFacilityAvailable(GetParam()));
  const auto roundTrip = Echo(GetParam());
  ASSERT_TRUE(roundTrip);
  EXPECT_LE(*roundTrip, Timeout.count());
}

TEST_P(IcmpFacilityTest, GivesNoReplyAfterTheTimeoutWhereEchoesAreIgnored) {
  if (!test::IsChildRun()) return test::RunThisTestInNetworkNamespace();
  test::SetUpNetworkNamespace(LoopbackInterface::Up, Echoes::Ignored);
  const auto sentAt = std::chrono::steady_clock::now();
  EXPECT_FALSE(Echo(GetParam()));
  EXPECT_GE(std::chrono::steady_clock::now() - sentAt, Timeout);
}

TEST_P(IcmpFacilityTest, GivesNoReplyWhenTheSendFails) {
  if (!test::IsChildRun()) return test::RunThisTestInNetworkNamespace();
  test::SetUpNetworkNamespace(LoopbackInterface::Down,
                              Echoes::Answered);  // no route: sending fails with an error
  EXPECT_FALSE(Echo(GetParam()));
}

TEST_P(IcmpFacilityTest, LeavesTheEventLoopRunningWhileAnEchoIsInFlight) {
  if (!test::IsChildRun()) return test::RunThisTestInNetworkNamespace();
  test::SetUpNetworkNamespace(LoopbackInterface::Up, Echoes::Ignored);
  bool done = false, loopRan = false, loopRanBeforeDone = false;
  auto probe = platform::SendIcmpEcho(Loopback, Timeout, GetParam()).then([&](auto) {
    loopRanBeforeDone = loopRan;
    done = true;
  });
  EXPECT_FALSE(done) << "the send returned only once the echo was over";
  QTimer::singleShot(0, [&] { loopRan = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10'000));
  EXPECT_TRUE(loopRanBeforeDone);
}

INSTANTIATE_TEST_SUITE_P(
    Facilities, IcmpFacilityTest,
    testing::Values(IcmpFacility::PingSocket, IcmpFacility::RawSocket, IcmpFacility::PingProgram),
    [](const testing::TestParamInfo<IcmpFacility>& info) {
      return QString(platform::IcmpFacilityName(info.param)).replace(u' ', u'_').toStdString();
    });

// The calling thread is the UI thread, which may be busy (a redraw, a reading, a one-second wait
// of the launcher) when the reply comes: the round trip is the network's, taken at arrival.
class IcmpBusyCallerTest : public testing::TestWithParam<std::tuple<IcmpFacility, milliseconds>> {};

TEST_P(IcmpBusyCallerTest, TakesTheRoundTripAtArrivalWhileTheCallingThreadIsBusy) {
  if (!test::IsChildRun()) return test::RunThisTestInNetworkNamespace();
  test::SetUpNetworkNamespace(LoopbackInterface::Up, Echoes::Answered);
  const auto [facility, busy] = GetParam();
  ASSERT_TRUE(platform::IsIcmpFacilityAvailable(facility));
  for (int probe = 0; probe < 3; ++probe) {
    auto echo = platform::SendIcmpEcho(Loopback, Timeout, facility);
    std::this_thread::sleep_for(busy);
    const auto roundTrip = QCoro::waitFor(std::move(echo));
    ASSERT_TRUE(roundTrip) << "a reply that came in time was dropped";
    EXPECT_LT(*roundTrip, 20) << "probe " << probe;
  }
}

INSTANTIATE_TEST_SUITE_P(Facilities, IcmpBusyCallerTest,
                         testing::Combine(testing::Values(IcmpFacility::PingSocket,
                                                          IcmpFacility::RawSocket,
                                                          IcmpFacility::PingProgram),
                                          testing::Values(milliseconds(120), milliseconds(1300))),
                         [](const auto& info) {
                           return QString(platform::IcmpFacilityName(std::get<0>(info.param)))
                                      .replace(u' ', u'_')
                                      .toStdString() +
                                  "_busy_" + std::to_string(std::get<1>(info.param).count()) + "ms";
                         });

TEST(IcmpFacilityOrderTest, APingSocketComesFirstWherePingSocketsAdmitTheUser) {
  if (!test::IsChildRun()) return test::RunThisTestInNetworkNamespace();
  test::SetUpNetworkNamespace(LoopbackInterface::Up, Echoes::Answered);
  EXPECT_EQ(platform::AvailableIcmpFacility(), IcmpFacility::PingSocket);
  EXPECT_TRUE(QCoro::waitFor(platform::SendIcmpEcho(Loopback, Timeout)));
}

TEST(IcmpFacilityOrderTest, RootGetsARawSocketWherePingSocketsDoNotAdmitIt) {
  if (!test::IsRoot() || PingSocketsAdmitted()) {
    GTEST_SKIP() << "needs root where net.ipv4.ping_group_range leaves root's group out";
  }
  EXPECT_EQ(platform::AvailableIcmpFacility(), IcmpFacility::RawSocket);
  EXPECT_TRUE(QCoro::waitFor(platform::SendIcmpEcho(Loopback, Timeout)));
}

TEST(IcmpFacilityOrderTest, ANormalUserGetsThePingProgramUnlessPingSocketsAdmitThem) {
  if (!test::IsChildRun()) return test::RunThisTestAsNobody();
  const IcmpFacility facility = platform::AvailableIcmpFacility();
  std::cout << "An unprivileged user gets the " << Name(facility) << ".\n";
  EXPECT_EQ(facility, PingSocketsAdmitted() ? IcmpFacility::PingSocket : IcmpFacility::PingProgram);
  EXPECT_TRUE(QCoro::waitFor(platform::SendIcmpEcho(Loopback, Timeout)));
}

// A checkout in root's home folder: the test program lies where nobody may not go, so the tests
// that run as nobody skip and say why rather than fail.
TEST(IcmpFacilityOrderTest, TestsAsNobodySkipWhereNobodyCannotReachTheTestProgram) {
  if (!test::IsRoot()) GTEST_SKIP() << "only root can change to nobody";
  // Made with the owner's rights only, beside the test program: a hard link needs the same
  // file system, and /proc/self/exe then names the link.
  QTemporaryDir closed(QCoreApplication::applicationDirPath() + u"/closed-XXXXXX"_qs);
  ASSERT_TRUE(closed.isValid());
  const QString program = closed.filePath(u"unit_tests"_qs);
  ASSERT_EQ(::link(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(),
                   QFile::encodeName(program).constData()),
            0);
  QString output;
  EXPECT_TRUE(test::Run(
      program,
      {u"--gtest_filter=IcmpFacilityOrderTest.ANormalUserGetsThePingProgramUnlessPingSocketsAdmitThem"_qs},
      &output))
      << output.toStdString();
  EXPECT_TRUE(output.contains(u"[  SKIPPED ]"_qs)) << output.toStdString();
  EXPECT_TRUE(output.contains(u"the user nobody cannot run"_qs)) << output.toStdString();
}

class IcmpAddressTest : public testing::TestWithParam<const char*> {};

TEST_P(IcmpAddressTest, AnythingButDottedDecimalGivesNoReply) {
  const QString address = QString::fromUtf8(GetParam());
  EXPECT_FALSE(Echo(IcmpFacility::PingProgram, address));
  EXPECT_FALSE(QCoro::waitFor(platform::SendIcmpEcho(address, Timeout)));
}

INSTANTIATE_TEST_SUITE_P(Addresses, IcmpAddressTest,
                         testing::Values("", "localhost", "127.1", "127.0.0.01", "127.0.0.1 ",
                                         "-c 5 127.0.0.1", "127.0.0.1;true", "::1", "256.0.0.1",
                                         "127.0.0.1.1"));
