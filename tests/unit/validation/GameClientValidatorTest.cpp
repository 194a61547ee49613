#include "validation/GameClientValidator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>

#include "platform/Exception.h"
#include "platform/ExecutablePath.h"
#include "platform/Processes.h"
#include "support/Files.h"
#include "support/Processes.h"
#include "support/ScopedEnvironment.h"
#include "support/StandIns.h"
#include "validation/ValidationException.h"

namespace {

// A launcher standing in a temporary folder of its own.
class LauncherFolder {
 public:
  // Only the path is overridden; no launcher file is created in the folder.
  LauncherFolder() : _launcher(_folder.filePath("QuorvaneLauncher")) {}
  QString FilePath(const QString& name) const { return _folder.filePath(name); }

 private:
  // Declared before the override because the override's path is built from it. Destruction runs
  // the other way round, so the override is gone before the folder is removed.
  QTemporaryDir _folder;
  platform::ExecutablePathOverride _launcher;
};

// The message of the ValidationException that the check throws; empty when it passes.
QString FailureOf(const std::function<void()>& check) {
  // Other exception types are not caught here, so they reach the test framework and fail the test
  // instead of passing for a message.
  try {
    check();
  } catch (const ValidationException& error) {
    return error.Message();
  }
  return {};
}

// The stand-in client without a window and without a display, as a process that only has to be
// found.
const QMap<QString, QString> HeadlessStandIn{{"QT_QPA_PLATFORM", "offscreen"},
                                             {"STANDIN_NO_WINDOW", "1"}};

}  // namespace

