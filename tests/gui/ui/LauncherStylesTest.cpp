/*
 * Styled buttons and labels are rendered into images, and their pixels, fonts and palettes are
 * compared with the expected look. The fixture shows one button in a small window and moves the
 * real pointer over it; its pointer helpers wait until the button has noticed the change, so a
 * colour is read after the new state has arrived. A grabbed button is reduced to its text colour,
 * which is then matched with a small tolerance. The focus frame is judged by counting the pixels
 * that differ between two grabs, and the font tests ask which typeface Qt really resolved.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "gui/ui/UiTest.h"
#include "ui/LauncherStyles.h"

namespace {

// Written as 0xAARRGGBB, so Gold is red 166, green 139, blue 19. The alpha byte plays no part in
// the comparisons.
constexpr QRgb Gold = 0xFFA68B13;
constexpr QRgb HoverGold = 0xFFB99B15;
constexpr QRgb DisabledGrey = 0xFF5D5949;

// Sum of the three channel differences, from 0 to 765, alpha ignored. Gold to HoverGold gives 19 +
// 16 + 2 = 37.
int Distance(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
         std::abs(qBlue(a) - qBlue(b));
}

// The colour a pixel fully covered by the text shows: the one that stands furthest from the
// plate's face, looked for inside the plate's bevel.
QRgb TextColour(QWidget& button) {
  const QImage image = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  // Five pixels off each side skip the bevel. The inner top left corner, (5, 5), serves as the
  // face, so the text must not reach it.
  const QRect inner = image.rect().adjusted(5, 5, -5, -5);
  const QRgb face = image.pixel(inner.topLeft());
  QRgb furthest = face;
  for (int y = inner.top(); y <= inner.bottom(); ++y) {
    for (int x = inner.left(); x <= inner.right(); ++x) {
      // Starts from the face itself, so a button without text yields the face colour.
      if (Distance(image.pixel(x, y), face) > Distance(furthest, face))
        furthest = image.pixel(x, y);
    }
  }
  return furthest;
}

// The pressed gold at 80 % over the plate's face.
QRgb PressedOver(QRgb face) {
  // A face channel of 100 under Gold's red gives 0.8 * 166 + 0.2 * 100 = 152.8, rounded to 153.
  const auto mix = [](int text, int ground) { return qRound(0.8 * text + 0.2 * ground); };
  return qRgb(mix(qRed(Gold), qRed(face)), mix(qGreen(Gold), qGreen(face)),
              mix(qBlue(Gold), qBlue(face)));
}

MATCHER_P(IsColour, expected, "") {
  *result_listener << "is " << QColor(arg).name().toStdString();
  // Six leaves room for rounding and smoothing, yet stays far below the 37 that separate Gold from
  // HoverGold.
  return Distance(arg, expected) <= 6;
}

class LauncherStylesTest : public test::UiTest {
 protected:
  void SetUp() override {
    test::UiTest::SetUp();
    _window.resize(200, 60);
    _button.setParent(&_window);
    _button.setText("START CLIENT");
    LauncherStyles::Set(_button, LauncherStyles::NormalButton);
    _button.setGeometry(QRect(QPoint(10, 10), LauncherStyles::NormalButtonSize));
    ShowAndWait(_window);
  }

  // The real pointer and button, through the X server as a person would use them. A button
  // takes its hover look from pointer motion over it, so the pointer arrives with a last step.
  void Hover() {
    // The first jump stops one pixel short of the centre, and the count is taken after the button
    // has seen the pointer. The second jump must therefore raise the count by a motion inside the
    // button. A failed ASSERT in these helpers leaves the helper, not the test that called it.
    const QPoint centre = _button.mapToGlobal(_button.rect().center());
    QCursor::setPos(centre - QPoint(1, 0));
    ASSERT_TRUE(QTest::qWaitFor([this] { return _button.underMouse(); }));
    const int moves = _moves.Count;
    QCursor::setPos(centre);
    ASSERT_TRUE(QTest::qWaitFor([&] { return _moves.Count > moves; }));
  }
  void Leave() {
    QCursor::setPos(0, 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !_button.underMouse(); }));
  }
  void Press() {
    // The mouse button stays down in the X server until Release, so the two belong together in a
    // test.
    ASSERT_EQ(QProcess::execute("xdotool", {"mousedown", "1"}), 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return _button.isDown(); }));
  }
  void Release() {
    ASSERT_EQ(QProcess::execute("xdotool", {"mouseup", "1"}), 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !_button.isDown(); }));
  }

  // Declaration order matters: the button is destroyed before its parent window, which would
  // otherwise delete a member as its child, and the counter needs a constructed button.
  QWidget _window;
  QPushButton _button;
  test::EventCounter _moves{_button, QEvent::HoverMove};
};

TEST_F(LauncherStylesTest, NormalButtonIsGoldAndHoverGoldUnderTheMouse) {
  EXPECT_THAT(TextColour(_button), IsColour(Gold));
  Hover();
  EXPECT_THAT(TextColour(_button), IsColour(HoverGold));
  Leave();
  EXPECT_THAT(TextColour(_button), IsColour(Gold));
}

TEST_F(LauncherStylesTest, PressedWinsOverHover) {
  const QImage plate = _button.grab().toImage();
  // The same point that TextColour takes as the face, read before the pointer arrives.
  const QRgb face = plate.pixel(5, 5);
  Hover();
  Press();
  EXPECT_THAT(TextColour(_button), IsColour(PressedOver(face)));
  Release();
  EXPECT_THAT(TextColour(_button), IsColour(HoverGold));
}

TEST_F(LauncherStylesTest, DisabledIsGreyWhateverTheMouseDoesAndTurnsGoldAgainWhenEnabled) {
  _button.setEnabled(false);
  EXPECT_THAT(TextColour(_button), IsColour(DisabledGrey));
  Hover();
  EXPECT_THAT(TextColour(_button), IsColour(DisabledGrey));
  Leave();
  _button.setEnabled(true);
  EXPECT_THAT(TextColour(_button), IsColour(Gold));
}

TEST_F(LauncherStylesTest, EnabledUnderAStillPointerShowsTheHoverColour) {
  _button.setEnabled(false);
  Hover();
  // The pointer does not move after this, so the hover colour has to come from where it already
  // rests.
  _button.setEnabled(true);
  EXPECT_THAT(TextColour(_button), IsColour(HoverGold));
}

TEST_F(LauncherStylesTest, SmallNormalButtonSqueezesTheWholePicture) {
  _button.clearFocus();  // the focus frame would lie over the picture's edge
  // Without text the centre point (39, 12) shows the bare picture too.
  _button.setText(QString());
  _button.resize(78, 24);
  const QImage shown = _button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage expected = QImage(":/resources/button.png")
                              .scaled(78, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32);
  // The bevel shows on all four edges: the picture is stretched, not cut.
  for (const QPoint p :
       {QPoint(39, 0), QPoint(39, 23), QPoint(0, 12), QPoint(77, 12), QPoint(39, 12)}) {
    EXPECT_THAT(shown.pixel(p), IsColour(expected.pixel(p))) << p.x() << "," << p.y();
  }
}

TEST_F(LauncherStylesTest, IconButtonHasNoPictureAndShowsWhatLiesBehind) {
  QPushButton icon("X", &_window);
  LauncherStyles::Set(icon, LauncherStyles::IconButton);
  icon.setGeometry(QRect(QPoint(160, 10), LauncherStyles::IconButtonSize));
  _window.setStyleSheet("QWidget { background: #123456; }");
  icon.show();
  const QImage image = icon.grab().toImage();
  // A point near the corner, clear of the letter, must have the window's background colour.
  EXPECT_THAT(image.pixel(1, 1), IsColour(qRgb(0x12, 0x34, 0x56)));
  EXPECT_EQ(QFontInfo(icon.font()).pixelSize(), 16);
}

class LauncherStylesFocusTest : public test::UiTest,
                                public testing::WithParamInterface<const char*> {};

// Tab moves the keyboard focus from a text box to the button: a dotted frame appears on the
// button's outer two pixels and nothing else about it changes.
TEST_P(LauncherStylesFocusTest, TheFocusedButtonShowsAFrameOnItsEdge) {
  QWidget window;
  window.setStyleSheet("QWidget { background: #123456; }");
  window.resize(200, 60);
  QLineEdit box(&window);
  box.setGeometry(10, 10, 60, 22);
  QPushButton button("NO", &window);
  LauncherStyles::Set(button, GetParam());
  button.setGeometry(100, 10, 78, 24);
  ShowAndWait(window);
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // The first grab needs the button without focus, and Tab needs a widget to start from.
  box.setFocus();
  const QImage before = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  QTest::keyClick(&box, Qt::Key_Tab);
  ASSERT_TRUE(button.hasFocus());
  const QImage after = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);

  int changedOnEdge = 0, changedInside = 0;
  for (int y = 0; y < after.height(); ++y) {
    for (int x = 0; x < after.width(); ++x) {
      // Small shifts in shade do not count as a change.
      if (Distance(before.pixel(x, y), after.pixel(x, y)) < 30) continue;
      // For a 78 x 24 grab the edge is columns 0, 1, 76, 77 and rows 0, 1, 22, 23.
      const bool edge = x < 2 || y < 2 || x >= after.width() - 2 || y >= after.height() - 2;
      ++(edge ? changedOnEdge : changedInside);
    }
  }
  // 2 * (78 + 24) = 204, so at least 51 edge pixels must change.
  const int perimeter = 2 * (after.width() + after.height());
  EXPECT_GE(changedOnEdge, perimeter / 4) << "a dotted frame takes every third pixel";
  EXPECT_EQ(changedInside, 0);
}

// The style name doubles as the test's name, so it may hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Styles, LauncherStylesFocusTest,
                         testing::Values(LauncherStyles::NormalButton, LauncherStyles::IconButton),
                         [](const auto& info) { return std::string(info.param); });

TEST(LauncherFontsTest, ChaparralProIsTheCarriedTypefaceWhileNamedFamiliesComeFromTheSystem) {
  test::UiTest::ApplyStylesOnce();
  const QString defaultFamily = QFontInfo(QApplication::font()).family();
  // The constant and the literal "Chaparral Pro" below are different families to Qt: the first
  // resolves to the carried typeface, the second is looked up in the system.
  EXPECT_EQ(QFontInfo(QFont(LauncherStyles::ChaparralPro)).family(), "Caladea");
  // This machine has neither font installed, so both fall back to the default font.
  EXPECT_EQ(QFontInfo(QFont("Chaparral Pro")).family(), defaultFamily);
  EXPECT_EQ(QFontInfo(QFont("Lucida Console")).family(), defaultFamily);
}

TEST(LauncherFontsTest, NormalLabelIsWhiteCentredCarriedTypefaceOfTwelvePixels) {
  test::UiTest::ApplyStylesOnce();
  QLabel label("Label");
  LauncherStyles::Set(label, LauncherStyles::NormalLabel);
  // The label is never shown, so the style has to be applied by hand before its font and palette
  // are read.
  label.ensurePolished();
  EXPECT_EQ(QFontInfo(label.font()).family(), "Caladea");
  EXPECT_EQ(QFontInfo(label.font()).pixelSize(), 12);
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::white));
  // Masked, so the vertical part of the alignment does not matter.
  EXPECT_EQ(label.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

}  // namespace
