// What the overlay draws, looked at on the screen at the narrowest, a middle and the widest width
// that it takes, over the stand-in client's real window and under the launcher's own styles.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "clients/WinApi.h"
#include "gui/ui/UiTest.h"
#include "overlay/Settings.h"
#include "support/ChildProcess.h"
#include "support/DesktopInput.h"
#include "support/OverlayElements.h"
#include "support/RunningGameClient.h"
#include "ui/GameClientOverlayWindow.h"
#include "ui/MaskedTextBox.h"
#include "ui/ProgressBar.h"

namespace {

using test::Element;

// Halfway through level 43 (1,152,200 to 1,238,400), so the level bar is half full.
constexpr int Experience = 1195300;
// Compares exact pixels of a screen copy with rectangles computed from the widgets' geometry. The
// fixture brings the client to the foreground, shows the overlay and waits for its expected width;
// each drawing test then works a control, copies the screen and looks for these two colours or for
// light text. The last test needs no pixels: it reads the overlay's window states through xprop
// before, during and after minimising.
const QColor Red(0xFF, 0x00, 0x00);
const QColor Green(0x00, 0xC0, 0x00);

// A client window of the first width must give an overlay of the second.
struct WidthCase {
  int ClientWidth;
  int OverlayWidth;
};

void PrintTo(const WidthCase& widthCase, std::ostream* os) {
  *os << "overlay " << widthCase.OverlayWidth << " wide";
}

class OverlayDrawingTest : public testing::TestWithParam<WidthCase> {
 protected:
  void SetUp() override {
    // The launcher's styles are in force in the running launcher; none of them may reach here.
    test::UiTest::ApplyStylesOnce();
    Settings::Default().SetTimerInput(QStringLiteral("00:00:00"));
    _client.SetOuterRect(QRect(0, 0, GetParam().ClientWidth, 900));
    // The overlay stays minimised while another window has the foreground, so the client must have
    // it before the waits below.
    _client.BringToForeground();
    _overlay.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&_overlay));
    // Both widths must have settled: the screen copy is cut out by the outer rectangle, while the
    // bars are located by Qt's own layout.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      return !_overlay.isMinimized() &&
             test::OuterRect(_overlay.winId()).width() == GetParam().OverlayWidth &&
             _overlay.width() == GetParam().OverlayWidth;
    }));
  }

  // The overlay as the screen shows it.
  QImage OnScreen() const {
    // Window 0 is the whole screen, so the copy holds what is really visible there, including
    // anything that covers the overlay. RGB32 makes each pixel opaque, which the comparison with
    // QColor::rgb() needs.
    const QRect outer = test::OuterRect(_overlay.winId());
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, outer.x(), outer.y(), outer.width(), outer.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }

  // The smallest rectangle holding every pixel of exactly that colour inside the area.
  static QRect PixelsOf(const QImage& image, const QRect& area, const QColor& color) {
    // Starts null and stays null when no pixel matches. A single stray pixel of the colour
    // elsewhere in the area stretches the result, so a comparison with the expected fill fails.
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (image.pixel(x, y) == color.rgb()) found |= QRect(x, y, 1, 1);
      }
    }
    return found;
  }

  // The fill of a bar drawn `fraction` full: everything inside its 1-pixel border, from the left.
  static QRect FillOf(const QWidget& bar, double fraction) {
    // A bar of 102 by 12 has an inside of 100 by 10, and half full gives a fill of 50 by 10.
    const QRect inner = bar.geometry().adjusted(1, 1, -1, -1);
    return QRect(inner.topLeft(), QSize(qRound(inner.width() * fraction), inner.height()));
  }

  // Declared before the overlay, so the client is there first and outlives it.
  test::RunningGameClient _client{
      {{QStringLiteral("STANDIN_EXPERIENCE"), QString::number(Experience)}}};
  GameClientOverlayWindow _overlay;
};

TEST_P(OverlayDrawingTest, TheLevelBarShowsItsRedFill) {
  auto& toggle = Element<QPushButton>(_overlay, QStringLiteral("ToggleCounterButton"));
  toggle.click();
  const auto& experience = Element<QLabel>(_overlay, QStringLiteral("ExperienceLabel"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return experience.text() == QStringLiteral("1,195,300"); }, 5000));

  const auto& bar = Element<ProgressBar>(_overlay, QStringLiteral("LevelProgressBar"));
  QRect fill;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    fill = PixelsOf(OnScreen(), bar.geometry(), Red);
    // 1,195,300 lies 43,100 into a level of 86,200, which is exactly half.
    return fill == FillOf(bar, 0.5);
  })) << "red at "
      << fill.x() << "," << fill.y() << " " << fill.width() << "x" << fill.height();
  // A null rectangle has height 0, so this also fails when no red was found.
  EXPECT_GE(fill.height(), 1);
}

