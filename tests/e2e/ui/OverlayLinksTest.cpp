// The overlay in the running launcher: a quick link and a character search reach the desktop's
// opener, a stand-in xdg-open first on PATH that writes down each address it is given.
#include "clients/WinApi.h"
#include "e2e/ui/OverlayFixture.h"
#include "overlay/WebAddresses.h"

using namespace e2e;

namespace {

using OverlayLinksTest = OverlayFixture;

TEST_F(OverlayLinksTest, AQuickLinkAndASearchReachTheDesktopsOpener) {
  ASSERT_NO_FATAL_FAILURE(StartProfile(WithRecordingOpener()));

  ClickOnOverlay(QuorvaneInfoButtonCentre);
  ASSERT_TRUE(WaitUntil([&] { return Opened().size() == 1; }, 10s));
  EXPECT_EQ(Opened().front(), WebAddresses::QuorvaneInfoAddress());

  ClickOnOverlay(CharacterSearchBoxCentre);
  ASSERT_TRUE(
      RunTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                          QStringLiteral("20"), QStringLiteral("Red Fox")}));
  ASSERT_TRUE(
      RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}));
  ASSERT_TRUE(WaitUntil([&] { return Opened().size() == 2; }, 10s));
  EXPECT_TRUE(Opened().back().endsWith(QStringLiteral("/index.php?page=character&name=red+fox")))
      << Opened().back().toStdString();
  // After the search the client's window is brought forward.
  EXPECT_TRUE(WaitUntil([&] { return WinApi::GetForegroundWindow() == _client->Id(); }, 10s));

  _client->Close();
  EXPECT_EQ(ExitCodeOf(*_launcher), 0);
}

}  // namespace
