/*
 * Checks two key rules of OverlayKeys: which pressed keys bring the client forward from the
 * search, and which count as Enter. The first rule runs over a table of key and modifier pairs,
 * the second over three direct calls.
 */
#include "ui/OverlayKeys.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
  const char* Name;
  int Key;
  Qt::KeyboardModifiers Modifiers;
  bool BringsClientForward;
};

// Shows the row's name in place of the raw bytes of the struct.
void PrintTo(const KeyCase& keyCase, std::ostream* os) { *os << keyCase.Name; }

class SearchKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(SearchKeyTest, BringsTheClientForwardOnlyForGameKeys) {
  EXPECT_EQ(OverlayKeys::SearchKeyBringsClientForward(GetParam().Key, GetParam().Modifiers),
            GetParam().BringsClientForward);
}

// Neither the key nor the keypad modifier decides alone: a digit counts with KeypadModifier, but
// Key_5 without it does not, and the keypad's Enter is refused despite the modifier. F12 and F13
// mark the upper end of the function keys.
INSTANTIATE_TEST_SUITE_P(
    Keys, SearchKeyTest,
    testing::Values(KeyCase{"NumPad0", Qt::Key_0, Qt::KeypadModifier, true},
                    KeyCase{"NumPad9", Qt::Key_9, Qt::KeypadModifier, true},
                    KeyCase{"F1", Qt::Key_F1, Qt::NoModifier, true},
                    KeyCase{"F5", Qt::Key_F5, Qt::NoModifier, true},
                    KeyCase{"F12", Qt::Key_F12, Qt::NoModifier, true},
                    KeyCase{"Left", Qt::Key_Left, Qt::NoModifier, true},
                    KeyCase{"Up", Qt::Key_Up, Qt::NoModifier, true},
                    KeyCase{"Right", Qt::Key_Right, Qt::NoModifier, true},
                    KeyCase{"Down", Qt::Key_Down, Qt::NoModifier, true},
                    KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, true},
                    KeyCase{"Enter", Qt::Key_Return, Qt::NoModifier, false},
                    KeyCase{"number pad Enter", Qt::Key_Enter, Qt::KeypadModifier, false},
                    KeyCase{"F13", Qt::Key_F13, Qt::NoModifier, false},
                    KeyCase{"main row digit", Qt::Key_5, Qt::NoModifier, false},
                    KeyCase{"letter", Qt::Key_A, Qt::NoModifier, false},
                    KeyCase{"Space", Qt::Key_Space, Qt::NoModifier, false},
                    KeyCase{"Backspace", Qt::Key_Backspace, Qt::NoModifier, false}));

// Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter, so both
// codes have to be accepted.
TEST(OverlayKeysTest, EnterOfBothKeyboardsCounts) {
  EXPECT_TRUE(OverlayKeys::IsEnter(Qt::Key_Return));
  EXPECT_TRUE(OverlayKeys::IsEnter(Qt::Key_Enter));
  EXPECT_FALSE(OverlayKeys::IsEnter(Qt::Key_Space));
}

}  // namespace
