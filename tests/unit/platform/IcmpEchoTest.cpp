#include "platform/IcmpEcho.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/icmp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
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
// Has to be in the enum's own namespace, because GoogleTest finds PrintTo by argument-dependent
// lookup.
void PrintTo(IcmpFacility facility, std::ostream* out) {
  *out << IcmpFacilityName(facility).toStdString();
}
}  // namespace platform

using std::chrono::milliseconds;
using namespace std::chrono_literals;

namespace {

const QString Loopback = QStringLiteral("127.0.0.1");
constexpr milliseconds Timeout{1200};

// Runs the event loop until the echo is over, so callers get a plain result. An exception from the
// echo would surface here and fail the test.
std::optional<qint64> Echo(IcmpFacility facility, const QString& address = Loopback) {
  return QCoro::waitFor(platform::SendIcmpEcho(address, Timeout, facility));
}

std::string Name(IcmpFacility facility) {
  return platform::IcmpFacilityName(facility).toStdString();
}

// The facility's name as a test name takes it: "ping_socket".
std::string TestName(IcmpFacility facility) {
  return QString(platform::IcmpFacilityName(facility)).replace(u' ', u'_').toStdString();
}

// Whether net.ipv4.ping_group_range admits this process's group to ping sockets.
bool PingSocketsAdmitted() {
  QFile file(QStringLiteral("/proc/sys/net/ipv4/ping_group_range"));
  if (!file.open(QIODevice::ReadOnly)) return false;
  // The two limits are separated by a tab and end in a newline; simplified() turns both into a
  // form that splits cleanly. With "1 0" the lower limit exceeds the upper, so no group passes the
  // check below.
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
    // Asking for an unavailable facility must end as an empty result, not as an exception.
    EXPECT_FALSE(roundTrip) << "a facility that cannot be opened gives no reply";
  }
}

