#include "clients/GameClient.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <future>

#include "clients/WinApi.h"
#include "gui/support/PatternWindow.h"
#include "platform/DesktopWindows.h"
#include "platform/Exception.h"
#include "platform/ExecutablePath.h"
#include "platform/Processes.h"
#include "profiles/Profile.h"
#include "support/DesktopInput.h"
#include "support/Files.h"
#include "support/Processes.h"
#include "support/ScopedEnvironment.h"
#include "support/StandIns.h"

using namespace std::chrono_literals;

namespace {

constexpr int WaitMilliseconds = 10000;

// The first exit notice of a client: its sender and the thread it came on.
class ExitNotice {
 public:
  explicit ExitNotice(Client& client) : _future(_promise.get_future()) {
    QObject::connect(
        &client, &Client::Exit, &client,
        [this](Client* sender) {
          if (_count.fetch_add(1) == 0) _promise.set_value({sender, QThread::currentThread()});
        },
        Qt::DirectConnection);
  }

  bool Arrives() { return _future.wait_for(30s) == std::future_status::ready; }
  std::pair<Client*, QThread*> Get() { return _future.get(); }
  int Count() const { return _count; }

 private:
  std::promise<std::pair<Client*, QThread*>> _promise;
  std::future<std::pair<Client*, QThread*>> _future;
  std::atomic<int> _count{0};
};

std::optional<qint32> ReadExperience(GameClient& client) {
  return QCoro::waitFor(client.GetPlayerExperience());
}

// A launcher folder with the stand-ins installed under the client's names, its game folder, and
// the profiles folder; the processes of the client that it started are ended when it goes.
class GameClientTest : public testing::Test {
 protected:
  GameClientTest() : _launcher(_folder.filePath("QuorvaneLauncher")) {
    test::InstallStandIns(_folder.path());
    QDir(_folder.path()).mkpath("game");
    QDir(_folder.path()).mkpath("profiles");
  }
  ~GameClientTest() override {
    for (const qint64 id : ClientProcesses()) ::kill(static_cast<pid_t>(id), SIGKILL);
  }

  std::shared_ptr<Profile> MakeProfile(quint8 cfgId) const {
    auto profile = std::make_shared<Profile>();
    profile->SetCfgId(cfgId);
    return profile;
  }

  QString FilePath(const QString& name) const { return _folder.filePath(name); }

  // The running clients started from this folder; other clients on the machine do not count.
  std::vector<qint64> ClientProcesses() const {
    std::vector<qint64> ours;
    for (const qint64 id : platform::FindProcessesByName(QStringLiteral("DravikOssel")))
      if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(id)).symLinkTarget() ==
              FilePath("DravikOssel.exe") &&
          test::IsRunning(id))
        ours.push_back(id);
    return ours;
  }

  // Ends the one client started from this folder and waits for its exit notice.
  void EndClient(ExitNotice& exit) {
    const std::vector<qint64> clients = ClientProcesses();
    ASSERT_EQ(clients.size(), 1u);
    ::kill(static_cast<pid_t>(clients.front()), SIGTERM);
    ASSERT_TRUE(exit.Arrives());
  }

  QTemporaryDir _folder;
  platform::ExecutablePathOverride _launcher;
};

// Records the waits of a window poll and makes them for real.
struct RecordedWaits {
  std::vector<std::chrono::milliseconds> Waits;
  WindowPoll::Wait Real() {
    return [this](std::chrono::milliseconds duration) {
      Waits.push_back(duration);
      WindowPoll::BlockingWait(duration);
    };
  }
  WindowPoll::Wait Instant() {
    return [this](std::chrono::milliseconds duration) { Waits.push_back(duration); };
  }
};

}  // namespace

TEST_F(GameClientTest, StartsTheClientAndReadsTheExperienceOnlyWhileItsWindowIsInFront) {
  test::WriteBytes(FilePath("game/DravikOssel.cfg"), "original");
  test::WriteBytes(FilePath("profiles/3.cfg"), "profile 3");
  const test::ScopedEnvironment script({{"STANDIN_EXPERIENCE", "1234567"}});
  GameClient client(MakeProfile(3));
  ExitNotice exit(client);
  EXPECT_TRUE(ClientProcesses().empty());  // made, not started

  client.Start();
  EXPECT_EQ(test::ReadBytes(FilePath("game/DravikOssel.cfg.bak")), "original");
  EXPECT_EQ(test::ReadBytes(FilePath("game/DravikOssel.cfg")), "profile 3");
  ASSERT_NE(client.Window(), nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return client.Window()->IsActive(); }, WaitMilliseconds));

  // The window manager maximises the window in its own time, and the panel is painted again at
  // the new size: a reading before that may be followed by captures of the window in between.
  EXPECT_TRUE(QTest::qWaitFor([&] { return test::IsMaximisedState(client.Window()->Handle()); },
                              WaitMilliseconds));
  std::optional<qint32> experience;
  EXPECT_TRUE(QTest::qWaitFor([&] { return (experience = ReadExperience(client)).has_value(); },
                              WaitMilliseconds));
  EXPECT_EQ(experience, 1234567);
  // A second reading may begin while the first still reads: each has its own capture.
  auto first = client.GetPlayerExperience();
  auto second = client.GetPlayerExperience();
  EXPECT_EQ(QCoro::waitFor(std::move(second)), 1234567);
  EXPECT_EQ(QCoro::waitFor(std::move(first)), 1234567);

  test::PatternWindow other(QSize(300, 200), test::PatternWindow::Frame::WindowManager);
  other.ShowAt(QPoint(40, 40));
  WinApi::SetForegroundWindow(other.Handle());
  ASSERT_TRUE(QTest::qWaitFor([&] { return WinApi::GetForegroundWindow() == other.Handle(); },
                              WaitMilliseconds));
  EXPECT_EQ(ReadExperience(client), std::nullopt);

  client.Window()->Activate();
  ASSERT_TRUE(QTest::qWaitFor([&] { return client.Window()->IsActive(); }, WaitMilliseconds));
  EXPECT_EQ(ReadExperience(client), 1234567);

  EndClient(exit);
  const auto [sender, thread] = exit.Get();
  EXPECT_EQ(sender, &client);
  EXPECT_NE(thread, QThread::currentThread());
  EXPECT_EQ(exit.Count(), 1);
}

