#include <gtest/gtest.h>

#include <QApplication>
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

// Tab, then Enter: the button that Tab reached shows the focus frame before Enter clicks it, so
// the user sees that Enter will not confirm.
TEST_F(YesNoWindowTest, TabShowsWhichButtonEnterWillClick) {
  YesNoWindow dialog(&_owner);
  bool reachedNo = false, framed = false;
  const int result = Exec(dialog, [&](YesNoWindow& shown) {
    EXPECT_TRUE(QTest::qWaitForWindowActive(&shown));
    QPushButton& no = Button(shown, "NoButton");
    const QImage before = no.grab().toImage();
    for (int presses = 0; presses < 4 && shown.focusWidget() != &no; ++presses)
      test::PressKey(shown, Qt::Key_Tab);
    reachedNo = shown.focusWidget() == &no;
    // Under openbox the owner can take the activation back for a moment while the dialog maps.
    EXPECT_TRUE(QTest::qWaitFor([&] { return no.hasFocus(); }));
    framed = no.grab().toImage() != before;
    test::PressKey(shown, Qt::Key_Return);
  });
  ASSERT_TRUE(reachedNo);
  EXPECT_TRUE(framed) << "NO looks the same with the focus";
  EXPECT_EQ(result, QDialog::Rejected);
}

// What the dialog draws of a question: the message's pixels, its place and the buttons'.
struct ShownQuestion {
  QImage Message;
  QRect MessageRect, YesRect, FrameRect;
  QSize DialogSize;
};

ShownQuestion ShowQuestion(QWidget& owner, const QString& question) {
  YesNoWindow dialog(&owner);
  dialog.SetMessage(question);
  ShownQuestion shown;
  test::WhenModalShown<YesNoWindow>([&](YesNoWindow& d) {
    auto* message = d.findChild<QLabel*>("MessageText");
    shown = {message->grab().toImage(), message->geometry(),
             d.findChild<QPushButton*>("YesButton")->geometry(),
             d.findChild<QWidget*>("WindowFrame")->geometry(), d.size()};
    d.reject();
  });
  dialog.exec();
  return shown;
}

constexpr QRgb Black = qRgb(0, 0, 0);

// The message's box holds that many lines and ink reaches the last line's baseline.
void ExpectLinesShown(const ShownQuestion& shown, const QFont& font, int lines) {
  const QFontMetrics metrics(font);
  const QRect ink = test::InkBounds(shown.Message, Black, 300);
  EXPECT_GE(shown.MessageRect.height(), lines * metrics.height());
  EXPECT_GE(ink.bottom(), (lines - 1) * metrics.height() + metrics.ascent() - 2);
}

// A word wider than the line is broken inside, so that it is drawn whole on two lines and
// nothing reaches past the right edge; the lines that follow are all shown.
TEST_F(YesNoWindowTest, AWordWiderThanTheLineBreaksInsideTheWord) {
  const ShownQuestion shown =
      ShowQuestion(_owner, "Are you sure you want to delete " + QString(40, u'W') + " profile?");
  EXPECT_LT(test::InkBounds(shown.Message, Black, 300).right(), shown.Message.width() - 2);
  ExpectLinesShown(shown, QApplication::font(), 3);
}

class YesNoWindowFontSizeTest : public YesNoWindowTest, public testing::WithParamInterface<int> {};

// At Qt's bare default of 9 points the dialog has the layout's size and places; at a larger
// desktop font the message takes the lines it needs, and the buttons and the frame move down.
TEST_P(YesNoWindowFontSizeTest, TheQuestionShowsEveryLine) {
  const QFont previous = QApplication::font();
  QFont font = previous;
  font.setPointSize(GetParam());
  QApplication::setFont(font);
  const ShownQuestion shown = ShowQuestion(
      _owner,
      u"Are you sure you want to delete A rather long profile name of forty ch profile?"_qs);
  QApplication::setFont(previous);

  if (GetParam() == 9) {
    EXPECT_EQ(shown.DialogSize, QSize(400, 128));
    EXPECT_EQ(shown.MessageRect, QRect(11, 51, 378, 34));
    EXPECT_EQ(shown.YesRect, QRect(112, 98, 78, 24));
  }
  ExpectLinesShown(shown, font, 2);
  EXPECT_GT(shown.YesRect.top(), shown.MessageRect.bottom());
  EXPECT_EQ(shown.FrameRect, QRect(QPoint(0, 0), shown.DialogSize));
}

INSTANTIATE_TEST_SUITE_P(PointSizes, YesNoWindowFontSizeTest, testing::Values(9, 11, 14),
                         [](const auto& info) { return std::to_string(info.param) + "pt"; });

}  // namespace