TEST_P(IcmpFacilityTest, GetsARealEchoInANamespaceThatAdmitsPingSockets) {
  if (!test::IsChildRun()) return test::RunThisTestInNetworkNamespace();
  test::SetUpNetworkNamespace(LoopbackInterface::Up, Echoes::Answered);
  // Asserted rather than skipped: inside this namespace all three facilities are expected to work.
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
  // The lower bound tells a real wait from an early failure, which would give the same empty
  // result. The steady clock isn't affected by changes to the system time.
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
  // Ignored echoes keep the probe in flight for the whole timeout, which gives the loop time to
  // run.
  test::SetUpNetworkNamespace(LoopbackInterface::Up, Echoes::Ignored);
  bool done = false, loopRan = false, loopRanBeforeDone = false;
  auto probe = platform::SendIcmpEcho(Loopback, Timeout, GetParam()).then([&](auto) {
    // Copied at the moment the echo ends; reading loopRan after the wait couldn't tell whether the
    // timer fired before or after that.
    loopRanBeforeDone = loopRan;
    done = true;
  });
  EXPECT_FALSE(done) << "the send returned only once the echo was over";
  // Queued after the send, so it can fire only if the loop turns while the echo is pending.
  QTimer::singleShot(0, [&] { loopRan = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10'000));
  EXPECT_TRUE(loopRanBeforeDone);
}

INSTANTIATE_TEST_SUITE_P(Facilities, IcmpFacilityTest,
                         testing::Values(IcmpFacility::PingSocket, IcmpFacility::RawSocket,
                                         IcmpFacility::PingProgram),
                         [](const testing::TestParamInfo<IcmpFacility>& info) {
                           return TestName(info.param);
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
                           return TestName(std::get<0>(info.param)) + "_busy_" +
                                  std::to_string(std::get<1>(info.param).count()) + "ms";
                         });

// Answers each echo request to the loopback address a fixed time after it came, from a thread of
// its own, in a namespace whose kernel leaves echoes unanswered (Echoes::Ignored).
class DelayedEchoResponder {
 public:
  explicit DelayedEchoResponder(milliseconds delay)
      : _delay(delay),
        _socket(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP)),
        _stop(::eventfd(0, EFD_CLOEXEC)),
        _thread([this] { Run(); }) {}
  ~DelayedEchoResponder() {
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(_stop, &one, sizeof one);
    _thread.join();
    ::close(_stop);
    ::close(_socket);
  }

  bool IsListening() const { return _socket >= 0 && _stop >= 0; }

 private:
  void Run() {
    for (;;) {
      std::array<pollfd, 2> waits{{{_socket, POLLIN, 0}, {_stop, POLLIN, 0}}};
      if (::poll(waits.data(), waits.size(), -1) < 0 || waits[1].revents != 0) return;
      const auto arrival = std::chrono::steady_clock::now();
      std::array<unsigned char, 1024> packet;
      const ssize_t size = ::recv(_socket, packet.data(), packet.size(), 0);
      if (size < 1) continue;
      const size_t headerSize = (packet[0] & 0x0f) * 4u;
      if (static_cast<size_t>(size) < headerSize + sizeof(icmphdr)) continue;
      auto* icmp = reinterpret_cast<icmphdr*>(packet.data() + headerSize);
      if (icmp->type != ICMP_ECHO) continue;  // its own replies come back to it as well
      // From request to reply only the type changes, 8 to 0 in the first word: the checksum
      // goes up by as much, with the end-around carry (RFC 1624).
      icmp->type = ICMP_ECHOREPLY;
      const quint32 sum = ntohs(icmp->checksum) + (ICMP_ECHO << 8);
      icmp->checksum = htons(static_cast<quint16>((sum & 0xffff) + (sum >> 16)));
      std::this_thread::sleep_until(arrival + _delay);
      sockaddr_in loopback{};
      loopback.sin_family = AF_INET;
      loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ::sendto(_socket, icmp, static_cast<size_t>(size) - headerSize, 0,
               reinterpret_cast<sockaddr*>(&loopback), sizeof loopback);
    }
  }

  const milliseconds _delay;
  const int _socket;
  const int _stop;
  std::thread _thread;
};

// A channel held open, as the ping meter holds one, with replies that come after the send.
class IcmpChannelTest : public testing::TestWithParam<IcmpFacility> {
 protected:
  void SetUp() override {
    if (!test::IsChildRun()) return test::RunThisTestInNetworkNamespace();
    test::SetUpNetworkNamespace(LoopbackInterface::Up, Echoes::Ignored);
  }
};

TEST_P(IcmpChannelTest, TakesTheRoundTripAtArrivalOfALaterReplyWhileTheCallingThreadIsBusy) {
  if (!test::IsChildRun()) return;
  const DelayedEchoResponder responder(100ms);
  ASSERT_TRUE(responder.IsListening());
  platform::IcmpEchoChannel channel(GetParam());
  // The meter holds its channel 3 s before its first probe; the kernel's stamping is on by then.
  QTest::qWait(200);
  for (int probe = 0; probe < 3; ++probe) {
    auto echo = channel.Send(Loopback, Timeout);
    std::this_thread::sleep_for(400ms);
    const auto roundTrip = QCoro::waitFor(std::move(echo));
    ASSERT_TRUE(roundTrip) << "a reply that came in time was dropped";
    EXPECT_GE(*roundTrip, 100) << "probe " << probe;
    EXPECT_LT(*roundTrip, 150) << "probe " << probe << ": the busy time was counted";
  }
}

TEST_P(IcmpChannelTest, RequestsMayOverlapAndOutliveTheirChannel) {
  if (!test::IsChildRun()) return;
  const DelayedEchoResponder responder(100ms);
  ASSERT_TRUE(responder.IsListening());
  auto channel = std::make_unique<platform::IcmpEchoChannel>(GetParam());
  auto first = channel->Send(Loopback, Timeout);
  auto second = channel->Send(Loopback, Timeout);
  channel.reset();
  const auto firstRoundTrip = QCoro::waitFor(std::move(first));
  const auto secondRoundTrip = QCoro::waitFor(std::move(second));
  ASSERT_TRUE(firstRoundTrip);
  ASSERT_TRUE(secondRoundTrip);
  EXPECT_GE(*firstRoundTrip, 100);
  EXPECT_GE(*secondRoundTrip, 100);
}

TEST_P(IcmpChannelTest, AReplyAfterItsTimeoutCountsForNothingAlsoNotForTheNextRequest) {
  if (!test::IsChildRun()) return;
  const DelayedEchoResponder responder(300ms);
  ASSERT_TRUE(responder.IsListening());
  platform::IcmpEchoChannel channel(GetParam());
  EXPECT_FALSE(QCoro::waitFor(channel.Send(Loopback, 150ms)));
  // The first reply comes while the second request waits for its own.
  const auto roundTrip = QCoro::waitFor(channel.Send(Loopback, Timeout));
  ASSERT_TRUE(roundTrip);
  EXPECT_GE(*roundTrip, 300);
}

INSTANTIATE_TEST_SUITE_P(SocketFacilities, IcmpChannelTest,
                         testing::Values(IcmpFacility::PingSocket, IcmpFacility::RawSocket),
                         [](const testing::TestParamInfo<IcmpFacility>& info) {
                           return TestName(info.param);
                         });

TEST(IcmpFacilityOrderTest, APingSocketComesFirstWherePingSocketsAdmitTheUser) {
  if (!test::IsChildRun()) return test::RunThisTestInNetworkNamespace();
  test::SetUpNetworkNamespace(LoopbackInterface::Up, Echoes::Answered);
  EXPECT_EQ(platform::AvailableIcmpFacility(), IcmpFacility::PingSocket);
  EXPECT_TRUE(QCoro::waitFor(platform::SendIcmpEcho(Loopback, Timeout)));
}

TEST(IcmpFacilityOrderTest, RootGetsARawSocketWherePingSocketsDoNotAdmitIt) {
  // Where ping sockets admit root's group they would be chosen first, and the raw socket would
  // never be reached.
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
  // Evaluated in the child, so the group compared with the range is the unprivileged user's. The
  // raw socket is no candidate, as opening one takes a privilege this user lacks.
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
