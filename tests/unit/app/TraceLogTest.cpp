/*
 * Tests the trace log through real files in temporary folders, and the text that DescribeError
 * makes of an exception. The log tests compare whole file contents or captured standard error. The
 * description tests get their exceptions from Thrown or from a nested throw, and check the order
 * of the parts, since stack frames differ between builds.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "app/ErrorDescription.h"
#include "app/TraceLog.h"
#include "platform/Exception.h"
#include "support/Files.h"

namespace {

// Really throws the error, so that the exception_ptr holds it with its own type; the pointer keeps
// the exception alive after the handler ends.
std::exception_ptr Thrown(auto error) {
  try {
    throw error;
  } catch (...) {
    return std::current_exception();
  }
}

}  // namespace

TEST(TraceLogTest, EntriesAreAppendedInOrderAfterTheFileWasEmptied) {
  QTemporaryDir dir;
  const QString path = dir.filePath("quorvane-launcher.log");
  test::WriteBytes(path, "left over from the last run\n");
  TraceLog log(path);

  log.Clear();
  EXPECT_EQ(test::ReadBytes(path), "");
  log.WriteError(QStringLiteral("first"));
  // The non-ASCII letter shows the encoding: U+00E9 must arrive in the file as the two UTF-8 bytes
  // C3 A9.
  log.WriteError(QStringLiteral("zweite \u00e9"));
  EXPECT_EQ(test::ReadBytes(path),
            "QuorvaneLauncher Error: 0 : first\n"
            "QuorvaneLauncher Error: 0 : zweite \xc3\xa9\n");
}

TEST(TraceLogTest, ARelativeNameLandsInTheCurrentWorkingFolder) {
  QTemporaryDir dir;
  const QString previous = QDir::currentPath();
  // The working folder belongs to the whole process, so it is put back before the check, and the
  // file is then read by its full path.
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  TraceLog log;
  log.Clear();
  log.WriteError(QStringLiteral("entry"));
  QDir::setCurrent(previous);
  EXPECT_EQ(test::ReadBytes(dir.filePath("quorvane-launcher.log")),
            "QuorvaneLauncher Error: 0 : entry\n");
}

TEST(TraceLogTest, AFileThatCannotBeEmptiedThrowsAndAFailedWriteIsSilent) {
  QTemporaryDir dir;
  // The parent folder does not exist, so the file can be neither emptied nor created.
  TraceLog log(dir.filePath("missing-folder/quorvane-launcher.log"));
  EXPECT_THROW(log.Clear(), IOException);
  EXPECT_NO_THROW(log.WriteError(QStringLiteral("lost")));
}

// Something other than a regular file as the log: left as it is, a line on standard error, and
// no entry written anywhere.
struct OddLogCase {
  const char* name;
  // Puts the odd entry at the given path before the log is made.
  std::function<void(const QString& path)> arrange;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes, so it must stay in the namespace of OddLogCase.
void PrintTo(const OddLogCase& c, std::ostream* os) { *os << c.name; }

class OddLogTest : public testing::TestWithParam<OddLogCase> {};

TEST_P(OddLogTest, IsLeftAloneAndSaidOnStandardError) {
  QTemporaryDir dir;
  const QString path = dir.filePath("quorvane-launcher.log");
  GetParam().arrange(path);
  const QFileInfo before(path);
  TraceLog log(path);

  // The capture spans both calls, since the message may come from either one.
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(log.Clear());
  log.WriteError(QStringLiteral("lost"));
  const std::string said = testing::internal::GetCapturedStderr();

  EXPECT_NE(said.find("quorvane-launcher.log': not a regular file; nothing is logged."),
            std::string::npos)
      << said;
  // A log that replaced the link with a regular file would fail here.
  EXPECT_EQ(QFileInfo(path).isSymLink(), before.isSymLink());
  // Only the LinkToAFile case makes a target file; its notes must be neither emptied nor added to.
  if (QFile::exists(path + ".target")) {
    EXPECT_EQ(test::ReadBytes(path + ".target"), "someone's notes\n");
  }
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, OddLogTest,
    testing::Values(OddLogCase{"Fifo", [](const QString& path) { test::MakeFifo(path); }},
                    OddLogCase{"LinkToAFile",
                               [](const QString& path) {
                                 test::WriteBytes(path + ".target", "someone's notes\n");
                                 QFile::link(path + ".target", path);
                               }},
                    OddLogCase{"Device",
                               [](const QString& path) {
                                 // The path is a link here as well, this time to a character
                                 // device.
                                 QFile::link(QStringLiteral("/dev/null"), path);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ErrorDescriptionTest, NamesTypeMessageAndStackOfOurErrors) {
  const QString text =
      DescribeError(Thrown(UnauthorizedAccessException(QStringLiteral("no right"))));
  EXPECT_TRUE(text.startsWith(QStringLiteral("UnauthorizedAccessException: no right\n   ")))
      << text.toStdString();
  // The recorded stack names the frames below the throw.
  EXPECT_GT(text.count(QLatin1Char('\n')), 1) << text.toStdString();
}

TEST(ErrorDescriptionTest, NestsInnerErrorsBeforeTheOuterStack) {
  const auto inner = Thrown(FileNotFoundException(QStringLiteral("profiles.xml missing")));
  const QString text = DescribeError(Thrown(ApplicationException(QStringLiteral("load"), inner)));
  // The outer part "ApplicationException: load" is 26 characters long, so innerAt should be 26. A
  // missing text gives -1, which the comparisons below reject.
  const qsizetype innerAt =
      text.indexOf(QStringLiteral(" ---> FileNotFoundException: profiles.xml missing"));
  const qsizetype endAt =
      text.indexOf(QStringLiteral("   --- End of inner exception stack trace ---"));
  EXPECT_TRUE(text.startsWith(QStringLiteral("ApplicationException: load ---> ")))
      << text.toStdString();
  EXPECT_GT(innerAt, 0);
  EXPECT_GT(endAt, innerAt);
  // A line break after the end marker means that more text follows it: the outer error's own
  // stack.
  EXPECT_LT(endAt, text.lastIndexOf(QLatin1Char('\n')));
}

TEST(ErrorDescriptionTest, DescribesStandardAndUnknownErrors) {
  EXPECT_EQ(DescribeError(Thrown(std::runtime_error("bad state"))),
            QStringLiteral("std::runtime_error: bad state"));
  EXPECT_EQ(DescribeError(Thrown(42)), QStringLiteral("An error of an unknown type was thrown."));

  std::exception_ptr nested;
  try {
    try {
      throw std::out_of_range("row 7");
    } catch (...) {
      // This must run inside the handler, because throw_with_nested takes the exception being
      // handled, here the out_of_range, as the inner one.
      std::throw_with_nested(std::runtime_error("select"));
    }
  } catch (...) {
    nested = std::current_exception();
  }
  EXPECT_TRUE(DescribeError(nested).contains(QStringLiteral(" ---> std::out_of_range: row 7")));
}
