#include "overlay/Settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/Exception.h"
#include "support/ChildProcess.h"
#include "support/Files.h"

namespace {

class SettingsTest : public testing::Test {
 protected:
  QTemporaryDir dir;
  // Initialised from dir, so it must stay declared after it.
  QString path = dir.filePath(QStringLiteral("QuorvaneLauncher.conf"));
};

}  // namespace

TEST_F(SettingsTest, TimerInputIsZeroUntilACountdownHasBeenStarted) {
  EXPECT_EQ(Settings(path).TimerInput(), QStringLiteral("00:00:00"));
}

TEST_F(SettingsTest, ASavedTimerInputIsReadBackByTheNextRun) {
  {
    Settings settings(path);
    settings.SetTimerInput(QStringLiteral("00:05:00"));
    EXPECT_EQ(settings.TimerInput(), QStringLiteral("00:05:00"));
    settings.Save();
  }
  EXPECT_EQ(Settings(path).TimerInput(), QStringLiteral("00:05:00"));
}

TEST_F(SettingsTest, AnUnsavedTimerInputIsNotKept) {
  Settings(path).SetTimerInput(QStringLiteral("00:05:00"));
  EXPECT_EQ(Settings(path).TimerInput(), QStringLiteral("00:00:00"));
}

TEST_F(SettingsTest, AnUnreadableStoreReadsAsTheDefault) {
  test::WriteBytes(path, "\xff\xfe[[[ not = an ini\n\0garbage");
  EXPECT_EQ(Settings(path).TimerInput(), QStringLiteral("00:00:00"));
}

TEST_F(SettingsTest, AStoreThatCannotBeWrittenFailsTheSave) {
  Settings settings(dir.filePath(QStringLiteral("missing-folder/file-in-the-way/x.conf")));
  // A plain file takes the place of a parent folder, so the path can't be created whatever the
  // user's permissions, even for root.
  test::WriteBytes(dir.filePath(QStringLiteral("missing-folder")), "a file, not a folder");
  settings.SetTimerInput(QStringLiteral("00:00:10"));
  EXPECT_THROW(settings.Save(), IOException);
}

// Something other than a file as the store is never opened: a FIFO would hold the reading thread
// until a writer came.
class OddStoreTest : public SettingsTest, public testing::WithParamInterface<const char*> {};

TEST_P(OddStoreTest, ReadsAsTheDefaultAndFailsTheSaveWithoutWaiting) {
  if (GetParam() == std::string("Fifo"))
    test::MakeFifo(path);
  else
    QDir().mkpath(path);
  Settings settings(path);
  EXPECT_EQ(settings.TimerInput(), QStringLiteral("00:00:00"));
  settings.SetTimerInput(QStringLiteral("00:00:10"));
  EXPECT_THROW(settings.Save(), IOException);
  EXPECT_FALSE(QFileInfo(path).isFile()) << "the store was replaced";
}

INSTANTIATE_TEST_SUITE_P(Cases, OddStoreTest, testing::Values("Fifo", "Folder"),
                         [](const auto& info) { return std::string(info.param); });

TEST(DefaultSettingsTest, LiveInTheUsersConfigurationFolder) {
  QTemporaryDir config;
  // The child gets a configuration folder of its own through the environment, keeping the user's
  // real settings untouched. It runs the lines after this block and saves; the parent then
  // inspects the file it left.
  if (!test::IsChildRun()) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    test::RunThisTestInChild({QStringLiteral("env")}, environment);
    const QString file = config.filePath(QStringLiteral("Quorvane/QuorvaneLauncher.conf"));
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(test::ReadBytes(file).contains("TimerInput=00:42:00"));
    return;
  }
  EXPECT_EQ(&Settings::Default(), &Settings::Default());
  EXPECT_EQ(Settings::Default().TimerInput(), QStringLiteral("00:00:00"));
  Settings::Default().SetTimerInput(QStringLiteral("00:42:00"));
  Settings::Default().Save();
}
