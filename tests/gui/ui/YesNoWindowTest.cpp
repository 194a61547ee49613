/*
 * Opens YesNoWindow modally over a visible owner and checks its texts, its placement, the wrapping
 * of a long question and the result of the ways to close it. Exec queues an action for the dialog
 * and then blocks in exec(), so the action has to close the dialog. The dialogs are locals of the
 * tests and can still be inspected after they have closed.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "gui/ui/UiTest.h"
#include "ui/YesNoWindow.h"

namespace {

class YesNoWindowTest : public test::UiTest {
 protected:
  void SetUp() override {
    test::UiTest::SetUp();
    // Without a frame the owner's frameGeometry() equals the geometry set below, which the
    // centring test compares against.
    _owner.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    _owner.setGeometry(300, 200, 360, 480);
    ShowAndWait(_owner);
  }

  // Shows the dialog modally, runs the action inside its event loop, returns its result.
  int Exec(YesNoWindow& dialog, std::function<void(YesNoWindow&)> action) {
    test::WhenModalShown<YesNoWindow>(action);
    return dialog.exec();
  }

  static QPushButton& Button(YesNoWindow& dialog, const char* name) {
    return *dialog.findChild<QPushButton*>(name);
  }

  QWidget _owner;
};

TEST_F(YesNoWindowTest, AsksAreYouSureUnderItsTitleWhenNoMessageIsSet) {
  YesNoWindow dialog(&_owner);
  QString message, header;
  Exec(dialog, [&](YesNoWindow& shown) {
    message = shown.findChild<QLabel*>("MessageText")->text();
    header = shown.findChild<QLabel*>("HeaderStrip")->text();
    shown.reject();
  });
  EXPECT_EQ(message, "Are you sure?");
  EXPECT_EQ(header, "Remove profile?");
}

TEST_F(YesNoWindowTest, OpensCentredOverItsOwnerWithoutFocusOnAnyButton) {
  YesNoWindow dialog(&_owner);
  QRect shownAt;
  QWidget* focus = nullptr;
  Exec(dialog, [&](YesNoWindow& shown) {
    // The position is read once the window is on screen, since the window system may still place
    // it before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    shownAt = shown.frameGeometry();
    focus = shown.focusWidget();
    shown.reject();
  });
  EXPECT_EQ(shownAt.size(), QSize(400, 128));
  // The owner's centre is (479, 439) in whole pixels, and a 400 x 128 dialog at (280, 376) has the
  // same one. The tolerance is the sum of the offsets across and down.
  EXPECT_LE((shownAt.center() - _owner.frameGeometry().center()).manhattanLength(), 2);
  // The dialog itself may hold the focus; a focused child, such as a button, fails the test.
  EXPECT_TRUE(focus == nullptr || focus == &dialog);
}

TEST_F(YesNoWindowTest, LongQuestionWrapsOntoASecondLine) {
  YesNoWindow dialog(&_owner);
  dialog.SetMessage(
      "Are you sure you want to delete A rather long profile name of forty ch profile?");
  QImage text;
  Exec(dialog, [&](YesNoWindow& shown) {
    text = shown.findChild<QLabel*>("MessageText")->grab().toImage();
    shown.reject();
  });
  // A row has ink as soon as one pixel is darker than grey 100 of 255, which presumes dark text on
  // a lighter ground.
  const auto inkInRow = [&](int y) {
    for (int x = 0; x < text.width(); ++x) {
      if (qGray(text.pixel(x, y)) < 100) return true;
    }
    return false;
  };
  // One line spacing is the distance between two baselines; the search starts two pixels below
  // that to stay clear of the first line.
  const int secondLine =
      QFontMetrics(dialog.findChild<QLabel*>("MessageText")->font()).lineSpacing();
  bool inkBelowFirstLine = false;
  for (int y = secondLine + 2; y < text.height(); ++y) inkBelowFirstLine |= inkInRow(y);
  EXPECT_TRUE(inkBelowFirstLine);
}

struct CloseCase {
  const char* Name;
  std::function<void(YesNoWindow&)> Close;
  int Result;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.Name; }

class YesNoWindowCloseTest : public YesNoWindowTest,
                             public testing::WithParamInterface<CloseCase> {};

// Enter right after opening counts as Yes, because with no button focused PressKey sends the key
// to the dialog itself.
TEST_P(YesNoWindowCloseTest, OnlyYesConfirms) {
  YesNoWindow dialog(&_owner);
  EXPECT_EQ(Exec(dialog, GetParam().Close), GetParam().Result);
}

INSTANTIATE_TEST_SUITE_P(
    WaysToClose, YesNoWindowCloseTest,
    testing::Values(
        CloseCase{"EnterRightAfterOpening",
                  [](YesNoWindow& d) { test::PressKey(d, Qt::Key_Return); }, QDialog::Accepted},
        CloseCase{"Escape", [](YesNoWindow& d) { test::PressKey(d, Qt::Key_Escape); },
                  QDialog::Rejected},
        CloseCase{"YesButton",
                  [](YesNoWindow& d) {
                    QTest::mouseClick(d.findChild<QPushButton*>("YesButton"), Qt::LeftButton);
                  },
                  QDialog::Accepted},
        CloseCase{"NoButton",
                  [](YesNoWindow& d) {
                    QTest::mouseClick(d.findChild<QPushButton*>("NoButton"), Qt::LeftButton);
                  },
                  QDialog::Rejected},
        CloseCase{"CloseIconButton",
                  [](YesNoWindow& d) {
                    QTest::mouseClick(d.findChild<QPushButton*>("CloseIconButton"), Qt::LeftButton);
                  },
                  QDialog::Rejected},
        CloseCase{"EnterOnTheNoButton",
                  [](YesNoWindow& d) {
                    // Moves the focus so that PressKey sends Enter to this button instead of the
                    // dialog, which turns the result from Accepted to Rejected.
                    d.findChild<QPushButton*>("NoButton")->setFocus();
                    test::PressKey(d, Qt::Key_Return);
                  },
                  QDialog::Rejected},
        CloseCase{"WindowManagerClose", [](YesNoWindow& d) { d.close(); }, QDialog::Rejected}),
    [](const testing::TestParamInfo<CloseCase>& info) { return info.param.Name; });

}  // namespace
