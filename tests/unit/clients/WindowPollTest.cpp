/*
 * Tests the polling for the client's window without real time passing. ScriptedClient supplies
 * both callbacks: the lookup reads a simulated clock and the wait advances it, so a test can tell
 * when the poll looked and how long it waited. The poll looks at once and then again between waits
 * of 1000 ms, fifteen looks at most, and throws if none finds a window.
 */
#include "clients/WindowPoll.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/Exception.h"

using namespace std::chrono_literals;

namespace {

// A client whose window opens at a given time after the start, on a clock that only the waits of
// the poll move.
class ScriptedClient {
 public:
  explicit ScriptedClient(std::optional<std::chrono::milliseconds> windowOpensAt)
      : _windowOpensAt(windowOpensAt) {}

  WindowPoll::Lookup Lookup() {
    // The returned callback holds this, so the client has to outlive the poll.
    return [this] {
      _looks.push_back(_now);
      // 0 stands for no window yet; without an opening time it stays that way.
      return _windowOpensAt && _now >= *_windowOpensAt ? WindowHandle{0x2a00007} : 0;
    };
  }
  WindowPoll::Wait Wait() {
    return [this](std::chrono::milliseconds duration) {
      _waits.push_back(duration);
      _now += duration;
    };
  }

  std::chrono::milliseconds Now() const { return _now; }
  const std::vector<std::chrono::milliseconds>& Looks() const { return _looks; }
  const std::vector<std::chrono::milliseconds>& Waits() const { return _waits; }

 private:
  std::optional<std::chrono::milliseconds> _windowOpensAt;
  std::chrono::milliseconds _now{0};
  std::vector<std::chrono::milliseconds> _looks;
  std::vector<std::chrono::milliseconds> _waits;
};

}  // namespace

namespace {

struct FoundCase {
  std::chrono::milliseconds windowOpensAt;
  std::chrono::milliseconds foundAt;
};

}  // namespace

class WindowPollFoundTest : public testing::TestWithParam<FoundCase> {};

TEST_P(WindowPollFoundTest, FindsTheWindowAtTheFirstLookAfterItOpens) {
  ScriptedClient client(GetParam().windowOpensAt);
  EXPECT_EQ(WindowPoll::WaitForWindow(client.Lookup(), client.Wait()), WindowHandle{0x2a00007});
  EXPECT_EQ(client.Now(), GetParam().foundAt);
  EXPECT_EQ(client.Looks().back(), GetParam().foundAt);
  // However many waits there were, each one lasted 1000 ms.
  EXPECT_EQ(client.Waits(), std::vector<std::chrono::milliseconds>(client.Waits().size(), 1000ms));
}

// A window opening at 13500 ms is missed by the look at 13000 and found at 14000, the last look
// there is.
INSTANTIATE_TEST_SUITE_P(Cases, WindowPollFoundTest,
                         testing::Values(FoundCase{0ms, 0ms}, FoundCase{1ms, 1000ms},
                                         FoundCase{13500ms, 14000ms}, FoundCase{14000ms, 14000ms}));

class WindowPollNotFoundTest
    : public testing::TestWithParam<std::optional<std::chrono::milliseconds>> {};

TEST_P(WindowPollNotFoundTest, FailsAfterTheFifteenthWaitWithoutLookingAgain) {
  ScriptedClient client(GetParam());
  try {
    WindowPoll::WaitForWindow(client.Lookup(), client.Wait());
    FAIL() << "the wait found a window";
  } catch (const ApplicationException& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Client window not found"));
  }
  EXPECT_EQ(client.Waits(), std::vector<std::chrono::milliseconds>(15, 1000ms));
  ASSERT_EQ(client.Looks().size(), 15u);
  EXPECT_EQ(client.Looks().back(), 14000ms);
  EXPECT_EQ(client.Now(), 15000ms);
}

// The last look is at 14000 ms, so a window opening at 14500 goes unseen although the fifteenth
// wait runs until 15000.
INSTANTIATE_TEST_SUITE_P(Cases, WindowPollNotFoundTest,
                         testing::Values(std::optional<std::chrono::milliseconds>(14500ms),
                                         std::optional<std::chrono::milliseconds>(15000ms),
                                         std::nullopt));
