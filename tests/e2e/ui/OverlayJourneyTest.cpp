// The overlay as a player meets it in the running launcher: from a fresh start, with nothing
// arranged by the test, the first click on the overlay gives the game its keyboard back and the
// counter reads the game's number; a desktop without a browser and a settings folder that cannot
// be written cost a message each, and nothing more.
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QProcess>
#include <QScreen>

#include "app/TraceLog.h"
#include "clients/WinApi.h"
#include "e2e/ui/OverlayFixture.h"
#include "overlay/WebAddresses.h"
#include "support/DesktopInput.h"
#include "support/Files.h"
#include "support/OverlayElements.h"
#include "ui/GameClientOverlayWindow.h"

using namespace e2e;

namespace {

// Halfway through a level, as the stand-in shows it.
constexpr int StandInExperience = 1195300;
const QString StandInExperienceText = QStringLiteral("1,195,300");
const QColor Red(0xFF, 0x00, 0x00);

// The overlay as the screen shows it.
QImage OnScreen(const DesktopWindow& overlay) {
  const QRect area = overlay.Geometry();
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// Reads a figure of the launcher's overlay by looking at it: an overlay of the same width is made
// here, off screen, with the expected text in the figure, and the figure's pixels are compared
// with the launcher's overlay on the screen. The same code draws both on the same display.
class OverlayFigureView {
 public:
  OverlayFigureView(int overlayWidth, const QString& figureName, const QString& text) {
    GameClientOverlayWindow overlay;
    overlay.setAttribute(Qt::WA_DontShowOnScreen);
    overlay.resize(overlayWidth, overlay.height());
    overlay.show();
    auto& figure = test::Element<QLabel>(overlay, figureName);
    figure.setText(text);
    overlay.layout()->activate();
    _area = figure.geometry();
    // What is transparent shows black on a screen without a compositing manager.
    QImage drawn(overlay.size(), QImage::Format_RGB32);
    drawn.fill(Qt::black);
    QPainter(&drawn).drawPixmap(0, 0, overlay.grab());
    _expected = drawn.copy(_area);
  }

  bool IsShownBy(const DesktopWindow& overlay) const {
    return OnScreen(overlay).copy(_area) == _expected;
  }

 private:
  QRect _area;
  QImage _expected;
};

class OverlayJourneyTest : public OverlayFixture {
 protected:
  bool ClientIsForeground() const { return WinApi::GetForegroundWindow() == _client->Id(); }

  // The launcher has acted on the click, and the client holds the foreground from then on.
  bool ClientKeepsTheForeground() const {
    WaitUntil([] { return false; }, 700ms);
    return test::StaysForeground(_client->Id(), 1000);
  }

  bool CountdownBarShowsRed() const {
    // The bar is at least 3 pixels high, also where its 4 units scale to fewer.
    const QRect bar = OnOverlay(*_overlay, CustomTimerBarArea).adjusted(0, -1, 0, 2);
    const QImage shown = OnScreen(*_overlay);
    for (int y = bar.top(); y <= bar.bottom(); ++y) {
      for (int x = bar.left(); x <= bar.right(); ++x) {
        if (shown.pixel(x, y) == Red.rgb()) return true;
      }
    }
    return false;
  }

  void EndByClosingTheClient() {
    _client->Close();
    EXPECT_EQ(ExitCodeOf(*_launcher), 0);
  }
};

TEST_F(OverlayJourneyTest, TheFirstClickOnStartCounterGivesTheGameItsKeyboardAndReadsTheNumber) {
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("STANDIN_EXPERIENCE"), QString::number(StandInExperience));
  ASSERT_NO_FATAL_FAILURE(StartProfile(environment));
  const OverlayFigureView experience(_overlay->Geometry().width(),
                                     QStringLiteral("ExperienceLabel"), StandInExperienceText);

  // The player's very first interaction with the overlay.
  ClickOnOverlay(ToggleCounterButtonCentre);
  // A reading is taken only while the client is the foreground window.
  EXPECT_TRUE(WaitUntil([&] { return experience.IsShownBy(*_overlay); }, 3s))
      << "the experience figure does not read " << StandInExperienceText.toStdString();
  EXPECT_TRUE(ClientIsForeground());

  EndByClosingTheClient();
}

// The overlay that the launcher shows has neither a taskbar button nor a pager entry, from the
// moment the window manager takes it on.
TEST_F(OverlayJourneyTest, TheOverlayIsOffTheTaskbarAndThePagerFromTheStart) {
  ASSERT_NO_FATAL_FAILURE(StartProfile({}));
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"),
              {QStringLiteral("-id"), QString::number(_overlay->Id()), "_NET_WM_STATE"});
  ASSERT_TRUE(xprop.waitForFinished());
  const QString states = QString::fromUtf8(xprop.readAllStandardOutput());
  EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")))
      << states.toStdString();
  EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER"))) << states.toStdString();

