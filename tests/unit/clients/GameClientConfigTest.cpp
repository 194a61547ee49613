#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "clients/GameClient.h"
#include "platform/Exception.h"
#include "platform/ExecutablePath.h"
#include "profiles/Profile.h"
#include "support/Files.h"
#include "support/Processes.h"

namespace {

// A launcher folder with the client's game folder and profiles folder, and a game client for the
// profile with configuration number 3.
class GameClientConfigTest : public testing::Test {
 protected:
  // The override takes a path inside _folder, so _folder has to stay declared before _launcher.
  GameClientConfigTest() : _launcher(_folder.filePath("QuorvaneLauncher")) {
    QDir(_folder.path()).mkpath("game");
    QDir(_folder.path()).mkpath("profiles");
    _profile->SetCfgId(3);
  }

  QString ClientConfig() const { return _folder.filePath("game/DravikOssel.cfg"); }
  QString ProfileConfig() const { return _folder.filePath("profiles/3.cfg"); }
  QString SessionRecord() const { return _folder.filePath("profiles/unfinished-session"); }

  QTemporaryDir _folder;
  platform::ExecutablePathOverride _launcher;
  std::shared_ptr<Profile> _profile = std::make_shared<Profile>();
};

}  // namespace

TEST_F(GameClientConfigTest, PathsStandOnTheLauncherFolder) {
  EXPECT_EQ(GameClient::ClientFullPath(), _folder.filePath("DravikOssel.exe"));
  EXPECT_EQ(GameClient::ConfigFullPath(), ClientConfig());
  EXPECT_EQ(GameClient::ConfigBackupFullPath(), _folder.filePath("game/DravikOssel.cfg.bak"));
}

TEST_F(GameClientConfigTest, SetConfigPutsTheProfilesCopyInTheClientsPlace) {
  test::WriteBytes(ClientConfig(), "left by the last profile");
  test::WriteBytes(ProfileConfig(), "profile 3");
  GameClient(_profile).SetConfig();
  EXPECT_EQ(test::ReadBytes(ClientConfig()), "profile 3");
  // The profile's file is copied, not moved, and stays as it was.
  EXPECT_EQ(test::ReadBytes(ProfileConfig()), "profile 3");
}

TEST_F(GameClientConfigTest, SetConfigWithoutACopyLeavesTheClientsConfiguration) {
  test::WriteBytes(ClientConfig(), "left by the last profile");
  GameClient(_profile).SetConfig();
  EXPECT_EQ(test::ReadBytes(ClientConfig()), "left by the last profile");
  EXPECT_FALSE(QFile::exists(ProfileConfig()));
}

TEST_F(GameClientConfigTest, UnsetConfigMakesAndThenReplacesTheProfilesCopy) {
  GameClient client(_profile);
  client.SetConfig();
  test::WriteBytes(ClientConfig(), "first run");
  client.UnsetConfig();
  EXPECT_EQ(test::ReadBytes(ProfileConfig()), "first run");
  test::WriteBytes(ClientConfig(), "second run");
  client.UnsetConfig();
  EXPECT_EQ(test::ReadBytes(ProfileConfig()), "second run");
}

TEST_F(GameClientConfigTest, UnsetConfigWithoutAClientConfigurationLeavesTheCopy) {
  test::WriteBytes(ProfileConfig(), "profile 3");
  GameClient client(_profile);
  client.SetConfig();
  QFile::remove(ClientConfig());
  client.UnsetConfig();
  EXPECT_EQ(test::ReadBytes(ProfileConfig()), "profile 3");
  EXPECT_FALSE(QFile::exists(ClientConfig()));
}

// A start that failed before the swap (here at the backup) leaves the previous session's file in
// the client's place: it is not this profile's, and copying it back would overwrite the copy.
TEST_F(GameClientConfigTest, UnsetConfigBeforeTheSwapLeavesTheProfilesCopy) {
  test::WriteBytes(ClientConfig(), "left by the last profile");
  test::WriteBytes(ProfileConfig(), "profile 3");
  QDir(_folder.path()).mkpath("game/DravikOssel.cfg.bak");
  GameClient client(_profile, [](std::chrono::milliseconds) {});
  EXPECT_THROW(client.Start(), IOException);
  client.UnsetConfig();
  EXPECT_EQ(test::ReadBytes(ProfileConfig()), "profile 3");
  EXPECT_FALSE(QFile::exists(SessionRecord()));
}

// The session counts as unfinished from the swap until the copy-back; a copy-back that fails
// leaves the client's configuration and the mark for the next start to recover.
TEST_F(GameClientConfigTest, TheSessionIsMarkedFromTheSwapUntilTheCopyBack) {
  test::WriteBytes(ProfileConfig(), "profile 3");
  GameClient client(_profile);
  client.SetConfig();
  EXPECT_TRUE(QFile::exists(SessionRecord()));

  test::WriteBytes(ClientConfig(), "changed while playing");
  QFile::remove(ProfileConfig());
  QDir(_folder.path()).mkpath("profiles/3.cfg");
  EXPECT_THROW(client.UnsetConfig(), IOException);
  EXPECT_EQ(test::ReadBytes(ClientConfig()), "changed while playing");
  EXPECT_TRUE(QFile::exists(SessionRecord()));

  QDir(_folder.path()).rmdir("profiles/3.cfg");
  client.UnsetConfig();
  EXPECT_EQ(test::ReadBytes(ProfileConfig()), "changed while playing");
  EXPECT_FALSE(QFile::exists(SessionRecord()));
}

// The copy into a missing game folder fails: the start ends there, with the file error, and the
// client never runs.
TEST_F(GameClientConfigTest, AFailedCopyEndsTheStartBeforeTheClientRuns) {
  QDir(_folder.filePath("game")).removeRecursively();
  test::WriteBytes(ProfileConfig(), "profile 3");
  // Would leave a file behind if the client were started.
  test::WriteScript(_folder.filePath("DravikOssel.exe"), "touch ran\n");
  // Counts the calls of the injected wait; none means that the start failed before it began to
  // wait for the window.
  int waits = 0;
  GameClient client(_profile, [&](std::chrono::milliseconds) { ++waits; });
  EXPECT_THROW(client.Start(), IOException);
  EXPECT_EQ(waits, 0);
  EXPECT_FALSE(QFile::exists(_folder.filePath("ran")));
  EXPECT_EQ(client.Window(), nullptr);
}
