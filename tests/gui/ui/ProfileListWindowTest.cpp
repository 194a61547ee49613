/*
 * The profile list window is driven through its own widgets, and the results are read back from
 * its rows, counter, enabled controls and the files in a temporary folder. Open fills the manager,
 * then builds and shows the window, so it comes before the helpers that look up a widget. What
 * happens in a modal dialog is scheduled first, and the click or key that opens the dialog
 * follows; when that call returns, the dialog is closed and the outcome can be checked. Tests
 * about cancelled or failed actions compare the list file before and after. Parameterized suites
 * reuse the same fixture for starting, cancelling, keys and display scales.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include "app/App.h"
#include "gui/ui/UiTest.h"
#include "profiles/ProfileManager.h"
#include "support/ChildProcess.h"
#include "support/DesktopInput.h"
#include "support/Files.h"
#include "ui/ProfileListWindow.h"
#include "ui/ProfileWindow.h"
#include "ui/YesNoWindow.h"
#include "validation/GameClientValidator.h"

namespace {

class ProfileListWindowTest : public test::UiTest {
 protected:
  void SetUp() override {
    test::UiTest::SetUp();
    ASSERT_TRUE(_folder.isValid());
    _manager.CreateProfilesDirectory();
  }

  // Writes a list of that many profiles ("Profile 1" ...) and opens the window over it.
  void Open(int profileCount) {
    _manager.LoadProfiles();
    // Profiles go in through the manager, not through the "+" button, so a test can also set up a
    // list above the window's limit, such as 23. They are added before the window is built, which
    // therefore has to show them from the start.
    for (int i = 1; i <= profileCount; ++i) _manager.AddProfile(QString("Profile %1").arg(i));
    _window = std::make_unique<ProfileListWindow>(_manager);
    ShowAndWait(*_window);
  }

  // Looks a child up by object name; the type defaults to a push button. A T of that name has to
  // exist in the window, and Open must have run, because the pointer is dereferenced at once.
  template <typename T = QPushButton>
  T& Element(const char* name) {
    return *_window->findChild<T*>(name);
  }
  QListView& List() { return Element<QListView>("ProfileListBox"); }
  QAction& MenuItem(const char* name) { return *_window->findChild<QAction*>(name); }
  QString Counter() { return Element<QLabel>("ProfileCounterLabel").text(); }
  // Reads the model rather than the painted view, so rows scrolled out of sight are included.
  QStringList Rows() {
    QStringList rows;
    for (int row = 0; row < List().model()->rowCount(); ++row) {
      rows << List().model()->index(row, 0).data().toString();
    }
    return rows;
  }
  bool HasSelection() { return List().selectionModel()->hasSelection(); }

  void Select(int row) {
    // visualRect gives viewport coordinates, and the viewport is what receives an item view's
    // mouse events, so the click goes there. The row has to be in the visible part of the list.
    const QRect rect = List().visualRect(List().model()->index(row, 0));
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_TRUE(HasSelection());
  }
  void Click(const char* button) { QTest::mouseClick(&Element(button), Qt::LeftButton); }
  // Sent straight to the list, whichever widget holds the focus.
  void Key(Qt::Key key) { QTest::keyClick(&List(), key); }

  // Adds a profile through the "+" button and the name dialog.
  void AddThroughDialog(const QString& name) {
    // The name is captured by value because the steps run later, when the dialog is up. They are
    // scheduled before the click, which does not return until the dialog has closed.
    test::WhenModalShown<ProfileWindow>([name](ProfileWindow& dialog) {
      QTest::keyClicks(dialog.findChild<QLineEdit*>("ProfileNameTextBox"), name);
      QTest::mouseClick(dialog.findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    });
    Click("AddProfileButton");
  }
  // Takes the object name of the button to press in the question. Call it before the action that
  // asks, or nothing will answer the dialog.
  void AnswerRemoval(const char* button) {
    test::WhenModalShown<YesNoWindow>([button](YesNoWindow& dialog) {
      QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
    });
  }

  QByteArray ListFile() { return test::ReadBytes(_manager.ProfilesFileFullPath()); }
  // The profile holds a path relative to the folder. It belongs to whichever profile is in that
  // row now, so after a removal the same row gives another file.
  QString CfgPath(int row) { return _folder.filePath(_manager.Profiles.At(row)->CfgPath()); }

  // The order of these members matters: the manager is built from the folder's path, and the
  // window from the manager. Destruction runs the other way, so the window goes first and the
  // folder with its files last.
  QTemporaryDir _folder;
  ProfileManager _manager{_folder.path()};
  std::unique_ptr<ProfileListWindow> _window;
};

TEST_F(ProfileListWindowTest, EmptyListCountsZeroAndOffersOnlyAdding) {
  Open(0);
  EXPECT_EQ(Counter(), "0 / 20");
  EXPECT_FALSE(Element("StartClientButton").isEnabled());
  EXPECT_FALSE(Element("RemoveProfileButton").isEnabled());
  EXPECT_TRUE(Element("AddProfileButton").isEnabled());
  EXPECT_TRUE(MenuItem("AddProfileMenuItem").isEnabled());
  EXPECT_TRUE(Element("StartCamPlayerButton").isEnabled());
  // With nothing selected, none of the keys that start, remove or rename may open a dialog.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Delete, Qt::Key_F2}) {
    EXPECT_FALSE(test::OpensModalWindow("QDialog", [&] { Key(key); })) << key;
  }
  // The menu entries are triggered directly, without opening the menu, and must be just as quiet
  // without a selection.
  for (const char* item : {"RenameProfileMenuItem", "RemoveProfileMenuItem"}) {
    EXPECT_FALSE(test::OpensModalWindow("QDialog", [&] { MenuItem(item).trigger(); })) << item;
  }
}

// One list size with the counter text and the state of both ways to add that it must lead to.
struct LoadedCase {
  int Profiles;
  const char* Counter;
  bool AddingEnabled;
};

// GoogleTest finds this by overload and prints the counter text in place of the struct's raw
// bytes.
void PrintTo(const LoadedCase& c, std::ostream* os) { *os << c.Counter; }

class ProfileListWindowLoadedTest : public ProfileListWindowTest,
                                    public testing::WithParamInterface<LoadedCase> {};

TEST_P(ProfileListWindowLoadedTest, ShowsEveryProfileAndCountsAgainstTwenty) {
  Open(GetParam().Profiles);
  EXPECT_EQ(Rows().size(), GetParam().Profiles);
  EXPECT_EQ(Counter(), GetParam().Counter);
  EXPECT_EQ(Element("AddProfileButton").isEnabled(), GetParam().AddingEnabled);
  EXPECT_EQ(MenuItem("AddProfileMenuItem").isEnabled(), GetParam().AddingEnabled);
  // Loaded profiles are listed without one being picked for the user.
  EXPECT_FALSE(HasSelection());
}

// 19 is the last size that allows adding and 20 the first that does not. 23 shows that a longer
// list is still listed in full and counted as it is, with adding off.
INSTANTIATE_TEST_SUITE_P(Counts, ProfileListWindowLoadedTest,
                         testing::Values(LoadedCase{3, "3 / 20", true},
                                         LoadedCase{19, "19 / 20", true},
                                         LoadedCase{20, "20 / 20", false},
                                         LoadedCase{23, "23 / 20", false}));

TEST_F(ProfileListWindowTest, TheTwentiethProfileDisablesAddingAndARemovalEnablesItAgain) {
  Open(19);
  // Goes through the window, so the controls have to follow a change made while it is open: 19
  // becomes 20 and adding goes off.
  AddThroughDialog("Twentieth");
  EXPECT_EQ(Counter(), "20 / 20");
  EXPECT_FALSE(Element("AddProfileButton").isEnabled());
  EXPECT_FALSE(MenuItem("AddProfileMenuItem").isEnabled());

  Select(0);
  // The answer has to be waiting before Delete opens the question. The removal brings 20 back to
  // 19, below the limit.
  AnswerRemoval("YesButton");
  Key(Qt::Key_Delete);
  EXPECT_EQ(Counter(), "19 / 20");
  EXPECT_TRUE(Element("AddProfileButton").isEnabled());
  EXPECT_TRUE(MenuItem("AddProfileMenuItem").isEnabled());
}

TEST_F(ProfileListWindowTest, AddedProfileIsTheLastRowUnselectedAndSaved) {
  Open(2);
  test::WhenModalShown<ProfileWindow>([](ProfileWindow& dialog) {
    QTest::keyClicks(dialog.findChild<QLineEdit*>("ProfileNameTextBox"), "Druid");
    // Return in the text box confirms the name, where AddThroughDialog clicks OK.
    QTest::keyClick(dialog.findChild<QLineEdit*>("ProfileNameTextBox"), Qt::Key_Return);
  });
  MenuItem("AddProfileMenuItem").trigger();
  EXPECT_THAT(Rows(), testing::ElementsAre("Profile 1", "Profile 2", "Druid"));
  EXPECT_FALSE(HasSelection());
  EXPECT_EQ(Counter(), "3 / 20");
  // A second manager reads the same folder, so the name it finds must have come from disk and not
  // from the first one's memory.
  ProfileManager reloaded(_folder.path());
  reloaded.LoadProfiles();
  ASSERT_EQ(reloaded.Profiles.Count(), 3);
  EXPECT_EQ(reloaded.Profiles.At(2)->Name(), "Druid");
}

TEST_F(ProfileListWindowTest, SelectionEnablesStartingAndRemoving) {
  Open(2);
  Select(1);
  EXPECT_TRUE(Element("StartClientButton").isEnabled());
  EXPECT_TRUE(Element("RemoveProfileButton").isEnabled());
}

TEST_F(ProfileListWindowTest, DeleteAsksAboutTheSelectedProfile) {
  Open(2);
  Select(1);
  QString question;
  // Capturing by reference is fine here, as the dialog is closed before the key call returns and
  // the question is still in scope. Rejecting it ends the dialog without a removal.
  test::WhenModalShown<YesNoWindow>([&](YesNoWindow& dialog) {
    question = dialog.findChild<QLabel*>("MessageText")->text();
    dialog.reject();
  });
  Key(Qt::Key_Delete);
  EXPECT_EQ(question, "Are you sure you want to delete Profile 2 profile?");
}

TEST_F(ProfileListWindowTest, F2RenamesTheSelectedProfileWhichStaysSelected) {
  Open(2);
  Select(0);
  QString title, openingName;
  test::WhenModalShown<ProfileWindow>([&](ProfileWindow& dialog) {
    title = dialog.windowTitle();
    auto* box = dialog.findChild<QLineEdit*>("ProfileNameTextBox");
    openingName = box->text();
    // With the old name selected, typing replaces it; otherwise the letters would join "Profile
    // 1".
    box->selectAll();
    QTest::keyClicks(box, "Knight");
    QTest::keyClick(box, Qt::Key_Return);
  });
  Key(Qt::Key_F2);
  // The word appears twice because the title is "Rename Profile " followed by the name "Profile
  // 1".
  EXPECT_EQ(title, "Rename Profile Profile 1");
  EXPECT_EQ(openingName, "Profile 1");
  EXPECT_THAT(Rows(), testing::ElementsAre("Knight", "Profile 2"));
  // value(0) gives an invalid index with row -1 when nothing is selected, so a lost selection
  // fails the check and does not crash.
  EXPECT_EQ(List().selectionModel()->selectedRows().value(0).row(), 0);
  EXPECT_THAT(QString::fromUtf8(ListFile()).toStdString(), testing::HasSubstr("Knight"));
}

TEST_F(ProfileListWindowTest, F2AndEnterOnALongerLoadedNameLeaveItAndTheFileAsTheyWere) {
  const QString loaded = QString(45, u'n');
  Open(0);
  _manager.AddProfile(u"short"_qs);
  // The 45 letters are set through the manager, without passing the dialog's text box. The window
  // is already open and has to pick up both changes.
  _manager.RenameProfile(_manager.Profiles.At(0), loaded);
  const QByteArray before = ListFile();
  // Equal bytes alone would not reveal a file rewritten with the same content; the modification
  // time does.
  const QDateTime writtenAt = QFileInfo(_manager.ProfilesFileFullPath()).lastModified();
  Select(0);
  test::WhenModalShown<ProfileWindow>(
      [](ProfileWindow& dialog) { test::PressKey(dialog, Qt::Key_Return); });
  Key(Qt::Key_F2);
  // The full 45 letters must survive: opening the dialog and confirming must not shorten the name.
  EXPECT_THAT(Rows(), testing::ElementsAre(loaded));
  EXPECT_EQ(ListFile(), before);
  EXPECT_EQ(QFileInfo(_manager.ProfilesFileFullPath()).lastModified(), writtenAt);
}

TEST_F(ProfileListWindowTest, RemovalDeletesTheProfileAndItsConfigurationAndLeavesNoSelection) {
  Open(2);
  // The configuration file is made by hand, so that there is something for the removal to delete.
  test::WriteBytes(CfgPath(0), "cfg");
  Select(0);
  AnswerRemoval("YesButton");
  Click("RemoveProfileButton");
  EXPECT_THAT(Rows(), testing::ElementsAre("Profile 2"));
  // Spelled out, because row 0 now belongs to "Profile 2" and CfgPath(0) would name that profile's
  // file.
  EXPECT_FALSE(QFileInfo::exists(_folder.filePath("profiles/0.cfg")));
  // The next row must not inherit the selection, or a second press of Remove would hit a profile
  // the user never chose.
  EXPECT_FALSE(HasSelection());
  EXPECT_FALSE(Element("StartClientButton").isEnabled());
  EXPECT_FALSE(Element("RemoveProfileButton").isEnabled());
  EXPECT_EQ(Counter(), "1 / 20");
}

TEST_F(ProfileListWindowTest, AKeyReleasedWithoutItsPressInTheListDoesNothing) {
  Open(1);
  Select(0);
  // The Enter that confirmed a dialog is pressed there and released in the list.
  EXPECT_FALSE(test::OpensModalWindow("QDialog", [&] {
    // Sends the release alone; keyClick would send the press as well.
    QTest::sendKeyEvent(QTest::Release, &List(), Qt::Key_Return, QString(), Qt::NoModifier);
  }));
  // The counterpart: a full press and release on the same selection does open a dialog, so the
  // quiet result above is not due to a dead key.
  EXPECT_TRUE(test::OpensModalWindow("QDialog", [&] { Key(Qt::Key_Return); }));
}

TEST_F(ProfileListWindowTest, ADoubleClickBelowTheLastRowStartsNothing) {
  Open(1);
  // 60 pixels below the middle of the only row, on the empty part of the list.
  const QPoint belowLastRow =
      List().visualRect(List().model()->index(0, 0)).center() + QPoint(0, 60);
  EXPECT_FALSE(test::OpensModalWindow("QDialog", [&] {
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, belowLastRow);
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, belowLastRow);
  }));
}

// One way to start a program, with the message it must end in. Start takes the base fixture
// because the derived one, which has this struct as its parameter type, is not declared yet.
struct StartCase {
  const char* Name;
  std::function<void(ProfileListWindowTest&)> Start;
  QString Message;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.Name; }

// The helpers are public because the lambdas in the parameter list call them from outside the
// class.
class ProfileListWindowStartTest : public ProfileListWindowTest,
                                   public testing::WithParamInterface<StartCase> {
 public:
  void ClickStartClient() {
    Select(0);
    Click("StartClientButton");
  }
  // A person's double click: a click, then the press that the system reports as the double one.
  void DoubleClickRow() {
    // No Select here: the first click of the pair already selects the row.
    const QPoint row = List().visualRect(List().model()->index(0, 0)).center();
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, row);
  }
  void PressEnter() {
    Select(0);
    Key(Qt::Key_Return);
  }
  void ClickStartCamPlayer() { Click("StartCamPlayerButton"); }
};

// The test program's folder holds neither client, so the first check fails.
TEST_P(ProfileListWindowStartTest, AFailedCheckShowsItsMessageWithTheErrorIconAndChangesNothing) {
  Open(1);
  const QByteArray before = ListFile();
  test::ShownMessage shown;
  // Set up before the start, since the message box blocks until it is closed. Its caption, text
  // and icon are copied into shown, as the box itself is gone by the time they are checked.
  test::CloseNextMessageBox(&shown);
  GetParam().Start(*this);
  EXPECT_EQ(shown.Caption, "Error");
  EXPECT_EQ(shown.Text, GetParam().Message);
  EXPECT_EQ(shown.Icon, QMessageBox::Critical);
  // Neither program may be registered as running after a failed check, and the window must stay
  // open for another try.
  EXPECT_EQ(App::GameClient(), nullptr);
  EXPECT_EQ(App::CamPlayer(), nullptr);
  EXPECT_TRUE(_window->isVisible());
  EXPECT_EQ(ListFile(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ProfileListWindowStartTest,
    testing::Values(StartCase{"StartClientButton",
                              [](ProfileListWindowTest& t) {
                                // The cast down is valid because the test passes *this, which is a
                                // ProfileListWindowStartTest. The same holds for the three cases
                                // below.
                                static_cast<ProfileListWindowStartTest&>(t).ClickStartClient();
                              },
                              GameClientValidator::ClientNotFoundMessage},
                    StartCase{"DoubleClickOnARow",
                              [](ProfileListWindowTest& t) {
                                static_cast<ProfileListWindowStartTest&>(t).DoubleClickRow();
                              },
                              GameClientValidator::ClientNotFoundMessage},
                    StartCase{"EnterWithASelection",
                              [](ProfileListWindowTest& t) {
                                static_cast<ProfileListWindowStartTest&>(t).PressEnter();
                              },
                              GameClientValidator::ClientNotFoundMessage},
                    StartCase{"StartCamPlayerButton",
                              [](ProfileListWindowTest& t) {
                                static_cast<ProfileListWindowStartTest&>(t).ClickStartCamPlayer();
                              },
                              GameClientValidator::CamPlayerNotFoundMessage}),
    [](const testing::TestParamInfo<StartCase>& info) { return info.param.Name; });

TEST_F(ProfileListWindowTest, VersionLabelShowsVFollowedByTheVersionOrVAlone) {
  // The version is shared by the whole application, so it is put back at the end. The checks
  // between are EXPECTs, which do not leave the test early and skip that.
  const QString buildVersion = QCoreApplication::applicationVersion();
  QCoreApplication::setApplicationVersion("2.0.5.7");
  Open(0);
  EXPECT_EQ(Element<QLabel>("VersionLabel").text(), "v2.0.5");
  QCoreApplication::setApplicationVersion(QString());
  // A second window, never shown, is enough: the label has its text once the window is built.
  ProfileListWindow withoutVersion(_manager);
  EXPECT_EQ(withoutVersion.findChild<QLabel*>("VersionLabel")->text(), "v");
  QCoreApplication::setApplicationVersion(buildVersion);
}

// One way to back out of a dialog: Schedule queues the user's steps, Open names what brings the
// dialog up.
struct CancelCase {
  const char* Name;
  std::function<void()> Schedule;  // what the user does in the dialog
  const char* Open;                // "AddProfileMenuItem", "F2" or "Delete"
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.Name; }

class ProfileListWindowCancelTest : public ProfileListWindowTest,
                                    public testing::WithParamInterface<CancelCase> {};

TEST_P(ProfileListWindowCancelTest, LeavesTheListAndItsFileAsTheyWere) {
  Open(2);
  // Gives the first profile a configuration file, so that a removal carried out in spite of "no"
  // would show as a missing file.
  test::WriteBytes(CfgPath(0), "cfg");
  Select(0);
  const QByteArray before = ListFile();
  const QDateTime writtenAt = QFileInfo(_manager.ProfilesFileFullPath()).lastModified();
  // Queued before the key or menu entry below, which returns after the dialog has closed.
  GetParam().Schedule();
  // As a QString the comparisons below look at the text; two const char pointers would be compared
  // by address. A value other than "F2" or "Delete" takes the last branch and opens the add
  // dialog.
  const QString open = GetParam().Open;
  if (open == "F2") {
    Key(Qt::Key_F2);
  } else if (open == "Delete") {
    Key(Qt::Key_Delete);
  } else {
    MenuItem("AddProfileMenuItem").trigger();
  }
  EXPECT_THAT(Rows(), testing::ElementsAre("Profile 1", "Profile 2"));
  EXPECT_EQ(ListFile(), before);
  // Catches a needless save as well: the same bytes written again would pass the check above but
  // change the time.
  EXPECT_EQ(QFileInfo(_manager.ProfilesFileFullPath()).lastModified(), writtenAt);
  EXPECT_TRUE(QFileInfo::exists(CfgPath(0)));
}

void InNameDialog(std::function<void(ProfileWindow&)> steps) {
  test::WhenModalShown<ProfileWindow>(steps);
}
// Types a name first, so that a cancel which still saved it would show up in the rows. The
// button's object name chooses between Cancel and the close icon.
void TypeAndCancel(ProfileWindow& dialog, const char* cancel) {
  QTest::keyClicks(dialog.findChild<QLineEdit*>("ProfileNameTextBox"), "Druid");
  QTest::mouseClick(dialog.findChild<QPushButton*>(cancel), Qt::LeftButton);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ProfileListWindowCancelTest,
    testing::Values(
        CancelCase{"AddCancelled",
                   [] { InNameDialog([](ProfileWindow& d) { TypeAndCancel(d, "CancelButton"); }); },
                   "AddProfileMenuItem"},
        CancelCase{"AddEscaped",
                   [] {
                     // Escape is sent to the text box, where the user's cursor would be, with no
                     // name typed.
                     InNameDialog([](ProfileWindow& d) {
                       QTest::keyClick(d.findChild<QLineEdit*>("ProfileNameTextBox"),
                                       Qt::Key_Escape);
                     });
                   },
                   "AddProfileMenuItem"},
        CancelCase{
            "RenameClosed",
            [] { InNameDialog([](ProfileWindow& d) { TypeAndCancel(d, "CloseIconButton"); }); },
            "F2"},
        CancelCase{"RenameUnchanged",
                   [] {
                     // OK on an untouched name counts as a cancel here: it may not write the file.
                     InNameDialog([](ProfileWindow& d) {
                       QTest::mouseClick(d.findChild<QPushButton*>("OkButton"), Qt::LeftButton);
                     });
                   },
                   "F2"},
        CancelCase{"RemovalDeclined",
                   [] {
                     test::WhenModalShown<YesNoWindow>([](YesNoWindow& d) {
                       QTest::mouseClick(d.findChild<QPushButton*>("NoButton"), Qt::LeftButton);
                     });
                   },
                   "Delete"},
        CancelCase{"RemovalEscaped",
                   [] {
                     // Escape must mean "no" for a removal, the same as the button in the case
                     // before.
                     test::WhenModalShown<YesNoWindow>(
                         [](YesNoWindow& d) { test::PressKey(d, Qt::Key_Escape); });
                   },
                   "Delete"}),
    [](const testing::TestParamInfo<CancelCase>& info) { return info.param.Name; });

TEST_F(ProfileListWindowTest, OpensCentredOnTheScreenWithTheFocusInTheList) {
  Open(1);
  EXPECT_EQ(_window->frameGeometry().size(), QSize(360, 480));
  // The sum of the horizontal and vertical offsets may be 2 pixels, which allows for rounding when
  // odd sizes are halved.
  EXPECT_LE((_window->frameGeometry().center() - _window->screen()->availableGeometry().center())
                .manhattanLength(),
            2);
  // focusWidget names the child that has the window's focus even if the window itself is not
  // active.
  EXPECT_EQ(_window->focusWidget(), &List());
}

TEST_F(ProfileListWindowTest, TheStripDragsTheWindowUntilTheButtonIsReleased) {
  Open(1);
  QWidget& strip = Element<QWidget>("WindowDragHandle");
  const QPoint start = _window->pos();
  const QPoint grip(100, 15);
  QTest::mousePress(&strip, Qt::LeftButton, {}, grip);
  // The position is relative to the strip, so a move of (80, 60) from the grip asks the window for
  // the same shift. The move is awaited, as it goes through the window system.
  QTest::mouseMove(&strip, grip + QPoint(80, 60));
  ASSERT_TRUE(QTest::qWaitFor([&] { return _window->pos() == start + QPoint(80, 60); }));
  // Remembered in screen coordinates, because the strip's own coordinates travel with the window.
  // The later move is mapped back from here and adds (40, 30) with no button held.
  const QPoint released = strip.mapToGlobal(grip);
  QTest::mouseRelease(&strip, Qt::LeftButton, {}, grip);
  QTest::mouseMove(&strip, strip.mapFromGlobal(released) + QPoint(40, 30));
  // Lets a move that was wrongly started take effect before the position is checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(_window->pos(), start + QPoint(80, 60));
}

TEST_F(ProfileListWindowTest, UnderscoreMinimisesAndXCloses) {
  Open(0);
  Click("MinimalizeIconButton");
  EXPECT_TRUE(QTest::qWaitFor([&] { return _window->isMinimized(); }));
  // Restored and exposed again first, so that the close button is clicked on a visible window.
  _window->showNormal();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(_window.get()));
  Click("QuitIconButton_Click");
  EXPECT_FALSE(_window->isVisible());
}

// The key pressed in a fresh, unselected list and the row it must select.
struct ArrowCase {
  const char* Name;
  int Profiles;
  Qt::Key Key;
  int SelectedRow;
};

void PrintTo(const ArrowCase& c, std::ostream* os) { *os << c.Name; }

class ProfileListWindowArrowTest : public ProfileListWindowTest,
                                   public testing::WithParamInterface<ArrowCase> {};

TEST_P(ProfileListWindowArrowTest, TheFirstKeySelectsTheRowItGoesTo) {
  Open(GetParam().Profiles);
  // No row is clicked before this, so the key itself has to make the first selection.
  test::PressKey(*_window, GetParam().Key);
  const QModelIndexList selected = List().selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected.first().row(), GetParam().SelectedRow);
}

// Down in a list of three must give row 0, not 1: with no selection there is no row to step on
// from. Up gives row 0 as well, and End gives 3 - 1 = 2.
INSTANTIATE_TEST_SUITE_P(Keys, ProfileListWindowArrowTest,
                         testing::Values(ArrowCase{"OneProfileDown", 1, Qt::Key_Down, 0},
                                         ArrowCase{"OneProfileUp", 1, Qt::Key_Up, 0},
                                         ArrowCase{"OneProfileHome", 1, Qt::Key_Home, 0},
                                         ArrowCase{"OneProfileEnd", 1, Qt::Key_End, 0},
                                         ArrowCase{"ThreeProfilesDown", 3, Qt::Key_Down, 0},
                                         ArrowCase{"ThreeProfilesUp", 3, Qt::Key_Up, 0},
                                         ArrowCase{"ThreeProfilesHome", 3, Qt::Key_Home, 0},
                                         ArrowCase{"ThreeProfilesEnd", 3, Qt::Key_End, 2}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The list with the focus and no selection looks the same as without the focus: no row is drawn
// as current. The same holds after a removal, which leaves no selection.
TEST_F(ProfileListWindowTest, NothingLooksSelectedWhileNothingIsSelected) {
  Open(3);
  ASSERT_TRUE(QTest::qWaitForWindowActive(_window.get()));
  // Compares two grabs of the list, with and without focus, pixel for pixel. The focus is given
  // back at the end so that the lambda can be run again. An ASSERT inside it leaves the lambda
  // alone.
  const auto expectNoRowDrawnAsCurrent = [&] {
    // After a dialog the window manager gives the window back its activation in its own time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return List().hasFocus(); }));
    const QImage focused = List().grab().toImage();
    List().clearFocus();
    EXPECT_EQ(focused, List().grab().toImage());
    List().setFocus();
  };
  expectNoRowDrawnAsCurrent();
  Select(1);
  // Row 1 is removed from the middle, where a neighbouring row could easily become current and be
  // drawn so.
  AnswerRemoval("YesButton");
  Key(Qt::Key_Delete);
  expectNoRowDrawnAsCurrent();
  Key(Qt::Key_Down);
  // The removal must leave no hidden starting point either: Down begins at row 0 as in a fresh
  // list.
  EXPECT_EQ(List().selectionModel()->selectedRows().value(0).row(), 0);
}

// A button, the key pressed while it has the focus, and the dialog class that proves the click.
struct FocusedButtonCase {
  const char* Name;
  const char* Button;
  Qt::Key Key;
  const char* Opens;  // the class of the modal window that the click opens
};

void PrintTo(const FocusedButtonCase& c, std::ostream* os) { *os << c.Name; }

class ProfileListWindowFocusedButtonTest : public ProfileListWindowTest,
                                           public testing::WithParamInterface<FocusedButtonCase> {};

TEST_P(ProfileListWindowFocusedButtonTest, ReturnOrEnterClicksIt) {
  Open(1);
  // The selection enables Remove and Start client. It comes before setFocus, since the click in
  // the list takes the focus there.
  Select(0);
  Element(GetParam().Button).setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(
      test::OpensModalWindow(GetParam().Opens, [&] { test::PressKey(*_window, GetParam().Key); }));
}

// Return and Enter on the keypad are different keys in Qt, so both occur. The start buttons lead
// to a QMessageBox because neither program lies in the test program's folder.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ProfileListWindowFocusedButtonTest,
    testing::Values(
        FocusedButtonCase{"AddReturn", "AddProfileButton", Qt::Key_Return, "ProfileWindow"},
        FocusedButtonCase{"RemoveEnter", "RemoveProfileButton", Qt::Key_Enter, "YesNoWindow"},
        FocusedButtonCase{"StartCamPlayerReturn", "StartCamPlayerButton", Qt::Key_Return,
                          "QMessageBox"},
        FocusedButtonCase{"StartClientEnter", "StartClientButton", Qt::Key_Enter, "QMessageBox"}),
    [](const auto& info) { return std::string(info.param.Name); });

class ProfileListWindowMenuKeyTest : public ProfileListWindowTest,
                                     public testing::WithParamInterface<const char*> {};

// The real key through the X server: Qt turns the menu key into a context menu itself.
TEST_P(ProfileListWindowMenuKeyTest, OpensTheListsContextMenu) {
  Open(1);
  ASSERT_TRUE(QTest::qWaitForWindowActive(_window.get()));
  ASSERT_TRUE(List().hasFocus());
  QStringList entries;
  QTimer poll;
  // The menu is a popup, not a modal dialog, so a timer looks for it every 10 ms. Once found, its
  // texts are read and it is closed, which also keeps a later tick from adding the entries again.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    for (const QAction* action : menu->actions()) entries << action->text();
    menu->close();
  });
  // Running before the key is sent, so the menu is found even if it holds up the call that opened
  // it.
  poll.start(10);
  test::PressKey(QString::fromLatin1(GetParam()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !entries.isEmpty(); }));
  // The empty text is the separator, and "&" marks the shortcut letter of the first entry.
  EXPECT_EQ(entries, QStringList({"&Add profile...", "", "Rename", "Remove"}));
}

INSTANTIATE_TEST_SUITE_P(Keys, ProfileListWindowMenuKeyTest, testing::Values("Menu", "shift+F10"),
                         [](const auto& info) {
                           // A test name may not contain the "+" of "shift+F10", so the first
                           // letter picks a plain name.
                           return std::string(info.param[0] == 'M' ? "Menu" : "ShiftF10");
                         });

// The header texts stand at the top left of their padding (10 left, 9 top), without QLabel's
// indent: the capitals' ink starts within a pixel or two of it.
TEST_F(ProfileListWindowTest, HeaderTextsStandAtTheirPadding) {
  constexpr QRgb Gold = 0xFFA68B13;
  Open(0);
  QRect dialogInk;
  QFont dialogFont;
  test::WhenModalShown<ProfileWindow>([&](ProfileWindow& dialog) {
    auto* strip = dialog.findChild<QLabel*>("HeaderStrip");
    // Ink and font are copied while the dialog exists; its strip is gone by the time they are
    // compared.
    dialogInk = test::InkBounds(strip->grab().toImage(), Gold);
    dialogFont = strip->font();
    dialog.reject();
  });
  Click("AddProfileButton");
  QLabel& listHeader = Element<QLabel>("ProfileListHeader");
  for (const auto& [ink, font] :
       {std::pair{test::InkBounds(listHeader.grab().toImage(), Gold), listHeader.font()},
        std::pair{dialogInk, dialogFont}}) {
    const QFontMetrics metrics(font);
    EXPECT_GE(ink.left(), 10);
    EXPECT_LE(ink.left(), 12);
    // Capitals reach from the baseline up by their cap height, and the baseline lies one ascent
    // below the top of the line. With an ascent of 15 and a cap height of 10 the ink would start
    // at 9 + 15 - 10 = 14, give or take 2.
    EXPECT_NEAR(ink.top(), 9 + metrics.ascent() - metrics.capHeight(), 2);
  }
}

class ProfileListWindowLogoTest : public ProfileListWindowTest,
                                  public testing::WithParamInterface<int> {};

// Run in a child with the display scaled: the logo's pixels are the source picture scaled
// straight to the device's pixels (121 x 109 at 1, 242 x 218 at 2), not a small copy enlarged.
TEST_P(ProfileListWindowLogoTest, IsDrawnFromTheSourceAtTheDevicesPixelRatio) {
  const int scale = GetParam();
  // Qt reads the scale factor when the application is created, too late for this process. The
  // parent run starts the same test again in a child with the variable set and returns; the checks
  // below run in the child.
  if (!test::IsChildRun()) {
    QProcessEnvironment scaled;
    scaled.insert("QT_SCALE_FACTOR", QString::number(scale));
    return test::RunThisTestInChild({"env"}, scaled);
  }
  ASSERT_EQ(qApp->devicePixelRatio(), scale);
  Open(0);
  const QImage shown =
      Element<QWidget>("Logo").grab().toImage().convertToFormat(QImage::Format_ARGB32);
  // The widget is 134 x 109 in logical pixels, so 268 x 218 device pixels at scale 2.
  ASSERT_EQ(shown.size(), QSize(134, 109) * scale);
  const QImage picture = QImage(":/resources/smok.png")
                             .scaled(shown.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
  // The picture is narrower than the widget and stands centred at the top: (134 - 121) / 2 gives 6
  // at scale 1, (268 - 242) / 2 gives 13 at scale 2.
  const QPoint offset((shown.width() - picture.width()) / 2, 0);
  qint64 difference = 0, opaque = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb expected = picture.pixel(x, y);
      // Partly transparent pixels are mixed with the background in the grab and cannot be compared
      // with the source.
      if (qAlpha(expected) < 255) continue;
      const QRgb actual = shown.pixel(QPoint(x, y) + offset);
      difference += std::abs(qRed(actual) - qRed(expected)) +
                    std::abs(qGreen(actual) - qGreen(expected)) +
                    std::abs(qBlue(actual) - qBlue(expected));
      ++opaque;
    }
  }
  // Makes sure the mean rests on at least a tenth of the picture, about 1318 pixels at scale 1,
  // and that the division below is not by zero.
  ASSERT_GT(opaque, picture.width() * picture.height() / 10);
  // The three channels are summed, so the limit is less than one colour level per pixel for all of
  // them together. A small copy enlarged would blur the edges and exceed it.
  EXPECT_LT(double(difference) / double(opaque), 1.0) << "mean difference per opaque pixel";
}

INSTANTIATE_TEST_SUITE_P(Scales, ProfileListWindowLogoTest, testing::Values(1, 2),
                         [](const auto& info) {
                           // A test name cannot be passed as a bare number here without losing its
                           // meaning, so 2 becomes "ScaleFactor2".
                           return "ScaleFactor" + std::to_string(info.param);
                         });

TEST_F(ProfileListWindowTest, TheDisabledAddButtonStillShowsItsTooltip) {
  Open(ProfileManager::MaxProfileCount);
  // Qt shows tooltips for widgets of the active window by default, so the activation has to come
  // first.
  ASSERT_TRUE(QTest::qWaitForWindowActive(_window.get()));
  QPushButton& add = Element("AddProfileButton");
  ASSERT_FALSE(add.isEnabled());
  test::MoveMouseOnto(add);
  // A tooltip appears after the pointer has rested for a while, hence the wait of up to three
  // seconds.
  EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
  EXPECT_EQ(QToolTip::text(), "Add new profile");
}

}  // namespace
