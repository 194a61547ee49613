/*
 * Checks the folder derived from the launcher's executable path, first with the path overridden
 * per case, then with the real path of the test program.
 */
#include <gtest/gtest.h>

#include "clients/Client.h"
#include "platform/ExecutablePath.h"

namespace {

struct DirectoryCase {
  const char* executable;
  const char* directory;
};

}  // namespace

class ClientDirectoryTest : public testing::TestWithParam<DirectoryCase> {};

TEST_P(ClientDirectoryTest, IsTheFolderOfTheLauncherExecutable) {
  const platform::ExecutablePathOverride launcher(QString::fromUtf8(GetParam().executable));
  EXPECT_EQ(Client::ClientDirectoryFullPath(), QString::fromUtf8(GetParam().directory));
}

// An executable in the root keeps the slash as its folder, while a bare file name names no folder
// and gives an empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientDirectoryTest,
    testing::Values(DirectoryCase{"/games/quorvane/QuorvaneLauncher", "/games/quorvane"},
                    DirectoryCase{"/QuorvaneLauncher", "/"},
                    DirectoryCase{"", ""},  // the system could not tell the path
                    DirectoryCase{"QuorvaneLauncher", ""}));

TEST(ClientDirectoryTest, IsTheTestProgramsOwnFolderWithoutOverride) {
  EXPECT_EQ(Client::ClientDirectoryFullPath(), QStringLiteral(QUORVANE_BINARY_DIR));
}
