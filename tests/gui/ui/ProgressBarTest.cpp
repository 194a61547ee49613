/*
 * Checks that ProgressBar keeps its maximum from falling below its minimum and its value within
 * the two, whatever is set. The parameterised cases set minimum, maximum and value in turn and
 * compare what the getters return.
 */
#include "ui/ProgressBar.h"

#include <gtest/gtest.h>

namespace {

struct BarCase {
  const char* Name;
  qint64 Minimum, Maximum, Value;
  qint64 ShownMinimum, ShownMaximum, ShownValue;
};

void PrintTo(const BarCase& barCase, std::ostream* os) { *os << barCase.Name; }

class ProgressBarTest : public testing::TestWithParam<BarCase> {};

// Written in the panel's order: minimum, maximum, value.
TEST_P(ProgressBarTest, KeepsTheMaximumAboveTheMinimumAndTheValueInside) {
  ProgressBar bar;
  bar.SetMinimum(GetParam().Minimum);
  bar.SetMaximum(GetParam().Maximum);
  bar.SetValue(GetParam().Value);
  EXPECT_EQ(bar.Minimum(), GetParam().ShownMinimum);
  EXPECT_EQ(bar.Maximum(), GetParam().ShownMaximum);
  EXPECT_EQ(bar.Value(), GetParam().ShownValue);
}

// In the last case the maximum 100 is raised to the minimum 500, and the value 300 then lies below
// the range, so all three read 500.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ProgressBarTest,
    testing::Values(BarCase{"empty at start", 0, 1, 0, 0, 1, 0},
                    BarCase{"inside its level", 98800, 116000, 100150, 98800, 116000, 100150},
                    BarCase{"thresholds absent: full", 0, 1, 100150, 0, 1, 1},
                    BarCase{"value below the range", 98800, 116000, 5, 98800, 116000, 98800},
                    BarCase{"maximum below the minimum", 500, 100, 300, 500, 500, 500}));

// The bar has to remember the 100150 asked for, not the 1 it was held at, or widening the range
// could not bring it back.
TEST(ProgressBarOrderTest, ARangeWideningLaterLetsTheRequestedValueShow) {
  ProgressBar bar;
  bar.SetValue(100150);  // held at 1 by the range 0 to 1
  EXPECT_EQ(bar.Value(), 1);
  bar.SetMinimum(98800);
  bar.SetMaximum(116000);
  EXPECT_EQ(bar.Value(), 100150);
}

}  // namespace