namespace {

// What the test puts at the checked path before it runs the check.
enum class Entry { File, Missing, Folder };

struct ExistenceCase {
  const char* name;
  const char* fileName;
  void (*check)();
  Entry entry;
  // The expected message, or null when the check should pass. Holding the address means the string
  // is not read while the cases are built, so the order in which static objects are initialized
  // does not matter.
  const QString* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ExistenceCase; failures then show the name of the case.
void PrintTo(const ExistenceCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class ExistenceTest : public testing::TestWithParam<ExistenceCase> {};

TEST_P(ExistenceTest, PassesForAFileOnly) {
  const ExistenceCase& c = GetParam();
  LauncherFolder folder;
  const QString path = folder.FilePath(QString::fromLatin1(c.fileName));
  // Entry::Missing matches neither condition and leaves the folder empty.
  if (c.entry == Entry::File) test::WriteBytes(path, "program");
  if (c.entry == Entry::Folder) {
    ASSERT_TRUE(QDir().mkdir(path));
  }
  EXPECT_EQ(FailureOf(c.check), c.message ? *c.message : QString());
}

// The folder cases matter because a directory of the right name does exist; a check that asked
// only for existence would let it pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExistenceTest,
    testing::Values(ExistenceCase{"client file", "DravikOssel.exe",
                                  &GameClientValidator::ValidateClientExistence, Entry::File,
                                  nullptr},
                    ExistenceCase{"client missing", "DravikOssel.exe",
                                  &GameClientValidator::ValidateClientExistence, Entry::Missing,
                                  &GameClientValidator::ClientNotFoundMessage},
                    ExistenceCase{"client folder", "DravikOssel.exe",
                                  &GameClientValidator::ValidateClientExistence, Entry::Folder,
                                  &GameClientValidator::ClientNotFoundMessage},
                    ExistenceCase{"cam player file", "CamPlayer.exe",
                                  &GameClientValidator::ValidateCamPlayerExistence, Entry::File,
                                  nullptr},
                    ExistenceCase{"cam player missing", "CamPlayer.exe",
                                  &GameClientValidator::ValidateCamPlayerExistence, Entry::Missing,
                                  &GameClientValidator::CamPlayerNotFoundMessage},
                    ExistenceCase{"cam player folder", "CamPlayer.exe",
                                  &GameClientValidator::ValidateCamPlayerExistence, Entry::Folder,
                                  &GameClientValidator::CamPlayerNotFoundMessage}));

// The other tests compare with these same constants and would follow a changed wording unnoticed,
// so the text is spelled out here.
TEST(GameClientValidatorTest, MessagesAreTheOnesUsersRead) {
  EXPECT_EQ(GameClientValidator::ClientNotFoundMessage,
            "DravikOssel.exe not found. Extract Quorvane Launcher files directly into Quorvane "
            "client folder and try again.");
  EXPECT_EQ(GameClientValidator::CamPlayerNotFoundMessage,
            "CamPlayer.exe not found. Extract Quorvane Launcher files directly into Quorvane "
            "client folder and try again.");
  EXPECT_EQ(GameClientValidator::UnsupportedClientVersionMessage,
            "Unsupported Client version detected. This launcher supports Quorvane Client v1.0.");
  EXPECT_EQ(GameClientValidator::ClientRunningMessage,
            "DravikOssel.exe is already running. Please close Quorvane client and try again.");
}

namespace {

struct ClientVersionCase {
  const char* fixture;
  bool passes;
};

void PrintTo(const ClientVersionCase& c, std::ostream* os) { *os << c.fixture; }

}  // namespace

class VersionTest : public testing::TestWithParam<ClientVersionCase> {};

// Each fixture is copied under the client's file name, since the check takes no path and looks
// beside the overridden launcher.
TEST_P(VersionTest, PassesForVersionOneOrNone) {
  LauncherFolder folder;
  test::WriteBytes(folder.FilePath("DravikOssel.exe"),
                   test::ReadBytes(test::FixturePath(QStringLiteral("pe/") + GetParam().fixture)));
  EXPECT_EQ(FailureOf(&GameClientValidator::ValidateClientVersion),
            GetParam().passes ? QString() : GameClientValidator::UnsupportedClientVersionMessage);
}

// By the fixture names, 1.0 passes while 1.0.0 and 1.00 fail, so the version has to match as
// written and not by numeric value. An empty or absent version, and a file that is no PE program,
// are let through.
INSTANTIATE_TEST_SUITE_P(Fixtures, VersionTest,
                         testing::Values(ClientVersionCase{"product-1.0.exe", true},
                                         ClientVersionCase{"product-1.0-pe32.exe", true},
                                         ClientVersionCase{"product-1.0-other-case.exe", true},
                                         ClientVersionCase{"product-1.0.0.exe", false},
                                         ClientVersionCase{"product-1.00.exe", false},
                                         ClientVersionCase{"product-2.0.exe", false},
                                         ClientVersionCase{"product-2.0-pe32.exe", false},
                                         ClientVersionCase{"product-empty.exe", true},
                                         ClientVersionCase{"product-missing.exe", true},
                                         ClientVersionCase{"no-version-resource.exe", true},
                                         ClientVersionCase{"not-pe.exe", true}));

TEST(GameClientValidatorTest, TheStandInClientHasNoProductVersionAndPasses) {
  LauncherFolder folder;
  test::InstallStandIns(folder.FilePath(""));
  EXPECT_EQ(FailureOf(&GameClientValidator::ValidateClientVersion), QString());
}

// A missing client does not give the user's message here; that comes from ValidateClientExistence.
// FailureOf is not used, as the exception type itself is what is tested.
TEST(GameClientValidatorTest, TheVersionOfAMissingClientIsAFileError) {
  LauncherFolder folder;
  EXPECT_THROW(GameClientValidator::ValidateClientVersion(), FileNotFoundException);
}

// One test, so that no other test of this kind runs a client while it expects none. A client
// that something else on this machine runs (another checkout's tests, say) leaves the check
// nothing to pass, so that half is then left out.
TEST(GameClientValidatorTest, FailsForAClientOfAnyFolderOrUser) {
  LauncherFolder folder;
  test::InstallStandIns(folder.FilePath(""));
  // Taken before this test starts a client of its own, so a match can only come from elsewhere.
  const bool othersRun = !platform::FindProcessesByName(QStringLiteral("DravikOssel")).empty();
  const auto expectPassUnlessOthersRun = [&] {
    if (othersRun) return;
    EXPECT_EQ(FailureOf(&GameClientValidator::ValidateClientNotRunning), QString());
  };
  const auto expectFound = [](const test::TestProcess& client, const QString& program) {
    // Until the new process has executed the program, its exe link still names another one, and a
    // search by name could come too early. The failed assertion leaves only this lambda, not the
    // test.
    ASSERT_TRUE(test::WaitUntil([&] {
      return QFileInfo(QStringLiteral("/proc/%1/exe").arg(client.Id())).symLinkTarget() == program;
    }));
    const auto clients = platform::FindProcessesByName(QStringLiteral("DravikOssel"));
    // Looks for this very process id, because a client started by something else would also make
    // the list non-empty.
    EXPECT_NE(std::find(clients.begin(), clients.end(), client.Id()), clients.end());
    EXPECT_EQ(FailureOf(&GameClientValidator::ValidateClientNotRunning),
              GameClientValidator::ClientRunningMessage);
  };

  expectPassUnlessOthersRun();
  {
    // A folder other than the launcher's, which shows that the check does not depend on where the
    // client stands. It is declared before the client and so outlives it.
    QTemporaryDir elsewhere;
    const QString program = elsewhere.filePath("DravikOssel.exe");
    test::CopyExecutable(test::StandInClientPath(), program);
    const test::TestProcess client(program, {}, elsewhere.path(), HeadlessStandIn);
    expectFound(client, program);
  }
  // The client went out of scope with the block above, so the check should pass again.
  expectPassUnlessOthersRun();

  if (::geteuid() != 0) GTEST_SKIP() << "only root can run the client as the user nobody";
  {
    // A QTemporaryDir is open to its owner only, so the user nobody could not start a program
    // inside one.
    test::SharedTemporaryDir elsewhere;
    const QString program = elsewhere.filePath("DravikOssel.exe");
    test::CopyExecutable(test::StandInClientPath(), program);
    // setpriv becomes the client, so the process that the test ends is the client itself.
    const test::TestProcess client(
        QStringLiteral("setpriv"),
        {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--", program}, elsewhere.path(),
        HeadlessStandIn);
    expectFound(client, program);
    // The owner of a process's /proc entry is its effective user, so 65534, the id of nobody,
    // confirms that the switch of user took place.
    EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1").arg(client.Id())).ownerId(), 65534u);
  }
}

namespace {

// A Windows program needs Wine to start; a native one starts as it is. Wine is looked for where
// it is not: $WINE names a program that does not exist.
TEST(GameClientValidatorTest, AWindowsProgramCannotStartWithoutWine) {
  const LauncherFolder folder;
  QFile::copy(test::FixturePath("pe/product-1.0.exe"), folder.FilePath("DravikOssel.exe"));
  QFile::copy(test::StandInCamPlayerPath(), folder.FilePath("CamPlayer.exe"));
  {
    const test::ScopedEnvironment noWine({{"WINE", folder.FilePath("no-such-wine")}});
    EXPECT_EQ(FailureOf(GameClientValidator::ValidateClientCanStart),
              "DravikOssel.exe is a Windows program and Wine is needed to start it. Install Wine "
              "(the Debian package wine) and try again.");
    EXPECT_EQ(FailureOf(GameClientValidator::ValidateCamPlayerCanStart), "");
  }
  // The script is never asked to run a client; it only gives $WINE a program that exists.
  test::WriteScript(folder.FilePath("wine"), "exit 0\n");
  const test::ScopedEnvironment fakeWine({{"WINE", folder.FilePath("wine")}});
  EXPECT_EQ(FailureOf(GameClientValidator::ValidateClientCanStart), "");
}

}  // namespace
