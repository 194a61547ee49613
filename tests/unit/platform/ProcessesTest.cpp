#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "platform/Processes.h"
#include "support/Files.h"
#include "support/Processes.h"

using platform::FindProcessesByName;

namespace {

bool Contains(const std::vector<qint64>& ids, qint64 id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A folder that others may enter, so that a process of another user can run a program from it.
class SharedFolder {
 public:
  SharedFolder() {
    QFile::setPermissions(_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);
  }
  QString FilePath(const QString& name) const { return _dir.filePath(name); }

 private:
  QTemporaryDir _dir;
};

}  // namespace

struct NameCase {
  const char* fileName;
  const char* searchedName;
  bool found;
};

class FindProcessesByNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(FindProcessesByNameTest, MatchesTheExecutablesNameWithoutExtensionAndCase) {
  const NameCase& c = GetParam();
  SharedFolder folder;
  const QString program = folder.FilePath(QString::fromUtf8(c.fileName));
  test::CopyExecutable(QStringLiteral("/bin/sleep"), program);
  const test::TestProcess process(program, {QStringLiteral("60")});
  EXPECT_EQ(Contains(FindProcessesByName(QString::fromUtf8(c.searchedName)), process.Id()),
            c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindProcessesByNameTest,
    testing::Values(NameCase{"DravikOssel.exe", "DravikOssel", true},
                    NameCase{"DRAVIKOSSEL.EXE", "DravikOssel", true},
                    NameCase{"dravikossel", "DravikOssel", true},
                    NameCase{"DravikOssel.exe.old", "DravikOssel", false},
                    NameCase{"DravikOsselX.exe", "DravikOssel", false},
                    // Longer than the 15 bytes that the kernel keeps as a process's command.
                    NameCase{"QuorvaneLauncherClient.exe", "QuorvaneLauncherClient", true},
                    NameCase{"QuorvaneLauncherClient.exe", "QuorvaneLaunche", false}));

TEST(FindProcessesByNameTest, FindsAProcessOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can start a process as the user nobody";
  SharedFolder folder;
  const QString program = folder.FilePath(QStringLiteral("DravikOssel.exe"));
  test::CopyExecutable(QStringLiteral("/bin/sleep"), program);
  // setpriv becomes the program, so the process ended by the test is the one searched for.
  const test::TestProcess process(
      QStringLiteral("setpriv"),
      {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--", program, "60"});
  ASSERT_TRUE(test::WaitUntil([&] {
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(process.Id())).symLinkTarget() == program;
  }));
  EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1").arg(process.Id())).ownerId(), 65534u);
  EXPECT_TRUE(Contains(FindProcessesByName(QStringLiteral("DravikOssel")), process.Id()));
}

// A normal user may not read where another user's process runs from; its command line names the
// program then. Kernel threads have neither.
TEST(FindProcessesByNameTest, FallsBackToTheCommandLineWhereTheExecutableIsHidden) {
  QTemporaryDir proc;
  const auto addProcess = [&](const char* id, const char* exe, const QByteArray& cmdline) {
    const QString entry = proc.filePath(QString::fromLatin1(id));
    QDir().mkpath(entry);
    if (exe) QFile::link(QString::fromLatin1(exe), entry + QStringLiteral("/exe"));
    test::WriteBytes(entry + QStringLiteral("/cmdline"), cmdline);
  };
  addProcess("120", "/games/quorvane/DravikOssel.exe", QByteArray("other\0", 6));
  addProcess("9", nullptr, QByteArray("/elsewhere/dravikossel.exe\0--flag\0", 34));
  addProcess("33", nullptr, QByteArray("DravikOssel\0", 12));
  addProcess("7", nullptr, QByteArray());
  addProcess("44", "/usr/bin/sleep", QByteArray("DravikOssel.exe\0", 16));
  addProcess("self", "/games/quorvane/DravikOssel.exe", QByteArray());

  EXPECT_EQ(platform::FindProcessesByNameIn(proc.path(), QStringLiteral("DravikOssel")),
            (std::vector<qint64>{9, 33, 120}));
}

TEST(CurrentProcessNameTest, IsTheNameOfThisProgram) {
  EXPECT_EQ(platform::CurrentProcessName(), QStringLiteral("unit_tests"));
}
