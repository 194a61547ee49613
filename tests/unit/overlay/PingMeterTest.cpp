/*
 * Drives a PingMeter through fakes and then over real loopback echoes. A manual timer's Fire makes
 * the meter call its echo sender; the fake sender records the request and hands back a coroutine
 * suspended on a PendingEcho, which the test completes or fails when it likes, so results can
 * arrive in a chosen order and CurrentPing can be checked after each. The tests at the end use the
 * platform's echo instead and have to run the event loop until a value shows up.
 */
#include "overlay/PingMeter.h"

#include <gtest/gtest.h>

#include <QTest>
#include <coroutine>
#include <deque>

#include "platform/Exception.h"
#include "platform/IcmpEcho.h"
#include "support/ChildProcess.h"
#include "support/ManualTimers.h"
#include "support/NetworkNamespace.h"

using std::chrono::milliseconds;

namespace {

const QString Loopback = QStringLiteral("127.0.0.1");

// An echo in flight that completes when the test says so.
class PendingEcho {
 public:
  PendingEcho() = default;
  // Copying is deleted because the awaiter and the suspended coroutine hold this object's address,
  // and a copy would leave them waiting on the wrong echo.
  PendingEcho(const PendingEcho&) = delete;
  PendingEcho& operator=(const PendingEcho&) = delete;

  void Complete(std::optional<qint64> roundTrip) { Finish(roundTrip, false); }
  void Fail() { Finish(std::nullopt, true); }

  // What the sender's coroutine awaits; QCoro may copy an awaitable, so it refers to this one.
  auto Outcome() {
    struct Awaiter {
      PendingEcho* echo;
      bool await_ready() const noexcept { return echo->_outcome.has_value(); }
      // Keeps one handle only, so a single coroutine may wait on each echo.
      void await_suspend(std::coroutine_handle<> waiter) const noexcept { echo->_waiter = waiter; }
      std::optional<qint64> await_resume() const {
        // Thrown inside the awaiting coroutine, so the failure reaches the meter through the task
        // it awaits rather than from the call to the sender.
        if (echo->_fails) throw IOException(QStringLiteral("sendto: Network is unreachable"));
        return *echo->_outcome;
      }
    };
    return Awaiter{this};
  }

 private:
  void Finish(std::optional<qint64> roundTrip, bool fails) {
    // The first outcome stands. This lets the FakeEchoes destructor complete every echo without
    // disturbing those already finished.
    if (_outcome) return;
    _outcome = roundTrip;
    _fails = fails;
    // The outcome is stored before this resume because await_resume reads it at once. The handle
    // is cleared first, so a finished coroutine can't be resumed again.
    if (_waiter) std::exchange(_waiter, nullptr).resume();
  }

  // The outer optional is empty while the echo is in flight; an inner empty one means it ended
  // without a round trip. Complete(std::nullopt) therefore still counts as finished.
  std::optional<std::optional<qint64>> _outcome;
  bool _fails = false;
  std::coroutine_handle<> _waiter;
};

QCoro::Task<std::optional<qint64>> Await(PendingEcho* echo) { co_return co_await echo->Outcome(); }

// Records every echo the meter asks for; each stays in flight until the test completes it.
struct FakeEchoes {
  struct Request {
    QString address;
    milliseconds timeout;
  };

  PingMeter::EchoSender Sender() {
    return [this](QString address, milliseconds timeout) {
      requests.push_back({std::move(address), timeout});
      // A deque keeps references to its elements valid when it grows at the end, so earlier probes
      // can still be completed after later ones are added.
      return Await(&pending.emplace_back());
    };
  }

  // Ends whatever is still in flight, so that no probe outlives the test.
  ~FakeEchoes() {
    for (PendingEcho& echo : pending) echo.Complete(std::nullopt);
  }

  std::vector<Request> requests;
  std::deque<PendingEcho> pending;
};

class PingMeterTest : public testing::Test {
 protected:
  test::ManualTimers timers;
  FakeEchoes echoes;
  // Declared last because it is built from the timers and echoes, and so it is destroyed first:
  // echoes still pending are then completed with the meter already gone.
  PingMeter meter{Loopback, timers.Factory(), echoes.Sender()};

  // Relies on the tick reaching the sender before Fire returns; otherwise back() would be an older
  // echo, or none at all.
  PendingEcho& Probe() {
    timers.Last()->Fire();
    return echoes.pending.back();
  }
};

}  // namespace

TEST_F(PingMeterTest, StartsWithNoReplyAndProbesOnlyWhenItsTimerTicks) {
  EXPECT_EQ(meter.CurrentPing(), PingMeter::NoReply);
  EXPECT_EQ(PingMeter::NoReply, 2147483647);
  ASSERT_EQ(timers.Count(), 1u);
  EXPECT_EQ(timers.Last()->Interval(), milliseconds(3000));
  EXPECT_EQ(timers.Last()->Type(), Qt::CoarseTimer);
  EXPECT_TRUE(timers.Last()->IsRunning());
  EXPECT_TRUE(echoes.requests.empty());
}

TEST_F(PingMeterTest, EachTickSendsOneEchoToTheHostWithA1200MillisecondTimeout) {
  Probe();
  Probe();
  ASSERT_EQ(echoes.requests.size(), 2u);
  for (const auto& request : echoes.requests) {
    EXPECT_EQ(request.address, Loopback);
    EXPECT_EQ(request.timeout, milliseconds(1200));
  }
  EXPECT_EQ(meter.CurrentPing(), PingMeter::NoReply) << "nothing has completed yet";
}

