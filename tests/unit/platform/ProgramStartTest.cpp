/*
 * Checks how a file is recognised as a Windows program, which Wine is picked to run it, and how
 * the two combine when a child process starts. Recognition is tried on small byte images built
 * here, on real executables and on paths that are no regular file. The Wine tests put fake scripts
 * in a temporary folder and steer the search through PATH and WINE, so their scoped environments
 * must be alive when the search or the start happens. The last two tests go through ChildProcess,
 * one with a script that records its call and one with no Wine to be found.
 */
#include "platform/ProgramStart.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <future>

#include "platform/ChildProcess.h"
#include "platform/Exception.h"
#include "support/Files.h"
#include "support/Processes.h"
#include "support/ScopedEnvironment.h"

using platform::FindWine;
using platform::IsWindowsExecutable;

namespace {

// A PE signature after a DOS header whose offset field (0x3c) points at it.
QByteArray PeHeaders(quint32 peOffset = 0x40,
                     const QByteArray& signature = QByteArray("PE\0\0", 4)) {
  QByteArray bytes(0x40, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  // The offset is stored lowest byte first: 0x1000 puts 0x00 at 0x3c, 0x10 at 0x3d and zeros in
  // the two bytes after.
  for (int i = 0; i < 4; ++i) bytes[0x3c + i] = static_cast<char>(peOffset >> (8 * i));
  // Pads with zeros up to the signature, so an offset below 0x40 would cut the DOS header short.
  bytes.resize(peOffset, '\0');
  return bytes + signature;
}

struct ImageCase {
  const char* name;
  QByteArray bytes;
  bool windows;
};

// Makes a failing case print its label instead of its raw bytes.
void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.name; }

class IsWindowsExecutableTest : public testing::TestWithParam<ImageCase> {};

TEST_P(IsWindowsExecutableTest, NeedsTheDosAndThePeHeader) {
  QTemporaryDir dir;
  test::WriteBytes(dir.filePath("program"), GetParam().bytes);
  EXPECT_EQ(IsWindowsExecutable(dir.filePath("program")), GetParam().windows);
}

// "\x7f" stands apart from "ELF" because E is a hex digit and would be read as part of the escape.
// OffsetPastTheEnd keeps exactly 0x40 bytes, so its offset points at the end of the file, where no
// signature follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsWindowsExecutableTest,
    testing::Values(ImageCase{"Pe", PeHeaders(), true},
                    ImageCase{"PeFarIntoTheFile", PeHeaders(0x1000), true},
                    ImageCase{"Elf",
                              QByteArray("\x7f"
                                         "ELF\2\1\1",
                                         7) +
                                  QByteArray(120, '\0'),
                              false},
                    ImageCase{"Script", "#!/bin/sh\necho MZ PE\n", false},
                    ImageCase{"DosOnly", PeHeaders(0x40, "NE\0\0"), false},
                    ImageCase{"OffsetPastTheEnd", PeHeaders().left(0x40), false},
                    ImageCase{"CutInTheDosHeader", "MZ\x90", false}, ImageCase{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IsWindowsExecutableTest, TheCrossBuiltFixturesAreWindowsProgramsAndOtherFilesAreNot) {
  EXPECT_TRUE(IsWindowsExecutable(test::FixturePath("pe/product-1.0.exe")));
  EXPECT_TRUE(IsWindowsExecutable(test::FixturePath("pe/product-1.0-pe32.exe")));
  EXPECT_FALSE(IsWindowsExecutable(test::FixturePath("pe/not-pe.exe")));
  QTemporaryDir dir;
  // A folder and a missing path are answered with false, not with an exception.
  EXPECT_FALSE(IsWindowsExecutable(dir.path()));
  EXPECT_FALSE(IsWindowsExecutable(dir.filePath("missing")));
  // A FIFO is turned away at once, never waited on for a writer.
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
  // Runs on another thread so that this one can put a deadline on the answer.
  auto answer =
      std::async(std::launch::async, [&] { return IsWindowsExecutable(dir.filePath("fifo")); });
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_FALSE(answer.get());
}

// Fake Wine programs in folders of their own, found as the player's system would have them.
class FindWineTest : public testing::Test {
 protected:
  // Returns the full path, which the tests compare with what FindWine gives.
  QString FakeWine(const QString& folder, const QString& name) const {
    QDir(_dir.path()).mkpath(folder);
    const QString path = QDir(_dir.filePath(folder)).filePath(name);
    test::WriteScript(path, "exit 0\n");
    return path;
  }
  QString Folder(const QString& folder) const { return _dir.filePath(folder); }

  QTemporaryDir _dir;
};

TEST_F(FindWineTest, TakesWineThenWine64OnPath) {
  const QString wine = FakeWine("a", "wine");
  const QString wine64 = FakeWine("b", "wine64");
  // The folder of wine64 comes first on PATH, yet wine is expected: the order of names outweighs
  // the order of folders.
  const test::ScopedEnvironment onlyWine64(
      {{"PATH", Folder("b") + ':' + Folder("a")}, {"WINE", ""}});
  EXPECT_EQ(FindWine(), wine);
  // Sets PATH alone and relies on WINE still being empty from the scope above.
  const test::ScopedEnvironment noWine({{"PATH", Folder("b")}});
  EXPECT_EQ(FindWine(), wine64);
}

TEST_F(FindWineTest, AWineChosenThroughTheVariableIsTheOnlyOne) {
  FakeWine("a", "wine");
  const QString chosen = FakeWine("c", "wine-development");
  const test::ScopedEnvironment byPath({{"PATH", Folder("a")}, {"WINE", chosen}});
  EXPECT_EQ(FindWine(), chosen);
  const test::ScopedEnvironment byName(
      {{"PATH", Folder("a") + ':' + Folder("c")}, {"WINE", "wine-development"}});
  EXPECT_EQ(FindWine(), chosen);
  // PATH still leads to a working wine in folder a, so an empty answer shows that a missing choice
  // is not replaced by another.
  const test::ScopedEnvironment missing({{"WINE", Folder("c") + "/wine-staging"}});
  EXPECT_EQ(FindWine(), std::nullopt);
}

TEST_F(FindWineTest, WithoutWineOnPathDebiansLoaderIsTheLastChoice) {
  const test::ScopedEnvironment emptyPath({{"PATH", Folder("none")}, {"WINE", ""}});
  const QString debian = QStringLiteral("/usr/lib/wine/wine64");
  // The expected answer depends on the machine: the loader's path where it is installed and
  // executable, otherwise nothing.
  EXPECT_EQ(FindWine(), QFileInfo(debian).isExecutable() ? std::optional(debian) : std::nullopt);
}

TEST_F(FindWineTest, AWindowsProgramStartsAsWineAndItsFullPathInItsFolder) {
  // The fake Wine writes down how it was called, where, and one variable of the player's.
  const QString wine = Folder("wine");
  // The script writes to a relative path, so finding the file in the client's folder also proves
  // the working directory.
  test::WriteScript(wine,
                    "{ printf '%s\\n' \"$0\" \"$@\"; pwd; echo \"$WINEPREFIX\"; } > called\n");
  QDir(_dir.path()).mkpath("client");
  const QString client = QDir(Folder("client")).filePath("DravikOssel.exe");
  QFile::copy(test::FixturePath("pe/product-1.0.exe"), client);
  const test::ScopedEnvironment environment({{"WINE", wine}, {"WINEPREFIX", "/home/player/.wine"}});

  // Declared before the child, so that it outlives the callback that refers to it.
  std::promise<void> ended;
  platform::ChildProcess child(client, Folder("client"), [&] { ended.set_value(); });
  ASSERT_TRUE(child.Start());
  ASSERT_EQ(ended.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  // One line each for the program, its sole argument, the folder and the prefix; an extra argument
  // would add a line and fail the comparison.
  EXPECT_EQ(test::ReadBytes(QDir(Folder("client")).filePath("called")),
            (QStringList{wine, client, Folder("client"), "/home/player/.wine"}.join('\n') + '\n')
                .toUtf8());
}

TEST_F(FindWineTest, AWindowsProgramWithoutWineDoesNotStart) {
  const test::ScopedEnvironment environment({{"WINE", Folder("no-such-wine")}});
  platform::ChildProcess child(test::FixturePath("pe/product-1.0.exe"), _dir.path(), {});
  EXPECT_THROW(child.Start(), FileNotFoundException);
  EXPECT_FALSE(child.Id());
}

}  // namespace
