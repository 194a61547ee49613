/*
 * Checks a text box that holds a time in a fixed mask, with an underscore in each untyped
 * position. The fixture gives the box the real focus, so keys pass through the same input handling
 * as a user's typing, while a spy counts change notifications. Other tests set texts directly and
 * compare what the mask makes of them, including times whose hours need more than two digits.
 */
#include "ui/MaskedTextBox.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

const QString TimeMask = QStringLiteral("00:00:00");

class MaskedTextBoxTest : public testing::Test {
 protected:
  // Uses EXPECT because GoogleTest's ASSERT macros return from the function, which a constructor
  // does not allow.
  MaskedTextBoxTest() {
    box.show();
    box.activateWindow();
    box.setFocus();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
  }

  // Types as a person would, into a box cleared to prompts only.
  void TypeIntoClearedBox(const char* keys) {
    box.SetText(QString());
    QTest::keyClicks(&box, QString::fromLatin1(keys));
  }

  MaskedTextBox box{TimeMask};
  // Declared after the box it watches; each test gets a fresh one and so counts from zero.
  QSignalSpy changes{&box, &MaskedTextBox::TextChanged};
};

struct SetTextCase {
  const char* text;
  const char* shown;
};

void PrintTo(const SetTextCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class MaskedTextBoxSetTextTest : public MaskedTextBoxTest,
                                 public testing::WithParamInterface<SetTextCase> {};

}  // namespace

TEST_F(MaskedTextBoxTest, ShowsPromptsInEveryUntypedPositionAndAlwaysBothLiterals) {
  EXPECT_EQ(box.Text(), QStringLiteral("__:__:__"));
  TypeIntoClearedBox("013");
  EXPECT_EQ(box.Text(), QStringLiteral("01:3_:__"));
  QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&box, Qt::Key_Delete);
  EXPECT_EQ(box.Text(), QStringLiteral("__:__:__"));
}

TEST_F(MaskedTextBoxTest, TakesDigitsOnlyAndSkipsTheLiterals) {
  // The letter, colon, space and hyphen are rejected, 1 to 6 fill the six positions, and 7, 8 and
  // 9 find no room.
  TypeIntoClearedBox("1a2:3 4-56789");
  EXPECT_EQ(box.Text(), QStringLiteral("12:34:56"));
}

TEST_F(MaskedTextBoxTest, EverySixDigitPositionsAreRequired) {
  TypeIntoClearedBox("01300");
  EXPECT_FALSE(box.hasAcceptableInput());
  QTest::keyClicks(&box, QStringLiteral("0"));
  EXPECT_TRUE(box.hasAcceptableInput());
}

TEST_F(MaskedTextBoxTest, FillingThePromptsCompletesAPartlyTypedTime) {
  TypeIntoClearedBox("013");
  box.FillPromptsWith(u'0');
  EXPECT_EQ(box.Text(), QStringLiteral("01:30:00"));

  box.SetText(QString());
  box.FillPromptsWith(u'0');
  EXPECT_EQ(box.Text(), QStringLiteral("00:00:00"));
}

TEST_F(MaskedTextBoxTest, NotifiesEveryChangeTypedOrSetAndNothingElse) {
  box.SetText(QStringLiteral("00:05:00"));
  EXPECT_EQ(changes.count(), 1);
  box.SetText(QStringLiteral("00:05:00"));
  EXPECT_EQ(changes.count(), 1) << "setting the same text changes nothing";
  box.SetText(QString());
  EXPECT_EQ(changes.count(), 2);
  QTest::keyClicks(&box, QStringLiteral("1x"));
  EXPECT_EQ(changes.count(), 3) << "the rejected letter changes nothing";
  box.SetText(QStringLiteral("100:40:38"));
  EXPECT_EQ(changes.count(), 4) << "widening the mask is one change";
  // The text has no prompts left, so filling them changes nothing and must not notify.
  box.FillPromptsWith(u'0');
  EXPECT_EQ(changes.count(), 4);
}

TEST_F(MaskedTextBoxTest, AfterSettingATextTheCursorStandsAtTheFirstUntypedPosition) {
  box.SetText(QStringLiteral("01:3_:__"));
  // Positions count the literals: 0 and 1 hold the hours, 2 the colon, 3 the typed 3, and 4 the
  // first prompt.
  EXPECT_EQ(box.cursorPosition(), 4);
  box.SetText(QString());
  EXPECT_EQ(box.cursorPosition(), 0);
}

TEST_P(MaskedTextBoxSetTextTest, PutsTheTextIntoTheMask) {
  box.SetText(QString::fromUtf8(GetParam().text));
  EXPECT_EQ(box.Text(), QString::fromUtf8(GetParam().shown));
}

// A colon in the text moves on to the next group, so "1:2:3" leaves a prompt after each digit,
// while "123456" without colons fills the groups in turn. Characters that are not digits are
// dropped and leave prompts.
INSTANTIATE_TEST_SUITE_P(
    Texts, MaskedTextBoxSetTextTest,
    testing::Values(SetTextCase{"00:00:90", "00:00:90"}, SetTextCase{"01:3_:__", "01:3_:__"},
                    SetTextCase{"", "__:__:__"}, SetTextCase{"1:2:3", "1_:2_:3_"},
                    SetTextCase{"ab:cd:ef", "__:__:__"}, SetTextCase{"01:02", "01:02:__"},
                    SetTextCase{"123456", "12:34:56"},
                    // A countdown of 100 hours or more shows its three hour digits.
                    SetTextCase{"100:40:38", "100:40:38"},
                    SetTextCase{"1000:00:00", "1000:00:00"}));

// A mask widened for three hour digits must not stay wide; both a two-digit time and an empty text
// have to show the narrow form.
TEST_F(MaskedTextBoxTest, GoesBackToTwoHourDigitsWithTheFirstTextThatFits) {
  box.SetText(QStringLiteral("100:00:00"));
  box.SetText(QStringLiteral("99:59:59"));
  EXPECT_EQ(box.Text(), QStringLiteral("99:59:59"));
  box.SetText(QString());
  EXPECT_EQ(box.Text(), QStringLiteral("__:__:__"));
}
