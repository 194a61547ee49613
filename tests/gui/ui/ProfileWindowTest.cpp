/*
 * Drives a ProfileWindow as a user would, through its name box and buttons, and checks the dialog
 * result, the name it hands back and the warnings it raises. The tests go through Exec, which
 * queues the steps and then blocks in the dialog's own event loop, where a timer runs them. The
 * steps therefore have to end with something that closes the dialog, or exec() never returns.
 * Values needed later are copied into locals of the test, and the dialog is a fixture member so
 * that ProfileName() can still be read after it has closed.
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

// Finds the box by its object name, which has to match the one set in the dialog: findChild
// returns null for an unknown name, and the result is dereferenced here.
QLineEdit& NameBox(ProfileWindow& dialog) {
  return *dialog.findChild<QLineEdit*>("ProfileNameTextBox");
}
void Click(ProfileWindow& dialog, const char* button) {
  QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
}
void Type(ProfileWindow& dialog, const QString& text) {
  // Clearing first makes the result independent of the opening text, the cursor and the selection,
  // so "Knight" typed over "abc" gives "Knight".
  NameBox(dialog).clear();
  QTest::keyClicks(&NameBox(dialog), text);
}

class ProfileWindowTest : public test::UiTest {
 protected:
  void SetUp() override {
    test::UiTest::SetUp();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a folder that
    // could not be created.
    ASSERT_TRUE(_folder.isValid());
    _manager.CreateProfilesDirectory();
    _manager.LoadProfiles();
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
    // Has to be queued before exec(), which does not return until the dialog is closed.
    test::WhenModalShown<ProfileWindow>(steps);
    return _dialog.exec();
  }

  // The order of these members matters: the manager reads the folder's path and the dialog takes
  // the manager's profiles and the owner. Destruction runs in reverse, so the dialog is gone
  // before its owner, which as a Qt parent would otherwise try to delete a member.
  QTemporaryDir _folder;
  ProfileManager _manager{_folder.path()};
  QWidget _owner;
  // Built before SetUp adds "abc" and "Knight"; the duplicate tests rely on the dialog seeing
  // profiles added afterwards.
  ProfileWindow _dialog{_manager.Profiles, &_owner};
};

TEST_F(ProfileWindowTest, OpensEmptyUnderItsTitleWithTheFocusInTheNameBox) {
  QString header;
  bool nameBoxHasFocus = false;
  EXPECT_EQ(Exec(std::nullopt,
                 [&](ProfileWindow& d) {
                   header = d.findChild<QLabel*>("HeaderStrip")->text();
                   // focusWidget() names the child that has the focus within this window, so the
                   // check does not depend on the window being active on the desktop.
                   nameBoxHasFocus = d.focusWidget() == &NameBox(d);
                   EXPECT_EQ(NameBox(d).text(), "");
                   d.reject();
                 }),
            QDialog::Rejected);
  EXPECT_EQ(header, "ADD PROFILE");
  EXPECT_TRUE(nameBoxHasFocus);
}

// Two actions wait at once here: the outer one for a message box, the inner one for the dialog. No
// box comes, so OpensModalWindow drops its own watcher, which TearDown would otherwise report as a
// failure.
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

// Spaces alone are refused, but spaces around a name are kept: all eight characters typed come
// back from ProfileName().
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
  // Becomes part of the test's name, so it has to be unique in the suite and made of letters,
  // digits or underscores.
  const char* Name;
  QString Typed;
  QString Message;
};

// gtest finds this by argument lookup, so it has to stay in the namespace of the struct; without
// it a failure would print the raw bytes of the case.
void PrintTo(const NameErrorCase& c, std::ostream* os) { *os << c.Name; }

// WithParamInterface adds just the parameter; TestWithParam would bring in a second testing::Test
// base beside the one from UiTest.
class ProfileWindowNameErrorTest : public ProfileWindowTest,
                                   public testing::WithParamInterface<NameErrorCase> {};

TEST_P(ProfileWindowNameErrorTest, ShowsAWarningAndStaysOpenWithTheTextAsTyped) {
  test::ShownMessage shown;
  QString textAfterwards;
  EXPECT_EQ(Exec(std::nullopt,
                 [&](ProfileWindow& d) {
                   Type(d, GetParam().Typed);
                   // The click on OK does not return while the message box is open, so the action
                   // that closes the box has to be queued first. Once the click returns, the box
                   // is gone and the dialog's state can be read.
                   test::CloseNextMessageBox(&shown);
                   Click(d, "OkButton");
                   textAfterwards = NameBox(d).text();
                   EXPECT_TRUE(d.isVisible());
                   d.reject();
                 }),
            QDialog::Rejected);
  EXPECT_EQ(shown.Caption, "Error");
  EXPECT_EQ(shown.Text, GetParam().Message);
  EXPECT_EQ(shown.Icon, QMessageBox::Warning);
  EXPECT_EQ(textAfterwards, GetParam().Typed);
}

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

TEST_F(ProfileWindowTest, RenameOpensWithTheNameAndTitleAndAnUnchangedNameRejects) {
  // The header follows the window title as given; without this call it reads "ADD PROFILE", as the
  // first test shows.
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
                   // The same dialog goes on after the warning. "ABC" differs from the opening
                   // name "abc" and from "Knight", so the second OK raises no box and needs no new
                   // watcher.
                   Type(d, "ABC");
                   Click(d, "OkButton");
                 }),
            QDialog::Accepted);
  EXPECT_EQ(shown.Text, "A profile named \"Knight\" already exists.");
  EXPECT_EQ(_dialog.ProfileName(), "ABC");
}

TEST_F(ProfileWindowTest, TheNameBoxTakesFortyCharactersTypedOrPasted) {
  // One character more than the box takes, so the last one has to be dropped.
  const QString fortyOne = QString(41, QChar('n'));
  QString typed, pasted;
  Exec(std::nullopt, [&](ProfileWindow& d) {
    Type(d, fortyOne);
    typed = NameBox(d).text();
    // A box still full from typing would hold forty characters whether or not the paste worked.
    NameBox(d).clear();
    QApplication::clipboard()->setText(fortyOne);
    NameBox(d).paste();
    pasted = NameBox(d).text();
    d.reject();
  });
  EXPECT_EQ(typed, QString(40, QChar('n')));
  EXPECT_EQ(pasted, QString(40, QChar('n')));
}

struct CancelCase {
  const char* Name;
  std::function<void(ProfileWindow&)> Cancel;
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.Name; }

class ProfileWindowCancelTest : public ProfileWindowTest,
                                public testing::WithParamInterface<CancelCase> {};

TEST_P(ProfileWindowCancelTest, RejectsWhateverTheBoxHolds) {
  EXPECT_EQ(Exec(std::nullopt,
                 [](ProfileWindow& d) {
                   // A name that OK would accept, so the rejection can come from the cancelling
                   // step alone.
                   Type(d, "Druid");
                   GetParam().Cancel(d);
                 }),
            QDialog::Rejected);
}

// Escape is sent to the name box and has to reach the dialog from there. close() stands for the
// window manager's request, which QDialog turns into a rejection.
INSTANTIATE_TEST_SUITE_P(
    WaysToCancel, ProfileWindowCancelTest,
    testing::Values(
        CancelCase{"Escape",
                   [](ProfileWindow& d) { QTest::keyClick(&NameBox(d), Qt::Key_Escape); }},
        CancelCase{"CloseIconButton", [](ProfileWindow& d) { Click(d, "CloseIconButton"); }},
        CancelCase{"CancelButton", [](ProfileWindow& d) { Click(d, "CancelButton"); }},
        CancelCase{"WindowManagerClose", [](ProfileWindow& d) { d.close(); }}),
    [](const testing::TestParamInfo<CancelCase>& info) { return info.param.Name; });

}  // namespace
