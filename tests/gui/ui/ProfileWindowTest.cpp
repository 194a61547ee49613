/*
 * Drives a real ProfileWindow with simulated keys, clicks and pastes, and checks its result, its
 * texts and its layout. The fixture puts the profiles "abc" and "Knight" into a manager on a
 * temporary folder and opens the dialog over a shown owner window. Exec schedules the steps and
 * then blocks in exec(), so the steps run in the dialog's own event loop and have to end with the
 * dialog closed. What the steps read goes into locals that are compared once exec() has returned.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "gui/ui/UiTest.h"
#include "profiles/ProfileManager.h"
#include "ui/ProfileWindow.h"

namespace {

constexpr char EmptyNameMessage[] = "Profile name is empty.";

// Looks the box up by type and object name, so the tests depend on the dialog keeping both.
QLineEdit& NameBox(ProfileWindow& dialog) {
  return *dialog.findChild<QLineEdit*>("ProfileNameTextBox");
}
void Click(ProfileWindow& dialog, const char* button) {
  QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
}
void Type(ProfileWindow& dialog, const QString& text) {
  // keyClicks() inserts at the cursor, so without clear() typing "Knight" over an opening "abc"
  // could give "abcKnight".
  NameBox(dialog).clear();
  QTest::keyClicks(&NameBox(dialog), text);
}

class ProfileWindowTest : public test::UiTest {
 protected:
  void SetUp() override {
    test::UiTest::SetUp();
    ASSERT_TRUE(_folder.isValid());
    _manager.CreateProfilesDirectory();
    _manager.LoadProfiles();
    // The duplicate and rename tests rely on these two names. _dialog was already constructed with
    // the manager's Profiles before SetUp ran, and those tests expect it to know both names all
    // the same.
    _manager.AddProfile("abc");
    _manager.AddProfile("Knight");
    _owner.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    _owner.setGeometry(300, 200, 360, 480);
    ShowAndWait(_owner);
  }

  // Shows the dialog modally with the given opening name, runs the steps inside it and returns
  // the dialog's result.
  int Exec(const std::optional<QString>& openingName, std::function<void(ProfileWindow&)> steps) {
    _dialog.SetProfileName(openingName);
    // Has to come before exec(), which does not return until the dialog closes.
    test::WhenModalShown<ProfileWindow>(steps);
    return _dialog.exec();
  }

  // The order of these members matters: the manager takes the folder's path, and the dialog takes
  // the manager's profiles and the owner. Destruction runs in reverse, so the dialog goes before
  // the owner it was given, and the folder is removed last.
  QTemporaryDir _folder;
  ProfileManager _manager{_folder.path()};
  QWidget _owner;
  ProfileWindow _dialog{_manager.Profiles, &_owner};
};

TEST_F(ProfileWindowTest, OpensEmptyUnderItsTitleWithTheFocusInTheNameBox) {
  QString header;
  bool nameBoxHasFocus = false;
  EXPECT_EQ(Exec(std::nullopt,
                 [&](ProfileWindow& d) {
                   header = d.findChild<QLabel*>("HeaderStrip")->text();
                   // focusWidget() names the child that holds the focus within the dialog, even
                   // while the dialog is not the active window; hasFocus() would also depend on
                   // the activation.
                   nameBoxHasFocus = d.focusWidget() == &NameBox(d);
                   EXPECT_EQ(NameBox(d).text(), "");
                   d.reject();
                 }),
            QDialog::Rejected);
  EXPECT_EQ(header, "ADD PROFILE");
  EXPECT_TRUE(nameBoxHasFocus);
}

// Two actions wait at once here, one for a QMessageBox and one for the ProfileWindow. Each acts
// only on its own class, so the dialog's steps run while the other action goes on watching for a
// message.
TEST_F(ProfileWindowTest, OkWithTheBoxLeftEmptyRejectsWithoutAMessage) {
  EXPECT_FALSE(test::OpensModalWindow("QMessageBox", [&] {
    EXPECT_EQ(Exec(std::nullopt, [](ProfileWindow& d) { Click(d, "OkButton"); }),
              QDialog::Rejected);
  }));
}

TEST_F(ProfileWindowTest, EnterInTheNameBoxAcceptsLikeOk) {
  EXPECT_EQ(Exec(std::nullopt,
                 [](ProfileWindow& d) {
                   Type(d, "Druid");
                   QTest::keyClick(&NameBox(d), Qt::Key_Return);
                 }),
            QDialog::Accepted);
  EXPECT_EQ(_dialog.ProfileName(), "Druid");
}

// Surrounding spaces are kept, not trimmed; only a name made up of nothing but spaces is refused,
// as the SpacesOnly case shows.
TEST_F(ProfileWindowTest, NameWithSpacesAroundIsAcceptedUnchanged) {
  EXPECT_EQ(Exec(std::nullopt,
                 [](ProfileWindow& d) {
                   Type(d, "  Druid ");
                   Click(d, "OkButton");
                 }),
            QDialog::Accepted);
  EXPECT_EQ(_dialog.ProfileName(), "  Druid ");
}

struct NameErrorCase {
  const char* Name;
  QString Typed;
  QString Message;
};

// googletest finds this overload through the argument's type and prints the case's name in place
// of the raw bytes of the struct.
void PrintTo(const NameErrorCase& c, std::ostream* os) { *os << c.Name; }

class ProfileWindowNameErrorTest : public ProfileWindowTest,
                                   public testing::WithParamInterface<NameErrorCase> {};

TEST_P(ProfileWindowNameErrorTest, ShowsAWarningAndStaysOpenWithTheTextAsTyped) {
  test::ShownMessage shown;
  QString textAfterwards;
  EXPECT_EQ(Exec(std::nullopt,
                 [&](ProfileWindow& d) {
                   Type(d, GetParam().Typed);
                   // Scheduled before the click, because the message box opens during the click
                   // and has to be closed from its own event loop before the steps can go on.
                   test::CloseNextMessageBox(&shown);
                   Click(d, "OkButton");
                   textAfterwards = NameBox(d).text();
                   EXPECT_TRUE(d.isVisible());
                   // The refused name leaves the dialog open, so the steps close it themselves;
                   // otherwise exec() would not return.
                   d.reject();
                 }),
            QDialog::Rejected);
  EXPECT_EQ(shown.Caption, "Error");
  EXPECT_EQ(shown.Text, GetParam().Message);
  EXPECT_EQ(shown.Icon, QMessageBox::Warning);
  EXPECT_EQ(textAfterwards, GetParam().Typed);
}

// Three spaces bring up the empty-name message, whereas a box left untouched closes the dialog
// without one.
INSTANTIATE_TEST_SUITE_P(
    Names, ProfileWindowNameErrorTest,
    testing::Values(NameErrorCase{"SpacesOnly", "   ", EmptyNameMessage},
                    NameErrorCase{"Duplicate", "Knight",
                                  "A profile named \"Knight\" already exists."}),
    [](const testing::TestParamInfo<NameErrorCase>& info) { return info.param.Name; });

TEST_F(ProfileWindowTest, SameNameInAnotherCaseIsNoDuplicate) {
  EXPECT_EQ(Exec(std::nullopt,
                 [](ProfileWindow& d) {
                   Type(d, "KNIGHT");
                   Click(d, "OkButton");
                 }),
            QDialog::Accepted);
}

// The header repeats the window title, which is therefore set before the dialog opens. "abc" is
// itself in the profile list, yet OK on the unchanged name gives Rejected and not a duplicate
// error.
TEST_F(ProfileWindowTest, RenameOpensWithTheNameAndTitleAndAnUnchangedNameRejects) {
  _dialog.setWindowTitle("Rename Profile abc");
  QString header, boxText;
  EXPECT_EQ(Exec(QString("abc"),
                 [&](ProfileWindow& d) {
                   header = d.findChild<QLabel*>("HeaderStrip")->text();
                   boxText = NameBox(d).text();
                   Click(d, "OkButton");
                 }),
            QDialog::Rejected);
  EXPECT_EQ(header, "Rename Profile abc");
  EXPECT_EQ(boxText, "abc");
}

TEST_F(ProfileWindowTest, RenameToAnotherProfilesNameIsADuplicateButACaseChangePasses) {
  test::ShownMessage shown;
  EXPECT_EQ(Exec(QString("abc"),
                 [&](ProfileWindow& d) {
                   Type(d, "Knight");
                   test::CloseNextMessageBox(&shown);
                   Click(d, "OkButton");
                   // The dialog is still open after the refusal, with "Knight" in the box. "ABC"
                   // differs from the opening "abc" only in case, which counts as a change and not
                   // as a duplicate.
                   Type(d, "ABC");
                   Click(d, "OkButton");
                 }),
            QDialog::Accepted);
  EXPECT_EQ(shown.Text, "A profile named \"Knight\" already exists.");
  EXPECT_EQ(_dialog.ProfileName(), "ABC");
}

// What comes into the name box, the way a person puts it there: typed, pasted with Ctrl+V, or
// the selection pasted with the middle button.
enum class Input { Typed, Pasted, MiddleButton };

// Expected is the whole content of the box after the input, the opening name included.
struct InputCase {
  const char* Name;
  QString OpeningName;
  Input How;
  QString Text;
  QString Expected;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.Name; }

class ProfileWindowInputTest : public ProfileWindowTest,
                               public testing::WithParamInterface<InputCase> {};

TEST_P(ProfileWindowInputTest, TakesFortyWholeCharactersOfTheFirstLine) {
  const InputCase& c = GetParam();
  QString shown;
  Exec(c.OpeningName, [&](ProfileWindow& d) {
    QLineEdit& box = NameBox(d);
    // Puts the cursor at the end and drops any selection, so that the input is added to the
    // opening name and does not replace it.
    box.end(false);
    switch (c.How) {
      case Input::Typed:
        QTest::keyClicks(&box, c.Text);
        break;
      case Input::Pasted:
        QApplication::clipboard()->setText(c.Text);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        break;
      case Input::MiddleButton:
        QApplication::clipboard()->setText(c.Text, QClipboard::Selection);
        // Pressing a mouse button moves the cursor to the place clicked. A box 293 pixels wide has
        // its centre at 146, so the click lands at 246, far to the right of the opening "x", and
        // the text goes in after it.
        QTest::mouseClick(&box, Qt::MiddleButton, {}, box.rect().center() + QPoint(100, 0));
        break;
    }
    shown = box.text();
    d.reject();
  });
  EXPECT_EQ(shown, c.Expected);
}

const QString Emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 code units

// The limit of 40 counts UTF-16 code units but never splits a character. After 39 letters an emoji
// would need units 40 and 41, so it is dropped whole, and the "x" behind it does not fill the free
// place; after 38 letters it ends exactly at 40 and only the "x" is lost. Pasted text ends at its
// first line break, for which U+2028 counts too. A loaded name of 45 is not cut, but takes nothing
// more.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ProfileWindowInputTest,
    testing::Values(
        InputCase{"FortyOneTyped", "", Input::Typed, QString(41, u'n'), QString(40, u'n')},
        InputCase{"FortyOnePasted", "", Input::Pasted, QString(41, u'n'), QString(40, u'n')},
        InputCase{"PastedLineFeed", "", Input::Pasted, "a\nb", "a"},
        InputCase{"PastedCarriageReturnAndLineFeed", "", Input::Pasted, "ab\r\ncd\r\n", "ab"},
        InputCase{"PastedLineSeparator", "x", Input::Pasted, QString::fromUtf8("a\u2028b"), "xa"},
        InputCase{"MiddleButtonLineFeed", "x", Input::MiddleButton, "a\nb", "xa"},
        InputCase{"EmojiAcrossTheLimit", QString(39, u'n'), Input::Pasted, Emoji + "x",
                  QString(39, u'n')},
        InputCase{"EmojiUpToTheLimit", QString(38, u'n'), Input::Pasted, Emoji + "x",
                  QString(38, u'n') + Emoji},
        InputCase{"TypedIntoALongerLoadedName", QString(45, u'n'), Input::Typed, "x",
                  QString(45, u'n')}),
    [](const testing::TestParamInfo<InputCase>& info) { return info.param.Name; });

// The limit applies to input, not to a loaded name: were the 45 letters cut to 40 on opening, the
// name would count as changed.
TEST_F(ProfileWindowTest, ALongerLoadedNameOpensWholeAndOkWithoutAChangeRejects) {
  const QString loaded = QString(45, u'n');
  QString boxText;
  EXPECT_EQ(Exec(loaded,
                 [&](ProfileWindow& d) {
                   boxText = NameBox(d).text();
                   QTest::keyClick(&NameBox(d), Qt::Key_Return);
                 }),
            QDialog::Rejected);
  EXPECT_EQ(boxText, loaded);
}

struct CancelCase {
  const char* Name;
  std::function<void(ProfileWindow&)> Cancel;
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.Name; }

class ProfileWindowCancelTest : public ProfileWindowTest,
                                public testing::WithParamInterface<CancelCase> {};

// "Druid" is a name that OK would accept, so Rejected can only come from the way of cancelling.
TEST_P(ProfileWindowCancelTest, RejectsWhateverTheBoxHolds) {
  EXPECT_EQ(Exec(std::nullopt,
                 [](ProfileWindow& d) {
                   Type(d, "Druid");
                   GetParam().Cancel(d);
                 }),
            QDialog::Rejected);
}

INSTANTIATE_TEST_SUITE_P(
    WaysToCancel, ProfileWindowCancelTest,
    testing::Values(
        CancelCase{"Escape",
                   [](ProfileWindow& d) { QTest::keyClick(&NameBox(d), Qt::Key_Escape); }},
        CancelCase{"CloseIconButton", [](ProfileWindow& d) { Click(d, "CloseIconButton"); }},
        CancelCase{"CancelButton", [](ProfileWindow& d) { Click(d, "CancelButton"); }},
        CancelCase{"WindowManagerClose", [](ProfileWindow& d) { d.close(); }}),
    [](const testing::TestParamInfo<CancelCase>& info) { return info.param.Name; });

// The desktop's font at a point size, for the dialog's elements whose font is the platform's
// default; the previous font comes back at the end of the test.
class DesktopFontSize {
 public:
  explicit DesktopFontSize(int pointSize) : _previous(QApplication::font()) {
    QFont font = _previous;
    font.setPointSize(pointSize);
    QApplication::setFont(font);
  }
  // The font belongs to the whole application, so it is put back even when a failed assertion
  // leaves the test early.
  ~DesktopFontSize() { QApplication::setFont(_previous); }

 private:
  const QFont _previous;
};

class ProfileWindowFontSizeTest : public ProfileWindowTest,
                                  public testing::WithParamInterface<int> {};

// At Qt's bare default of 9 points the caption and the box stand where the layout puts them; at
// larger desktop fonts the caption grows, so its text is drawn whole, and the box follows it.
TEST_P(ProfileWindowFontSizeTest, TheCaptionAndTheNameBoxHoldTheirTexts) {
  // The desktop's font is there before the launcher makes its windows.
  const DesktopFontSize fontSize(GetParam());
  // The fixture's _dialog was built before the font changed, so this test makes its own.
  ProfileWindow dialog(_manager.Profiles, &_owner);
  dialog.SetProfileName(u"Ag"_qs);
  QRect caption, box;
  QImage captionPixels;
  int captionAdvance = 0, boxTextHeight = 0;
  test::WhenModalShown<ProfileWindow>([&](ProfileWindow& d) {
    auto* label = d.findChild<QLabel*>("NameCaption");
    caption = label->geometry();
    box = NameBox(d).geometry();
    captionPixels = label->grab().toImage();
    captionAdvance = label->fontMetrics().horizontalAdvance(label->text());
    boxTextHeight = NameBox(d).fontMetrics().height();
    d.reject();
  });
  dialog.exec();
  // Exact places are checked at 9 points only. There the caption ends at 11 + 80 - 1 = 90, left of
  // the box at 96, and the box ends at 96 + 293 - 1 = 388, the right edge expected at each size.
  if (GetParam() == 9) {
    EXPECT_EQ(caption, QRect(11, 53, 80, 22));
    EXPECT_EQ(box, QRect(96, 53, 293, 22));
  }
  const QRect ink = test::InkBounds(captionPixels, qRgb(0, 0, 0), 300);
  EXPECT_LT(ink.right(), captionPixels.width() - 1) << "the caption's text reaches its edge";
  // The advance includes the blank margins around the glyphs, so nine tenths of it is enough. This
  // check also catches a caption with no ink at all: its empty bounds have width 0 and would pass
  // the edge check above.
  EXPECT_GE(ink.width(), captionAdvance * 9 / 10) << "the whole text is drawn";
  EXPECT_LT(caption.right(), box.left());
  EXPECT_EQ(box.right(), 388);
  EXPECT_GE(box.height(), boxTextHeight + 4);
  EXPECT_NEAR(caption.center().y(), box.center().y(), 1);
}

INSTANTIATE_TEST_SUITE_P(PointSizes, ProfileWindowFontSizeTest, testing::Values(9, 10, 11, 14),
                         [](const auto& info) { return std::to_string(info.param) + "pt"; });

}  // namespace
