#include "clients/CamPlayer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <future>

#include "platform/Exception.h"
#include "platform/ExecutablePath.h"
#include "support/Files.h"
#include "support/Processes.h"

namespace {

// The stand-in cam player of these tests reports its folder and argument count to the file that
// the inherited variable names.
constexpr const char* ReportVariable = "QUORVANE_TEST_REPORT";

class CamPlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    qputenv(ReportVariable, QFile::encodeName(_report.filePath("report")));
    test::WriteScript(_folder.filePath("CamPlayer.exe"),
                      "{ pwd; echo $#; } > \"$QUORVANE_TEST_REPORT.part\" && "
                      "mv \"$QUORVANE_TEST_REPORT.part\" \"$QUORVANE_TEST_REPORT\"\n");
  }
  void TearDown() override { qunsetenv(ReportVariable); }

  QByteArray Report() const { return test::ReadBytes(_report.filePath("report")); }
  bool Reported() const { return QFile::exists(_report.filePath("report")); }

  // Starts the player and waits for its end, which must come once, on a worker thread, with the
  // player as sender.
  void StartAndAwaitExit(CamPlayer& player) {
    std::promise<std::pair<Client*, QThread*>> exited;
    std::atomic<int> exits{0};
    QObject::connect(
        &player, &Client::Exit, &player,
        [&](Client* sender) {
          if (exits.fetch_add(1) == 0) exited.set_value({sender, QThread::currentThread()});
        },
        Qt::DirectConnection);
    player.Start();
    auto notice = exited.get_future();
    ASSERT_EQ(notice.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const auto [sender, thread] = notice.get();
    EXPECT_EQ(sender, &player);
    EXPECT_NE(thread, QThread::currentThread());
    EXPECT_TRUE(test::WaitUntil([&] { return Reported(); }));
    EXPECT_EQ(exits, 1);
  }

  QTemporaryDir _folder;
  QTemporaryDir _report;
};

}  // namespace

TEST_F(CamPlayerTest, StartsFromTheLauncherFolderWithoutArguments) {
  const platform::ExecutablePathOverride launcher(_folder.filePath("QuorvaneLauncher"));
  EXPECT_EQ(CamPlayer::ClientFullPath(), _folder.filePath("CamPlayer.exe"));

  CamPlayer player;
  EXPECT_EQ(player.Window(), nullptr);
  EXPECT_FALSE(Reported());  // making the object started nothing
  StartAndAwaitExit(player);
  EXPECT_EQ(Report(), _folder.path().toUtf8() + "\n0\n");
  EXPECT_EQ(player.Window(), nullptr);
}

// Without a known launcher folder the bare file name is found in the current folder, and the
// player runs in the root folder.
TEST_F(CamPlayerTest, AnUnknownLauncherFolderMeansTheCurrentFolderAndRunsInTheRoot) {
  const platform::ExecutablePathOverride launcher(QString{});
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(_folder.path()));
  EXPECT_EQ(CamPlayer::ClientFullPath(), QStringLiteral("CamPlayer.exe"));
  CamPlayer player;
  StartAndAwaitExit(player);
  QDir::setCurrent(previous);
  EXPECT_EQ(Report(), "/\n0\n");
}

TEST_F(CamPlayerTest, AMissingPlayerFailsToStartWithTheSystemsError) {
  QTemporaryDir empty;
  const platform::ExecutablePathOverride launcher(empty.filePath("QuorvaneLauncher"));
  CamPlayer player;
  EXPECT_THROW(player.Start(), FileNotFoundException);
}
