#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "support/Files.h"

using platform::Directory;
using platform::File;
using platform::JoinPath;

struct JoinCase {
  const char* folder;
  const char* relative;
  const char* joined;
};

class JoinPathTest : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinPathTest, JoinsWithOneSeparator) {
  const JoinCase& c = GetParam();
  EXPECT_EQ(JoinPath(QString::fromUtf8(c.folder), QString::fromUtf8(c.relative)),
            QString::fromUtf8(c.joined));
}

// A folder that already ends in a slash gets no second one, and an empty folder adds none, so the
// name stays relative. An absolute second part replaces the folder: "/games/q" with "/etc" gives
// "/etc".
INSTANTIATE_TEST_SUITE_P(Cases, JoinPathTest,
                         testing::Values(JoinCase{"/games/q", "profiles", "/games/q/profiles"},
                                         JoinCase{"/", "DravikOssel.exe", "/DravikOssel.exe"},
                                         JoinCase{"", "DravikOssel.exe", "DravikOssel.exe"},
                                         JoinCase{"/games/q/", "game", "/games/q/game"},
                                         JoinCase{"/games/q", "/etc", "/etc"}));

TEST(FileTest, CopyReplacesWholeAndRefusesAnExistingTargetWithoutOverwrite) {
  QTemporaryDir dir;
  const QString source = dir.filePath("a.cfg"), target = dir.filePath("b.cfg");
  test::WriteBytes(source, "new");
  // Longer than the source on purpose: overwriting in place without truncating would leave "new
  // content" instead of "new".
  test::WriteBytes(target, "old content");

  EXPECT_THROW(File::Copy(source, target, false), IOException);
  EXPECT_EQ(test::ReadBytes(target), "old content");
  File::Copy(source, target, true);
  EXPECT_EQ(test::ReadBytes(target), "new");
  // Overwriting is allowed here, so the error can only be about the missing source.
  EXPECT_THROW(File::Copy(dir.filePath("missing"), target, true), FileNotFoundException);
}

TEST(FileTest, AFolderInTheTargetsPlaceIsNamedAsTheReason) {
  QTemporaryDir dir;
  const QString target = dir.filePath("b.cfg");
  ASSERT_TRUE(QDir().mkdir(target));
  try {
    File::WriteAllBytes(target, "new");
    FAIL() << "the write went through";
  } catch (const IOException& error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("Is a directory")))
        << error.Message().toStdString();
  }
  EXPECT_TRUE(QFileInfo(target).isDir());
}

struct BoundedReadCase {
  const char* Name;
  qint64 FileSize;
  bool Read;
};

void PrintTo(const BoundedReadCase& c, std::ostream* os) { *os << c.Name; }

class BoundedReadTest : public testing::TestWithParam<BoundedReadCase> {};

constexpr qint64 Limit = 4096;

TEST_P(BoundedReadTest, ReadsAFileUpToTheLimitAndRefusesALargerOneWithoutReadingIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath("f");
  test::WriteBytes(path, "");
  ASSERT_TRUE(QFile(path).resize(GetParam().FileSize));  // sparse: no disk space taken
  if (GetParam().Read) {
    EXPECT_EQ(File::ReadAllBytes(path, Limit).size(), GetParam().FileSize);
    return;
  }
  try {
    File::ReadAllBytes(path, Limit);
    FAIL() << "the file was read";
  } catch (const IOException& error) {
    EXPECT_TRUE(error.Message().contains(u"holds more than 4096 bytes"_qs)) << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BoundedReadTest,
                         testing::Values(BoundedReadCase{"AtTheLimit", Limit, true},
                                         BoundedReadCase{"OneByteMore", Limit + 1, false},
                                         BoundedReadCase{"ThreeGigabytes", qint64(3) << 30, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(FileTest, ExistsIsTrueForFilesOnly) {
  QTemporaryDir dir;
  test::WriteBytes(dir.filePath("f"), "x");
  // Creates the missing parent d as well, which then serves as the folder that File::Exists must
  // reject.
  Directory::CreateDirectory(dir.filePath("d/e"));
  EXPECT_TRUE(File::Exists(dir.filePath("f")));
  EXPECT_FALSE(File::Exists(dir.filePath("d")));
  EXPECT_TRUE(Directory::Exists(dir.filePath("d/e")));
  EXPECT_FALSE(File::Exists(dir.filePath("none")));
}

TEST(FileTest, DeleteOfAMissingFileIsNoError) {
  QTemporaryDir dir;
  EXPECT_NO_THROW(File::Delete(dir.filePath("none")));
}

TEST(ExceptionTest, CarriesItsMessageOrTheDefaultText) {
  EXPECT_EQ(ApplicationException("boom").Message(), "boom");
  EXPECT_STREQ(IOException("disk").what(), "disk");
  EXPECT_EQ(FileNotFoundException().Message(),
            "Exception of type 'FileNotFoundException' was thrown.");
  // The exception is never thrown here, so the trace has to be there from construction.
  EXPECT_FALSE(ApplicationException("x").StackTrace().isEmpty());
}