  EndByClosingTheClient();
}

struct FirstClickCase {
  const char* Element;
  QPointF Centre;
  QString (*OpenedAddress)();  // the page that the click opens, if any
};

void PrintTo(const FirstClickCase& firstClick, std::ostream* os) { *os << firstClick.Element; }

class OverlayFirstClickTest : public OverlayJourneyTest,
                              public testing::WithParamInterface<FirstClickCase> {};

TEST_P(OverlayFirstClickTest, TheFirstClickOnAnElementGivesTheGameItsKeyboardBack) {
  ASSERT_NO_FATAL_FAILURE(StartProfile(WithRecordingOpener()));

  ClickOnOverlay(GetParam().Centre);
  EXPECT_TRUE(ClientKeepsTheForeground());
  // The click itself still ran.
  if (GetParam().OpenedAddress != nullptr) {
    EXPECT_EQ(Opened(), QStringList{GetParam().OpenedAddress()});
  }

  EndByClosingTheClient();
}

INSTANTIATE_TEST_SUITE_P(
    Elements, OverlayFirstClickTest,
    testing::Values(FirstClickCase{"QuorvaneInfoButton", QuorvaneInfoButtonCentre,
                                   &WebAddresses::QuorvaneInfoAddress},
                    FirstClickCase{"CustomTimerTextBox", CustomTimerTextBoxCentre, nullptr}),
    [](const auto& info) { return std::string(info.param.Element); });

TEST_F(OverlayJourneyTest, NoBrowserAndAnUnwritableSettingsFolderCostAMessageAndNothingMore) {
  const QTemporaryDir emptyFolder;
  QProcessEnvironment environment;
  // Neither an opener nor a browser that Qt would fall back on.
  environment.insert(QStringLiteral("PATH"), emptyFolder.path());
  environment.insert(QStringLiteral("BROWSER"), QString());
  environment.insert(QStringLiteral("DEFAULT_BROWSER"), QString());
  // The settings folder holds a countdown started in an earlier run, and can no longer be written.
  const QString settingsFolder = _userFolder.filePath(QStringLiteral("config/Quorvane"));
  const QString settingsFile = settingsFolder + QStringLiteral("/QuorvaneLauncher.conf");
  ASSERT_TRUE(QDir().mkpath(settingsFolder));
  test::WriteBytes(settingsFile, "[General]\nTimerInput=00:00:05\n");
  ASSERT_TRUE(_sandbox.MakeReadOnly(settingsFolder));
  ASSERT_NO_FATAL_FAILURE(StartProfile(environment));

  const QString notOpened = QStringLiteral("Could not open %1 in a web browser.")
                                .arg(WebAddresses::QuorvaneInfoAddress());
  ClickOnOverlay(QuorvaneInfoButtonCentre);
  ASSERT_NO_FATAL_FAILURE(AnswerMessageBox(notOpened));
  // The overlay minimised while the box had the foreground; the player waits for it to come back.
  ASSERT_TRUE(
      WaitUntil([] { return DesktopWindow::Find(Launcher, OverlayTitle).has_value(); }, 5s));

  ClickOnOverlay(CustomTimerButtonCentre);
  const QString notSaved =
      QStringLiteral("Could not save the countdown time. The settings file %1 cannot be written.")
          .arg(settingsFile);
  ASSERT_NO_FATAL_FAILURE(AnswerMessageBox(notSaved));

  // The countdown runs all the same, and the launcher goes on with the client.
  EXPECT_TRUE(WaitUntil([&] { return CountdownBarShowsRed(); }, 5s));
  EXPECT_EQ(_launcher->state(), QProcess::Running);
  EXPECT_TRUE(DesktopWindow::Find(ClientProgram, ClientTitle));
  EXPECT_EQ(_folder.Read(LogName),
            TraceLog::FormatErrorEntry(notOpened) + TraceLog::FormatErrorEntry(notSaved));

  EndByClosingTheClient();
}

}  // namespace
