#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <future>
#include <thread>

#include "platform/ChildProcess.h"
#include "platform/Exception.h"
#include "support/Files.h"
#include "support/Processes.h"

using platform::ChildProcess;

namespace {

// Records the threads that reported an end.
struct ExitRecorder {
  std::promise<std::thread::id> firstExit;
  std::atomic<int> exits{0};

  ChildProcess::ExitHandler Handler() {
    return [this] {
      if (exits.fetch_add(1) == 0) firstExit.set_value(std::this_thread::get_id());
    };
  }
};

// Blocks one signal and ignores another on this thread while it lives, as a launcher may.
class UnusualSignalState {
 public:
  UnusualSignalState() {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &blocked, &_previousMask);
    _previousUsr2 = signal(SIGUSR2, SIG_IGN);
  }
  ~UnusualSignalState() {
    signal(SIGUSR2, _previousUsr2);
    pthread_sigmask(SIG_SETMASK, &_previousMask, nullptr);
  }

 private:
  sigset_t _previousMask;
  sighandler_t _previousUsr2;
};

}  // namespace

TEST(ChildProcessTest, RunsInItsFolderWithoutArgumentsAndReportsItsEndOnceOnAWorker) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("work"));
  const QString work = dir.filePath("work");
  // The report names the folder, the argument count, an inherited variable, the signal state
  // (read by the shell itself: a forked helper could catch it mid-fork, with signals blocked)
  // and whether the program leads a session of its own.
  test::WriteScript(
      dir.filePath("program"),
      "{ pwd; echo $#; echo \"$QUORVANE_TEST_MARK\";"
      "  while read -r line; do case $line in SigBlk:*|SigIgn:*) echo \"$line\";; esac;"
      "  done < /proc/$$/status;"
      "  [ \"$(cut -d' ' -f6 /proc/$$/stat)\" = $$ ] && echo session;"
      "} > report.part && mv report.part report\n");
  qputenv("QUORVANE_TEST_MARK", "inherited");
  ExitRecorder recorder;
  {
    ChildProcess child(dir.filePath("program"), work, recorder.Handler());
    EXPECT_FALSE(child.Id());
    {
      const UnusualSignalState launcherSignals;
      ASSERT_TRUE(child.Start());
    }
    EXPECT_TRUE(child.Id());
    auto exited = recorder.firstExit.get_future();
    ASSERT_EQ(exited.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_NE(exited.get(), std::this_thread::get_id());
    EXPECT_FALSE(test::IsRunning(*child.Id()));
  }
  qunsetenv("QUORVANE_TEST_MARK");
  EXPECT_EQ(recorder.exits, 1);
  const QList<QByteArray> report = test::ReadBytes(QDir(work).filePath("report")).split('\n');
  ASSERT_EQ(report.size(), 7);
  EXPECT_EQ(report[0], work.toUtf8());
  EXPECT_EQ(report[1], "0");
  EXPECT_EQ(report[2], "inherited");
  EXPECT_EQ(report[3], "SigBlk:\t0000000000000000");
  // glibc's spawn leaves its own two internal signals (32 and 33) ignored, out of every
  // program's reach; no signal that a program can use may be.
  ASSERT_TRUE(report[4].startsWith("SigIgn:\t"));
  const quint64 glibcInternal = (quint64{1} << 31) | (quint64{1} << 32);
  EXPECT_EQ(report[4].mid(8).toULongLong(nullptr, 16) & ~glibcInternal, 0u) << report[4].data();
  EXPECT_EQ(report[5], "session");
}

TEST(ChildProcessTest, AProgramThatCannotRunFailsWithTheSystemsError) {
  QTemporaryDir dir;
  test::WriteBytes(dir.filePath("not-executable"), "#!/bin/sh\n");
  ChildProcess missing(dir.filePath("missing"), dir.path(), {});
  ChildProcess notExecutable(dir.filePath("not-executable"), dir.path(), {});
  ChildProcess folder(dir.path(), dir.path(), {});
  EXPECT_THROW(missing.Start(), FileNotFoundException);
  EXPECT_THROW(notExecutable.Start(), UnauthorizedAccessException);
  EXPECT_THROW(folder.Start(), UnauthorizedAccessException);
  EXPECT_FALSE(missing.Id());
}

TEST(ChildProcessTest, StartsOnceOnly) {
  QTemporaryDir dir;
  test::WriteScript(dir.filePath("program"), "echo started >> starts\n");
  ExitRecorder recorder;
  {
    ChildProcess child(dir.filePath("program"), dir.path(), recorder.Handler());
    ASSERT_TRUE(child.Start());
    EXPECT_FALSE(child.Start());
    ASSERT_EQ(recorder.firstExit.get_future().wait_for(std::chrono::seconds(30)),
              std::future_status::ready);
  }
  EXPECT_EQ(recorder.exits, 1);
  EXPECT_EQ(test::ReadBytes(dir.filePath("starts")), "started\n");
}

TEST(ChildProcessTest, GoesOnRunningWhenItsObjectIsGone) {
  QTemporaryDir dir;
  test::WriteScript(dir.filePath("program"), "exec sleep 60\n");
  qint64 id = 0;
  {
    ChildProcess child(dir.filePath("program"), dir.path(), {});
    child.Start();
    id = *child.Id();
  }
  EXPECT_TRUE(test::IsRunning(id));
  ::kill(static_cast<pid_t>(id), SIGKILL);
  ::waitpid(static_cast<pid_t>(id), nullptr, 0);
}

// The launcher may end while its client runs: the client must not end with it.
TEST(ChildProcessTest, OutlivesTheProcessThatStartedIt) {
  QTemporaryDir dir;
  test::WriteScript(dir.filePath("program"), "exec sleep 60\n");
  const test::OrphanedChild child(dir.filePath("program"), dir.path());
  EXPECT_TRUE(child.StarterEnded());
  EXPECT_TRUE(test::IsRunning(child.Id()));
}
