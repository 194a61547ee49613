/*
 * Plays a launcher start after a game session that was never closed, and checks where the changes
 * left in the client's configuration end up. The fixture builds that state with a real
 * ProfileManager and GameClient in a temporary folder; the tests then alter it and pass the
 * manager's profiles to UnfinishedSession::Recover. Expected outcomes include a copy back into the
 * owning profile, a file kept beside the client's configuration with a line to log, and an
 * exception that leaves the mark for another try.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "clients/GameClient.h"
#include "clients/UnfinishedSession.h"
#include "platform/Exception.h"
#include "platform/ExecutablePath.h"
#include "profiles/ProfileManager.h"
#include "support/Files.h"

namespace {

const QByteArray Session = "changed in a session that never copied back";

// A launcher folder whose profile Main started a session that its launcher never ended: the mark
// is there and the client's configuration holds the session's changes.
class UnfinishedSessionTest : public testing::Test {
 protected:
  // SetConfig puts Main's copy in the client's place and leaves the session mark, so the session's
  // text must be written after it or it would be overwritten. No UnsetConfig follows, which keeps
  // the session unfinished.
  UnfinishedSessionTest()
      : _launcher(_folder.filePath("QuorvaneLauncher")), _profiles(_folder.path()) {
    QDir(_folder.path()).mkpath("game");
    _profiles.CreateProfilesDirectory();
    _main = _profiles.AddProfile("Main");
    test::WriteBytes(MainCopy(), "Main before the session");
    GameClient(_main).SetConfig();
    test::WriteBytes(ClientConfig(), Session);
  }

  QString ClientConfig() const { return GameClient::ConfigFullPath(); }
  QString MainCopy() const { return _folder.filePath(_main->CfgPath()); }
  // Gives bare file names without the folder; the wildcard covers whatever suffix the recovery
  // picks.
  QStringList KeptAside() const {
    return QDir(_folder.filePath("game")).entryList({"DravikOssel.cfg.unsaved-*"}, QDir::Files);
  }

  // The order of these members matters: the folder must exist before the launcher path and the
  // manager are built on it, and it is destroyed after them.
  QTemporaryDir _folder;
  platform::ExecutablePathOverride _launcher;
  ProfileManager _profiles;
  std::shared_ptr<Profile> _main;
};

TEST_F(UnfinishedSessionTest, TheSessionGoesBackIntoItsProfile) {
  // An empty result means there is nothing to log. The changes are copied, not moved, so the
  // client's own file still holds them afterwards.
  EXPECT_EQ(UnfinishedSession::Recover(_profiles.Profiles), std::nullopt);
  EXPECT_EQ(test::ReadBytes(MainCopy()), Session);
  EXPECT_EQ(test::ReadBytes(ClientConfig()), Session);
  EXPECT_FALSE(QFile::exists(UnfinishedSession::RecordFullPath()));
  EXPECT_TRUE(KeptAside().isEmpty());
}

TEST_F(UnfinishedSessionTest, AFinishedSessionLeavesNothingToRecover) {
  // This SetConfig replaces the fixture's session text with Main's copy, and UnsetConfig saves the
  // new text and clears the mark. If Recover acted without a mark, the later write to the client's
  // file would show up in Main's copy.
  GameClient client(_main);
  client.SetConfig();
  test::WriteBytes(ClientConfig(), "changed in a session that ended in order");
  client.UnsetConfig();
  test::WriteBytes(ClientConfig(), "changed after the launcher ended");
  EXPECT_EQ(UnfinishedSession::Recover(_profiles.Profiles), std::nullopt);
  EXPECT_EQ(test::ReadBytes(MainCopy()), "changed in a session that ended in order");
}

// Whatever became of the session's profile, its configuration is kept beside the client's.
struct GoneOwnerCase {
  const char* name;
  // Runs before the recovery. The fixture's own pointer keeps the Main object alive even after the
  // manager has removed it.
  std::function<void(ProfileManager&, const std::shared_ptr<Profile>& main)> change;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the object's
// raw bytes.
void PrintTo(const GoneOwnerCase& c, std::ostream* out) { *out << c.name; }

class GoneOwnerTest : public UnfinishedSessionTest,
                      public testing::WithParamInterface<GoneOwnerCase> {};

TEST_P(GoneOwnerTest, TheSessionIsKeptBesideTheClientsConfigurationAndLogged) {
  GetParam().change(_profiles, _main);
  const std::optional<QString> logLine = UnfinishedSession::Recover(_profiles.Profiles);
  const QStringList kept = KeptAside();
  // Fatal because front() must not be called on an empty list; logLine is checked the same way
  // before it is dereferenced.
  ASSERT_EQ(kept.size(), 1);
  const QString keptPath = _folder.filePath("game/" + kept.front());
  EXPECT_EQ(test::ReadBytes(keptPath), Session);
  ASSERT_TRUE(logLine);
  EXPECT_TRUE(logLine->contains(keptPath)) << logLine->toStdString();
  EXPECT_FALSE(QFile::exists(UnfinishedSession::RecordFullPath()));
  // No profile's copy takes the session's changes.
  for (const auto& profile : _profiles.Profiles) {
    const QString copy = _folder.filePath(profile->CfgPath());
    // A profile without a copy passes, since a missing file cannot have taken the changes.
    EXPECT_TRUE(!QFile::exists(copy) || test::ReadBytes(copy) != Session)
        << profile->CfgPath().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoneOwnerTest,
    testing::Values(
        GoneOwnerCase{"Removed",
                      [](ProfileManager& profiles, const std::shared_ptr<Profile>& main) {
                        profiles.RemoveProfile(main);
                      }},
        // The new profile gets the removed one's number, but it is another profile.
        GoneOwnerCase{"RemovedAndItsNumberGivenToANewOne",
                      [](ProfileManager& profiles, const std::shared_ptr<Profile>& main) {
                        const DateTime created = main->CreatedAt();
                        profiles.RemoveProfile(main);
                        const auto other = profiles.AddProfile("Other");
                        ASSERT_EQ(other->CfgId(), 0);
                        // One tick past Main's time makes the creation times differ even if both
                        // profiles were made within one clock step; with equal times, the shared
                        // number 0 could make Other look like Main.
                        other->SetCreatedAt(DateTime(created.Ticks() + 1, created.Kind()));
                      }},
        GoneOwnerCase{"MarkUnreadable",
                      [](ProfileManager&, const std::shared_ptr<Profile>&) {
                        // Main still exists in this case, but without a readable mark nothing ties
                        // the session to it.
                        test::WriteBytes(UnfinishedSession::RecordFullPath(), "\xff\xfe garbage");
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnfinishedSessionTest, WithoutAClientConfigurationOnlyTheMarkGoes) {
  QFile::remove(ClientConfig());
  EXPECT_EQ(UnfinishedSession::Recover(_profiles.Profiles), std::nullopt);
  EXPECT_EQ(test::ReadBytes(MainCopy()), "Main before the session");
  EXPECT_FALSE(QFile::exists(UnfinishedSession::RecordFullPath()));
}

// A recovery that cannot save the session keeps everything as it was, for the next try.
TEST_F(UnfinishedSessionTest, AFailedRecoveryKeepsTheMarkAndTheFiles) {
  QFile::remove(MainCopy());
  // A folder under the copy's name makes writing a file there fail.
  QDir(_folder.path()).mkpath(_main->CfgPath());
  EXPECT_THROW(UnfinishedSession::Recover(_profiles.Profiles), IOException);
  EXPECT_TRUE(QFile::exists(UnfinishedSession::RecordFullPath()));
  EXPECT_EQ(test::ReadBytes(ClientConfig()), Session);

  // With the folder gone, the second try succeeds from the same mark and client file, so the
  // failed one used up neither.
  QDir(_folder.path()).rmdir(_main->CfgPath());
  UnfinishedSession::Recover(_profiles.Profiles);
  EXPECT_EQ(test::ReadBytes(MainCopy()), Session);
}

}  // namespace
