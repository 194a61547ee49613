#include <gtest/gtest.h>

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

}  // namespace

namespace {

struct NameCase {
  const char* fileName;
  const char* searchedName;
  bool found;
};

}  // namespace

// Probes are not named like the client: the client checks, which may run at the same time, must
// not find them.
class FindProcessesByNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(FindProcessesByNameTest, MatchesTheExecutablesNameWithoutExtensionAndCase) {
  const NameCase& c = GetParam();
  QTemporaryDir folder;
  const QString program = folder.filePath(QString::fromUtf8(c.fileName));
  test::CopyExecutable(QStringLiteral("/bin/sleep"), program);
  const test::TestProcess process(program, {QStringLiteral("60")});
  EXPECT_EQ(Contains(FindProcessesByName(QString::fromUtf8(c.searchedName)), process.Id()),
            c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindProcessesByNameTest,
    testing::Values(NameCase{"QuorvaneProbe.exe", "QuorvaneProbe", true},
                    NameCase{"QUORVANEPROBE.EXE", "QuorvaneProbe", true},
                    NameCase{"quorvaneprobe", "QuorvaneProbe", true},
                    NameCase{"QuorvaneProbe.exe.old", "QuorvaneProbe", false},
                    NameCase{"QuorvaneProbeX.exe", "QuorvaneProbe", false},
                    // Longer than the 15 bytes that the kernel keeps as a process's command.
                    NameCase{"QuorvaneLauncherClient.exe", "QuorvaneLauncherClient", true},
                    NameCase{"QuorvaneLauncherClient.exe", "QuorvaneLaunche", false}));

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