// A new profile's first run: nothing to swap in, and at exit the profile's copy is made from what
// the client left. The backup of the first start is never touched again.
TEST_F(GameClientTest, CopiesTheClientsConfigurationBackAndBacksUpOnce) {
  test::WriteBytes(FilePath("game/DravikOssel.cfg"), "original\n");
  {
    // The stand-in ends by itself and, like the client, writes its configuration as it closes.
    const test::ScopedEnvironment script({{"STANDIN_EXIT_AFTER_MS", "1500"}});
    GameClient client(MakeProfile(3));
    ExitNotice exit(client);
    client.Start();
    EXPECT_EQ(test::ReadBytes(FilePath("game/DravikOssel.cfg")), "original\n");
    ASSERT_TRUE(exit.Arrives());
    EXPECT_NE(exit.Get().second, QThread::currentThread());
    client.UnsetConfig();
  }
  const QByteArray copy = test::ReadBytes(FilePath("profiles/3.cfg"));
  EXPECT_TRUE(copy.startsWith("original\nClosed=")) << copy.constData();
  EXPECT_EQ(test::ReadBytes(FilePath("game/DravikOssel.cfg.bak")), "original\n");

  test::WriteBytes(FilePath("profiles/4.cfg"), "profile 4");
  GameClient client(MakeProfile(4));
  ExitNotice exit(client);
  client.Start();
  EXPECT_EQ(test::ReadBytes(FilePath("game/DravikOssel.cfg")), "profile 4");
  EXPECT_EQ(test::ReadBytes(FilePath("game/DravikOssel.cfg.bak")), "original\n");
  EndClient(exit);
}

TEST_F(GameClientTest, WaitsForAWindowThatComesLate) {
  const test::ScopedEnvironment script({{"STANDIN_WINDOW_DELAY_MS", "2500"}});
  RecordedWaits waits;
  GameClient client(MakeProfile(3), waits.Real());
  ExitNotice exit(client);
  client.Start();
  ASSERT_NE(client.Window(), nullptr);
  // Looks at 0, 1 and 2 seconds come before the window can exist.
  EXPECT_GE(waits.Waits.size(), 3u);
  EXPECT_EQ(waits.Waits, std::vector<std::chrono::milliseconds>(waits.Waits.size(), 1000ms));
  EXPECT_EQ(platform::FindMainWindow(ClientProcesses().front()), client.Window()->Handle());
  EndClient(exit);
}

// The poll looks only for the window: a client that ends before showing one still gets all 15
// waits, and one that goes on running without a window is left running.
class WindowNeverShowsTest : public GameClientTest,
                             public testing::WithParamInterface<bool /* client ends first */> {};

TEST_P(WindowNeverShowsTest, FailsAfterFifteenWaitsAndLeavesTheClient) {
  const bool endsFirst = GetParam();
  QMap<QString, QString> variables{{"STANDIN_NO_WINDOW", "1"}};
  if (endsFirst) variables.insert("STANDIN_EXIT_AFTER_MS", "0");
  const test::ScopedEnvironment script(variables);
  RecordedWaits waits;
  std::optional<ExitNotice> exit;
  GameClient client(MakeProfile(3), [&](std::chrono::milliseconds duration) {
    if (endsFirst && waits.Waits.empty()) {
      EXPECT_TRUE(exit->Arrives());
    }
    waits.Instant()(duration);
  });
  exit.emplace(client);

  try {
    client.Start();
    ADD_FAILURE() << "the start found a window";
  } catch (const ApplicationException& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Client window not found"));
  }
  EXPECT_EQ(waits.Waits, std::vector<std::chrono::milliseconds>(15, 1000ms));
  EXPECT_EQ(client.Window(), nullptr);
  if (!endsFirst) {
    EXPECT_EQ(ClientProcesses().size(), 1u);
    EndClient(*exit);
  }
}

INSTANTIATE_TEST_SUITE_P(Clients, WindowNeverShowsTest, testing::Values(false, true),
                         [](const auto& info) {
                           return info.param ? "EndsFirst" : "KeepsRunning";
                         });

// Once with real one-second waits, as the launcher makes them.
TEST_F(GameClientTest, FailsAfterFifteenRealWaitsForAClientWithoutWindow) {
  const test::ScopedEnvironment script({{"STANDIN_NO_WINDOW", "1"}});
  RecordedWaits waits;
  GameClient client(MakeProfile(3), waits.Real());
  ExitNotice exit(client);
  EXPECT_THROW(client.Start(), ApplicationException);
  EXPECT_EQ(waits.Waits.size(), 15u);
  EXPECT_EQ(ClientProcesses().size(), 1u);
  EndClient(exit);
}

// The launcher may end while the client runs: the client goes on, window and all.
TEST_F(GameClientTest, TheClientOutlivesTheProcessThatStartedIt) {
  const test::OrphanedChild client(FilePath("DravikOssel.exe"), _folder.path());
  EXPECT_TRUE(client.StarterEnded());
  EXPECT_TRUE(QTest::qWaitFor([&] { return platform::FindMainWindow(client.Id()) != 0; },
                              WaitMilliseconds));
  EXPECT_TRUE(test::IsRunning(client.Id()));
}