struct OutcomeCase {
  std::vector<std::optional<qint64>> outcomes;  // one probe each, in order
  qint32 expected;                              // CurrentPing after the last
};

void PrintTo(const OutcomeCase& c, std::ostream* out) {
  for (const auto& outcome : c.outcomes)
    *out << (outcome ? std::to_string(*outcome) : "none") << ' ';
  *out << "gives " << c.expected;
}

class PingMeterOutcomeTest : public PingMeterTest,
                             public testing::WithParamInterface<OutcomeCase> {};

TEST_P(PingMeterOutcomeTest, StoresTheOutcomeOfTheLastProbe) {
  // Each probe completes before the next tick, so the outcomes never overlap.
  for (const auto& outcome : GetParam().outcomes) Probe().Complete(outcome);
  EXPECT_EQ(meter.CurrentPing(), GetParam().expected);
}

// For {40, none}, the first probe stores 40 and the second replaces it with NoReply, so a stale
// value isn't kept. A round trip of 0 is a real measurement, distinct from NoReply.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, PingMeterOutcomeTest,
    testing::Values(OutcomeCase{{23}, 23}, OutcomeCase{{0}, 0}, OutcomeCase{{1100}, 1100},
                    OutcomeCase{{std::nullopt}, PingMeter::NoReply},
                    OutcomeCase{{40, std::nullopt}, PingMeter::NoReply},
                    OutcomeCase{{std::nullopt, std::nullopt, std::nullopt, 17}, 17}));

TEST_F(PingMeterTest, AFailedSendStoresNoReplyAndTheNextTickProbesAgain) {
  Probe().Complete(31);
  // Failing after a good 31 shows that NoReply comes from the failure and isn't just the starting
  // value.
  Probe().Fail();
  EXPECT_EQ(meter.CurrentPing(), PingMeter::NoReply);
  EXPECT_TRUE(timers.Last()->IsRunning());
  Probe().Complete(12);
  EXPECT_EQ(echoes.requests.size(), 3u);
  EXPECT_EQ(meter.CurrentPing(), 12);
}

TEST_F(PingMeterTest, OfTwoProbesInFlightTheOneCompletedLastWins) {
  PendingEcho& first = Probe();
  PendingEcho& second = Probe();
  second.Complete(10);
  EXPECT_EQ(meter.CurrentPing(), 10);
  // The older probe ends last, and its missing reply overwrites the 10: completion order decides,
  // not sending order.
  first.Complete(std::nullopt);
  EXPECT_EQ(meter.CurrentPing(), PingMeter::NoReply);
}

TEST(PingMeterLifetimeTest, AProbeCompletingAfterTheMeterIsGoneIsDropped) {
  test::ManualTimers timers;
  FakeEchoes echoes;
  auto meter = std::make_unique<PingMeter>(Loopback, timers.Factory(), echoes.Sender());
  timers.Last()->Fire();
  meter.reset();
  // Resumes the coroutine that was suspended when the meter was destroyed.
  echoes.pending.back().Complete(5);  // must not touch the destroyed meter
}

TEST(PingMeterEchoTest, StoresTheRoundTripOfARealEchoFromLoopback) {
  test::ManualTimers timers;
  PingMeter meter(Loopback, timers.Factory(), [](QString address, milliseconds timeout) {
    return platform::SendIcmpEcho(std::move(address), timeout);
  });
  timers.Last()->Fire();
  // Waiting this way runs the event loop, which the echo needs to finish. The 5000 ms leave ample
  // room beyond the 1200 ms timeout.
  ASSERT_TRUE(QTest::qWaitFor([&] { return meter.CurrentPing() != PingMeter::NoReply; }, 5000));
  EXPECT_GE(meter.CurrentPing(), 0);
  EXPECT_LE(meter.CurrentPing(), 1200);
}

TEST(PingMeterEchoTest, StoresNoReplyRightAfterAGoodValueOnceEchoesAreIgnored) {
  // The parent only launches this same test in a child with its own network namespace and returns;
  // the lines below run in the child.
  if (!test::IsChildRun()) return test::RunThisTestInNetworkNamespace();
  test::SetUpNetworkNamespace(test::LoopbackInterface::Up, test::Echoes::Answered);
  test::ManualTimers timers;
  PingMeter meter(Loopback, timers.Factory(), [](QString address, milliseconds timeout) {
    return platform::SendIcmpEcho(std::move(address), timeout);
  });
  timers.Last()->Fire();
  ASSERT_TRUE(QTest::qWaitFor([&] { return meter.CurrentPing() != PingMeter::NoReply; }, 5000));

  // Changed only once a good value is stored, so the NoReply awaited below must come from the
  // second probe.
  test::WriteIpv4Setting(QStringLiteral("icmp_echo_ignore_all"), "1");
  timers.Last()->Fire();
  EXPECT_TRUE(QTest::qWaitFor([&] { return meter.CurrentPing() == PingMeter::NoReply; }, 5000));
}

TEST(PingMeterEchoTest, TheDefaultMeterMeasuresTheConfiguredServerOnItsOwnTimer) {
  if (!PingMeter::GameServerAddress().startsWith(QStringLiteral("127."))) {
    GTEST_SKIP() << "the configured game server is not a loopback address; tests send nowhere else";
  }
  PingMeter meter;
  EXPECT_EQ(meter.CurrentPing(), PingMeter::NoReply);
  // The first probe goes out 3 seconds after construction.
  ASSERT_TRUE(QTest::qWaitFor([&] { return meter.CurrentPing() != PingMeter::NoReply; }, 10'000));
  EXPECT_LE(meter.CurrentPing(), 1200);
}
