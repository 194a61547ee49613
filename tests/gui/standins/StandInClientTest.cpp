// The stand-in game client does what the tests of the launcher script it to do.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTest>

#include "clients/ClientWindow.h"
#include "gui/support/ExactPixelFont.h"
#include "gui/support/StandInClient.h"
#include "platform/DesktopWindows.h"
#include "support/Files.h"
#include "support/StandIns.h"

namespace {

constexpr int WaitMilliseconds = 10000;

// The number the stand-in shows at the moment, read off the screen exactly.
std::optional<QString> ShownExperience(const ClientWindow& window) {
  // No value means that the capture failed or the label was not found. An empty string means that
  // the label is there with no digit to its right.
  const auto capture = window.CaptureRightPanel();
  if (!capture) return std::nullopt;
  const auto label = test::FindExperienceLabel(*capture);
  if (!label) return std::nullopt;
  return test::DigitsRightOf(*capture, *label);
}

TEST(StandInClient, OpensItsWindowAtTheScriptedSize) {
  test::StandInClient client({{"STANDIN_WINDOW_SIZE", "1920x1000"}});
  const WindowHandle handle = client.WaitForMainWindow();
  ASSERT_NE(handle, 0u);
  // The script sets the size inside the frame. The frame adds 1 pixel left and right, 20 above and
  // 5 below: 1920 + 2 = 1922 and 1000 + 25 = 1025.
  EXPECT_EQ(ClientWindow(handle).GetRect().size(), QSize(1922, 1025));
}

TEST(StandInClient, ShowsTheScriptedExperienceOneAfterAnother) {
  test::StandInClient client(
      {{"STANDIN_EXPERIENCE", "100,2000,30000"}, {"STANDIN_EXPERIENCE_STEP_MS", "300"}});
  const WindowHandle handle = client.WaitForMainWindow();
  ASSERT_NE(handle, 0u);
  const ClientWindow window(handle);
  QStringList seen;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const auto shown = ShownExperience(window);
        // Looks without a reading are skipped and repeats dropped, so the list holds only changes.
        // The wait ends when the last scripted number shows.
        if (shown && (seen.isEmpty() || seen.back() != *shown)) seen.append(*shown);
        return !seen.isEmpty() && seen.back() == "30000";
      },
      WaitMilliseconds));
  // Seen in order; a step may pass between two looks.
  const QStringList sequence{"100", "2000", "30000"};
  // Readings of 100 and 30000 pass, as index 0 is below 2. A number outside the script has index
  // -1, which cannot be above its predecessor's, so it fails in any place but the first.
  for (qsizetype i = 1; i < seen.size(); ++i)
    EXPECT_LT(sequence.indexOf(seen[i - 1]), sequence.indexOf(seen[i]))
        << seen.join(' ').toStdString();
  // Covers the first place, where an index of -1 would pass the loop. The list is not empty, since
  // the wait succeeded.
  EXPECT_TRUE(sequence.contains(seen.front()));
}

TEST(StandInClient, WithoutAScriptShowsARisingExperience) {
  test::StandInClient client({{"STANDIN_EXPERIENCE_STEP_MS", "200"}});
  const WindowHandle handle = client.WaitForMainWindow();
  ASSERT_NE(handle, 0u);
  const ClientWindow window(handle);
  std::optional<QString> first;
  // The lambda stores each reading in the outer variable, so the value that ended the wait is kept
  // for the comparison below.
  ASSERT_TRUE(QTest::qWaitFor([&] { return (first = ShownExperience(window)).has_value(); }));
  std::optional<QString> later;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // Compared as numbers, because as text "900" would rank above "1000".
        return (later = ShownExperience(window)) && later->toLongLong() > first->toLongLong();
      },
      WaitMilliseconds));
}

TEST(StandInClient, EndingByItselfAddsALineToTheClientsConfiguration) {
  // The client already runs when the constructor returns. The 500 milliseconds before it ends are
  // the time in which the file below is put in place.
  test::StandInClient client({{"STANDIN_EXIT_AFTER_MS", "500"}});
  const QString config = QDir(client.Folder()).filePath("game/DravikOssel.cfg");
  QDir(client.Folder()).mkpath("game");
  test::WriteBytes(config, "Setting=1\n");
  ASSERT_TRUE(client.Process().waitForFinished(WaitMilliseconds));
  EXPECT_EQ(client.Process().exitCode(), 0);
  const QByteArray written = test::ReadBytes(config);
  // The old line must still come first, which shows that the client appends and does not rewrite
  // the file. What follows "Closed=" is left open.
  EXPECT_TRUE(written.startsWith("Setting=1\nClosed=")) << written.toStdString();
  EXPECT_TRUE(written.endsWith('\n'));
}

TEST(StandInClient, WithoutAWindowNeverShowsOne) {
  test::StandInClient client({{"STANDIN_NO_WINDOW", "1"}, {"STANDIN_EXIT_AFTER_MS", "1500"}});
  bool showed = false;
  // The wait for the end doubles as the pause between looks, about one every 100 milliseconds over
  // the client's 1.5 seconds. One sighting is enough and is kept.
  while (!client.Process().waitForFinished(100))
    showed = showed || platform::FindMainWindow(client.ProcessId()) != 0;
  EXPECT_FALSE(showed);
  EXPECT_EQ(client.Process().exitCode(), 0);
  EXPECT_TRUE(QFile::exists(QDir(client.Folder()).filePath("game/DravikOssel.cfg")));
}

TEST(StandInClient, ShowsItsWindowAfterTheScriptedDelay) {
  test::StandInClient client({{"STANDIN_WINDOW_DELAY_MS", "1500"}});
  // At once, there is a process but no window yet.
  EXPECT_EQ(platform::FindMainWindow(client.ProcessId()), 0u);
  EXPECT_NE(client.WaitForMainWindow(), 0u);
}

struct BadValue {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  const char* variable;
  const char* value;
};

class StandInClientRefuses : public testing::TestWithParam<BadValue> {};

TEST_P(StandInClientRefuses, AValueItCannotRead) {
  // Started directly and not through test::StandInClient, which forwards the error channel to the
  // test program's own and so leaves nothing to read here.
  QProcess standIn;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(GetParam().variable, GetParam().value);
  standIn.setProcessEnvironment(environment);
  standIn.start(test::StandInClientPath(), {});
  ASSERT_TRUE(standIn.waitForFinished(WaitMilliseconds));
  // A refusal is exit code 2 together with an error message that names the variable at fault.
  EXPECT_EQ(standIn.exitCode(), 2);
  EXPECT_TRUE(standIn.readAllStandardError().contains(GetParam().variable));
}

// "0x800" is a width of 0 and a height of 800, not a hexadecimal number. In "12,a" one bad entry
// spoils the whole list, and "," is a list without any number.
INSTANTIATE_TEST_SUITE_P(
    Values, StandInClientRefuses,
    testing::Values(BadValue{"SizeInWords", "STANDIN_WINDOW_SIZE", "wide"},
                    BadValue{"ZeroWidth", "STANDIN_WINDOW_SIZE", "0x800"},
                    BadValue{"NegativeDelay", "STANDIN_WINDOW_DELAY_MS", "-5"},
                    BadValue{"ExitAfterInWords", "STANDIN_EXIT_AFTER_MS", "soon"},
                    BadValue{"ExperienceNotANumber", "STANDIN_EXPERIENCE", "12,a"},
                    BadValue{"NoExperience", "STANDIN_EXPERIENCE", ","},
                    BadValue{"ZeroStep", "STANDIN_EXPERIENCE_STEP_MS", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