TEST_P(OverlayDrawingTest, TheCountdownBarShowsItsRedProgressAndItsGreenEnd) {
  Element<MaskedTextBox>(_overlay, QStringLiteral("CustomTimerTextBox"))
      .SetText(QStringLiteral("00:00:02"));
  Element<QPushButton>(_overlay, QStringLiteral("CustomTimerButton")).click();
  const auto& bar = Element<ProgressBar>(_overlay, QStringLiteral("CustomTimerBar"));

  QRect progress;
  // Half full is a passing state of the two-second countdown, so the screen is copied again and
  // again until one copy catches it.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    progress = PixelsOf(OnScreen(), bar.geometry(), Red);
    return progress == FillOf(bar, 0.5);
  })) << "red "
      << progress.width() << "x" << progress.height();
  EXPECT_GE(progress.height(), 1);

  QRect end;
  // At the end the green has to reach all four inner edges of the bar.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    end = PixelsOf(OnScreen(), bar.geometry(), Green);
    return end == FillOf(bar, 1.0);
  })) << "green "
      << end.width() << "x" << end.height();
  EXPECT_GE(end.height(), 1);
}

TEST_P(OverlayDrawingTest, TheVersionLineIsCentredAndScaledWithThePanel) {
  const auto& version = Element<QLabel>(_overlay, QStringLiteral("VersionLabel"));
  const double scale = GetParam().OverlayWidth / 248.0;
  // The size shrinks with the panel but never grows past 10: a width of 150 gives 6, 211 gives 9,
  // and 253 is capped at 10.
  EXPECT_EQ(version.font().pixelSize(), qRound(10 * std::min(scale, 1.0)));

  // Its text, lighter than the black behind it, stands in the middle of the window.
  const QImage shown = OnScreen();
  // These start values cross over, so left stays greater than right when no pixel is light enough,
  // and the assertion below stops the test.
  int left = shown.width(), right = -1, rowsWithText = 0;
  for (int y = version.geometry().top(); y <= version.geometry().bottom(); ++y) {
    bool rowHasText = false;
    // Searches the full window width rather than the label's box, because the text is to be
    // centred in the window.
    for (int x = 0; x < shown.width(); ++x) {
      if (qGray(shown.pixel(x, y)) > 64) {
        left = std::min(left, x);
        right = std::max(right, x);
        rowHasText = true;
      }
    }
    rowsWithText += rowHasText ? 1 : 0;
  }
  ASSERT_LE(left, right) << "no text drawn";
  // Whole, not cut off by its box.
  EXPECT_GE(rowsWithText,
            QFontMetrics(version.font()).tightBoundingRect(version.text()).height() - 1);
  // The right column is inclusive, hence the + 1: text in columns 100 to 149 of a 250-pixel window
  // has its middle at 125.
  EXPECT_NEAR((left + right + 1) / 2.0, shown.width() / 2.0, 1.5)
      << "text from column " << left << " to " << right;
}

INSTANTIATE_TEST_SUITE_P(Widths, OverlayDrawingTest,
                         testing::Values(WidthCase{1280, 150}, WidthCase{1920, 211},
                                         WidthCase{2400, 253}),
                         [](const auto& info) {
                           return std::to_string(info.param.OverlayWidth) + "Wide";
                         });

TEST(OverlayTaskbarTest, HasNoTaskbarButtonAndNoPagerEntryAlsoAfterBeingMinimised) {
  test::RunningGameClient client;
  client.SetOuterRect(QRect(0, 0, 1600, 900));
  GameClientOverlayWindow overlay;
  overlay.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !overlay.isMinimized(); }));
  // Asks the X server anew on each call, so the answer is what is set on the window now, not what
  // Qt remembers.
  const auto states = [&] {
    QString output;
    test::Run(
        QStringLiteral("xprop"),
        {QStringLiteral("-id"), QString::number(overlay.winId()), QStringLiteral("_NET_WM_STATE")},
        &output);
    return output;
  };
  const auto keepsEveryState = [&] {
    const QString shown = states();
    return shown.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")) &&
           shown.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER")) &&
           shown.contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
  };
  EXPECT_TRUE(QTest::qWaitFor(keepsEveryState)) << states().toStdString();

  // Placed outside the client's 1600 by 900 area, so it takes the foreground without covering the
  // client or the overlay.
  QWidget other;
  other.setGeometry(1700, 1000, 300, 200);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  WinApi::SetForegroundWindow(other.winId());
  ASSERT_TRUE(QTest::qWaitFor([&] { return overlay.isMinimized(); }, 3000));
  // Checked without waiting: the states must still be there as soon as the overlay is minimised,
  // and again once it is restored.
  EXPECT_TRUE(keepsEveryState()) << states().toStdString();
  client.BringToForeground();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !overlay.isMinimized(); }, 3000));
  EXPECT_TRUE(keepsEveryState()) << states().toStdString();
}

}  // namespace
