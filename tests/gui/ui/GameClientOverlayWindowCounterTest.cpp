// The experience counter panel over the stand-in client showing a known, rising number.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <functional>
#include <optional>

#include "support/OverlayElements.h"
#include "support/RunningGameClient.h"
#include "ui/CounterPanelText.h"
#include "ui/GameClientOverlayWindow.h"
#include "ui/ProgressBar.h"

namespace {

using test::Element;

constexpr int ReadingWaitMilliseconds = 15000;
// Level 20 runs from 98,800 to 116,000; the stand-in climbs through it 250 a second.
constexpr qint32 FirstExperience = 100150;
// The last of the 60 numbers is 100150 + 59 * 250 = 114900, still below 116000, so the level does
// not change during a test.
constexpr qint32 Step = 250;
constexpr int Steps = 60;

QString RisingExperience() {
  QStringList numbers;
  for (int i = 0; i < Steps; ++i) numbers << QString::number(FirstExperience + i * Step);
  return numbers.join(',');
}

// Records whether `check` holds at the moment the button is enabled again. Readings of a panel that
// changed little take well under a millisecond, so what the panel shows between two steps of a
// sequence cannot be caught by polling between events.
class CheckWhenEnabled : public QObject {
 public:
  CheckWhenEnabled(QPushButton& button, std::function<bool()> check)
      : _button(button), _check(std::move(check)) {
    _button.installEventFilter(this);
  }
  ~CheckWhenEnabled() override { _button.removeEventFilter(this); }

  std::optional<bool> Held() const { return _held; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &_button && event->type() == QEvent::EnabledChange && _button.isEnabled())
      _held = _check();
    return false;
  }

 private:
  QPushButton& _button;
  const std::function<bool()> _check;
  std::optional<bool> _held;
};

class OverlayCounterTest : public testing::Test {
 protected:
  void SetUp() override {
    _client.SetOuterRect(QRect(0, 0, 1280, 800));
    _client.BringToForeground();
    _overlay.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !_overlay.isMinimized(); }));
    // The window manager gives a newly shown window the focus; the launcher hands it back to the
    // client a moment later.
    _client.BringToForeground();
  }

  QLabel& Label(const char* name) { return Element<QLabel>(_overlay, name); }
  QPushButton& Toggle() { return Element<QPushButton>(_overlay, "ToggleCounterButton"); }
  QPushButton& Reset() { return Element<QPushButton>(_overlay, "ResetCounterButton"); }
  ProgressBar& Bar() { return Element<ProgressBar>(_overlay, "LevelProgressBar"); }

  // Clicked inside the process, so that the client keeps the foreground and readings go on.
  static void Click(QPushButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }

  // "100,150" becomes 100150. Text that is not a number becomes 0, which ShowsTheReadings()
  // rejects as below the first experience.
  static qint32 Figure(const QLabel& label) { return QString(label.text()).remove(',').toInt(); }

  bool ShowsTheReadings() {
    return QTest::qWaitFor(
        [&] {
          // All figures must agree with one scripted number: 100400 leaves 15600 to the next level
          // and sets the bar to 100400. A value that is not a whole number of steps above the
          // first was misread.
          const qint32 experience = Figure(Label("ExperienceLabel"));
          return Label("LevelLabel").text() == "20" && experience >= FirstExperience &&
                 (experience - FirstExperience) % Step == 0 &&
                 Figure(Label("ExperienceRemainingLabel")) == 116000 - experience &&
                 Bar().Minimum() == 98800 && Bar().Maximum() == 116000 &&
                 Bar().Value() == experience;
        },
        ReadingWaitMilliseconds);
  }

  bool ShowsNoFigures() {
    // The ping is left out, since it is shown while the counter is off too.
    for (const char* name :
         {"LevelLabel", "ExperienceLabel", "ExperienceRemainingLabel", "ExperiencePerHourLabel",
          "LevelTimeRemainingLabel", "LevelUpTimeLabel"}) {
      if (Label(name).text() != CounterPanelText::Absent) return false;
    }
    return Bar().Minimum() == 0 && Bar().Maximum() == 1 && Bar().Value() == 0;
  }

  // Declared before the overlay, so that the client is running when the overlay is built and
  // outlives it.
  test::RunningGameClient _client{{{"STANDIN_EXPERIENCE", RisingExperience()}}};
  GameClientOverlayWindow _overlay;
};

TEST_F(OverlayCounterTest, OffItShowsOnlyThePing) {
  // Waiting for the ping first shows that the panel is being refreshed, so the empty figures below
  // are not just a panel that has yet to start.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Label("PingLabel").text().endsWith(" ms"); }));
  EXPECT_TRUE(ShowsNoFigures());
  EXPECT_EQ(Toggle().text(), "Start counter");
  EXPECT_FALSE(Reset().isEnabled());
}

TEST_F(OverlayCounterTest, StartSeedsTheStatisticsAndTheFiguresFollowTheReadings) {
  Click(Toggle());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Toggle().text() == "Stop counter"; }));
  EXPECT_TRUE(Reset().isEnabled());
  EXPECT_TRUE(ShowsTheReadings());

  // Matching one reading is not enough; the number must also go on rising with the client's.
  const qint32 before = Figure(Label("ExperienceLabel"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Figure(Label("ExperienceLabel")) > before; },
                              ReadingWaitMilliseconds));
}

TEST_F(OverlayCounterTest, StopBlanksTheFiguresAtTheNextRefresh) {
  Click(Toggle());
  ASSERT_TRUE(ShowsTheReadings());

  Click(Toggle());
  // The buttons change with the click itself, while the figures go only at the next refresh, hence
  // the wait below.
  EXPECT_EQ(Toggle().text(), "Start counter");
  EXPECT_FALSE(Reset().isEnabled());
  EXPECT_TRUE(QTest::qWaitFor([&] { return ShowsNoFigures(); }));
}

TEST_F(OverlayCounterTest, ResetShowsDashesEverywhereAndRestartsFromANewReading) {
  Click(Toggle());
  ASSERT_TRUE(ShowsTheReadings());

  // The figures showed readings; only the reset's refresh, with the counter off, turns them into
  // dashes, and the new statistics show nothing before the next refresh.
  CheckWhenEnabled dashesWhenEnabled(Reset(), [&] { return ShowsNoFigures(); });
  Click(Reset());
  EXPECT_FALSE(Reset().isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Reset().isEnabled(); }, ReadingWaitMilliseconds));
  EXPECT_EQ(dashesWhenEnabled.Held(), true);
  EXPECT_EQ(Toggle().text(), "Stop counter");
  EXPECT_TRUE(ShowsTheReadings());
}

}  // namespace
