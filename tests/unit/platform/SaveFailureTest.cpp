// A save that fails halfway must leave the previous file whole and no temporary file behind.
// Each case runs in a forked child, since the failures it arms (a file size limit, a private
// mount namespace) would otherwise hold for the whole test program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "support/Files.h"

namespace {

constexpr int SkipExitCode = 77;
const QByteArray Previous = "<ProfilesData>the previous list</ProfilesData>";
// Larger than Qt's write buffer, so that the write fails in the middle of the data.
const QByteArray Next(40'000, 'n');

// What a child reports: nothing when all went well, else the reason.
using ChildBody = std::function<std::string()>;

struct ChildResult {
  int exitCode;
  std::string report;
};

ChildResult RunInChild(const ChildBody& body) {
  int channel[2];
  if (::pipe(channel) != 0) return {-1, "pipe failed"};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    std::string report;
    int code = 0;
    try {
      report = body();
      code = report.empty() ? 0 : 1;
    } catch (const std::exception& error) {
      report = std::string("unexpected error: ") + error.what();
      code = 1;
    }
    if (report.rfind("skip: ", 0) == 0) code = SkipExitCode;
    [[maybe_unused]] const auto written = ::write(channel[1], report.data(), report.size());
    ::_exit(code);
  }
  ::close(channel[1]);
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, std::size_t(n));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), report};
}

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool WriteFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
  ::close(fd);
  return ok;
}

// Makes this process root of a user namespace of its own with a private mount namespace, as
// `unshare -rm` does, and mounts a 64 KiB tmpfs on the folder.
std::string MountSmallFileSystem(const QString& folder) {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return "skip: " + Errno("unshare");
  if (!WriteFile("/proc/self/setgroups", "deny") ||
      !WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
    return "skip: " + Errno("user namespace mapping");
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return "skip: " + Errno("private mounts");
  if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0)
    return "skip: " + Errno("mount tmpfs");
  return {};
}

// Fills the file system, then frees the given number of bytes again.
std::string FillLeaving(const QString& folder, off_t freeBytes) {
  const QByteArray filler = QFile::encodeName(folder + u"/filler"_qs);
  const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return Errno("open filler");
  const std::string block(4096, 'f');
  off_t size = 0;
  for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;) size += n;
  const bool full = errno == ENOSPC;
  const bool freed = ::ftruncate(fd, size > freeBytes ? size - freeBytes : 0) == 0;
  ::close(fd);
  if (!full) return Errno("filling did not end with a full disk");
  return freed ? std::string() : Errno("ftruncate");
}

// The write the failure hits must throw, keep the previous bytes and leave no other file.
std::string SaveFailsKeepingThePreviousFile(const QString& folder,
                                            const std::function<std::string()>& armFailure) {
  const QString path = folder + u"/profiles.xml"_qs;
  platform::File::WriteAllBytes(path, Previous);
  if (std::string armed = armFailure(); !armed.empty()) return armed;
  try {
    platform::File::WriteAllBytes(path, Next);
    return "the save reported success";
  } catch (const IOException&) {
  }
  if (test::ReadBytes(path) != Previous) return "the previous file changed";
  QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  left.removeAll(u"profiles.xml"_qs);
  left.removeAll(u"filler"_qs);
  return left.isEmpty() ? std::string() : "left behind: " + left.join(u' ').toStdString();
}

struct FailureCase {
  const char* label;
  // Prepares the child before the first write; may report a skip.
  std::function<std::string(const QString& folder)> prepare;
  // Arms the failure after the previous file is written.
  std::function<std::string(const QString& folder)> arm;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

FailureCase FileSizeLimit(const char* label, rlim_t bytes) {
  return {label, [](const QString&) { return std::string(); },
          [bytes](const QString&) {
            // Past the limit a write fails with EFBIG instead of raising SIGXFSZ.
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{bytes, bytes};
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? std::string() : Errno("setrlimit");
          }};
}

FailureCase FullFileSystem(const char* label, off_t freeBytes) {
  return {label, MountSmallFileSystem,
          [freeBytes](const QString& folder) { return FillLeaving(folder, freeBytes); }};
}

class SaveFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(SaveFailureTest, LeavesThePreviousFileWholeAndNoTemporaryFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const FailureCase& c = GetParam();
  const ChildResult result = RunInChild([&] {
    if (std::string prepared = c.prepare(dir.path()); !prepared.empty()) return prepared;
    return SaveFailsKeepingThePreviousFile(dir.path(), [&] { return c.arm(dir.path()); });
  });
  if (result.exitCode == SkipExitCode) GTEST_SKIP() << result.report;
  EXPECT_EQ(result.exitCode, 0) << result.report;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFailureTest,
    testing::Values(FileSizeLimit("no byte can be written", 0),
                    FileSizeLimit("fails after one byte", 1),
                    FileSizeLimit("fails inside the first buffer", 4095),
                    FileSizeLimit("fails after a whole buffer", 16384),
                    FileSizeLimit("fails at the last byte", rlim_t(Next.size()) - 1),
                    FullFileSystem("a full file system", 0),
                    FullFileSystem("a file system with two free pages", 8192)));

}  // namespace
