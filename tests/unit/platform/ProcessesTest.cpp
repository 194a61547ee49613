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

// What a process shows in /proc, laid out in a folder: its exe link (absent where it is hidden,
// for a process of another user), command line and command.
struct FakeProcess {
  const char* id;
  const char* exe;
  QByteArray cmdline;
  const char* comm;
};

struct FakeProcCase {
  const char* name;
  FakeProcess process;
  bool found;
};

void PrintTo(const FakeProcCase& c, std::ostream* out) { *out << c.name; }

void AddProcess(const QTemporaryDir& proc, const FakeProcess& process) {
  const QString entry = proc.filePath(QString::fromLatin1(process.id));
  QDir().mkpath(entry);
  if (process.exe) QFile::link(QString::fromUtf8(process.exe), entry + QStringLiteral("/exe"));
  test::WriteBytes(entry + QStringLiteral("/cmdline"), process.cmdline);
  if (process.comm)
    test::WriteBytes(entry + QStringLiteral("/comm"), QByteArray(process.comm) + '\n');
}

class FindProcessesByNameInTest : public testing::TestWithParam<FakeProcCase> {};

TEST_P(FindProcessesByNameInTest, NamesAProcessByEveryNameItGoesBy) {
  QTemporaryDir proc;
  AddProcess(proc, GetParam().process);
  EXPECT_EQ(platform::FindProcessesByNameIn(proc.path(), QStringLiteral("DravikOssel")).size(),
            GetParam().found ? 1u : 0u);
}

#define ARGS(text) QByteArray(text, sizeof(text) - 1)

INSTANTIATE_TEST_SUITE_P(
    Cases, FindProcessesByNameInTest,
    testing::Values(
        FakeProcCase{
            "ByExe", {"120", "/games/quorvane/DravikOssel.exe", ARGS("other\0"), "other"}, true},
        // A normal user may not read where another user's process runs from.
        FakeProcCase{"HiddenExeByCommandLine",
                     {"9", nullptr, ARGS("/elsewhere/dravikossel.exe\0--flag\0"), "x"},
                     true},
        // A name without an extension, as the launcher's own: " (deleted)" cannot pass for one.
        FakeProcCase{"ReplacedWhileRunning",
                     {"10", "/games/DravikOssel (deleted)", ARGS("client\0"), "client"},
                     true},
        // Wine's loader is the exe of every Windows program; argv[0] names the program.
        FakeProcCase{"UnderWineByWindowsPath",
                     {"11", "/usr/lib/wine/wine64", ARGS("C:\\Games\\DravikOssel.exe\0"), "wine64"},
                     true},
        FakeProcCase{"UnderWineByDriveZ",
                     {"12", "/usr/lib/wine/wine64", ARGS("Z:\\srv\\q\\DRAVIKOSSEL.EXE\0"), "w"},
                     true},
        FakeProcCase{"UnderWineByRelativePath",
                     {"13", "/usr/lib/wine/wine64", ARGS("./DravikOssel.exe\0"), "wine64"},
                     true},
        FakeProcCase{"ByCommandAlone",
                     {"14", "/usr/lib/wine/wine64", ARGS("wine64\0"), "DravikOssel.exe"},
                     true},
        // Started through a symlink to a file of another name.
        FakeProcCase{"ThroughASymlink",
                     {"15", "/opt/quorvane/client.bin", ARGS("/usr/bin/env\0"), "DravikOssel.exe"},
                     true},
        // The kernel cut the command to 15 bytes from this longer name.
        FakeProcCase{"CommandCutFromAnotherName",
                     {"16", "/games/DravikOssel.exe.old", ARGS("/games/DravikOssel.exe.old\0"),
                      "DravikOssel.exe"},
                     false},
        FakeProcCase{"OtherProgram", {"17", "/usr/bin/sleep", ARGS("sleep\0"), "sleep"}, false},
        FakeProcCase{"OtherWindowsProgram",
                     {"18", "/usr/lib/wine/wine64", ARGS("C:\\windows\\system32\\winedevice.exe\0"),
                      "winedevice.exe"},
                     false},
        // Kernel threads and ended processes have neither an exe link nor a command line.
        FakeProcCase{"KernelThreadOrEnded", {"19", nullptr, ARGS(""), "DravikOssel"}, false},
        FakeProcCase{
            "NotAProcess", {"self", "/games/DravikOssel.exe", ARGS(""), "DravikOssel.exe"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Programs started through a symlink, and a program whose file is replaced while it runs (a
// launcher updated in place), still go by their names.
TEST(FindProcessesByNameTest, FindsProgramsStartedThroughASymlinkOrReplacedWhileRunning) {
  QTemporaryDir folder;
  test::CopyExecutable(QStringLiteral("/bin/sleep"), folder.filePath("probe-binary"));
  ASSERT_TRUE(QFile::link(folder.filePath("probe-binary"), folder.filePath("QuorvaneProbe.exe")));
  const test::TestProcess linked(folder.filePath("QuorvaneProbe.exe"), {QStringLiteral("60")});
  test::CopyExecutable(QStringLiteral("/bin/sleep"), folder.filePath("QuorvaneProbe2"));
  const test::TestProcess replaced(folder.filePath("QuorvaneProbe2"), {QStringLiteral("60")});
  ASSERT_TRUE(test::WaitUntil([&] {
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(replaced.Id())) ==
           folder.filePath("QuorvaneProbe2");
  }));
  ASSERT_TRUE(QFile::remove(folder.filePath("QuorvaneProbe2")));
  test::CopyExecutable(QStringLiteral("/bin/sleep"), folder.filePath("QuorvaneProbe2"));

  EXPECT_TRUE(Contains(FindProcessesByName(QStringLiteral("QuorvaneProbe")), linked.Id()));
  EXPECT_TRUE(Contains(FindProcessesByName(QStringLiteral("QuorvaneProbe2")), replaced.Id()));
}

TEST(CurrentProcessNameTest, IsTheNameOfThisProgram) {
  EXPECT_EQ(platform::CurrentProcessName(), QStringLiteral("unit_tests"));
}
