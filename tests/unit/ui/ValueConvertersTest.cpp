/*
 * Feeds the same QVariant to three converters and compares each result with the one its table row
 * expects. The rows cover the limits around an empty and a full list, and values that are not a
 * plain int.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QVariant>

#include "ui/ValueConverters.h"

namespace {

struct ConverterCase {
  const char* Name;
  // The stored type matters as much as the number: 3 as an int gives "3 / 20", but as qlonglong,
  // double or text it gives an empty counter.
  QVariant Value;
  bool AddingEnabled;     // IsProfileListFullConverter
  bool SelectionEnabled;  // IsSelectedIndexConverter
  QString Counter;        // ProfileCounterConverter
};

void PrintTo(const ConverterCase& c, std::ostream* os) { *os << c.Name; }

class ValueConvertersTest : public testing::TestWithParam<ConverterCase> {};

TEST_P(ValueConvertersTest, Convert) {
  const ConverterCase& c = GetParam();
  EXPECT_EQ(IsProfileListFullConverter::Convert(c.Value), QVariant(c.AddingEnabled));
  EXPECT_EQ(IsSelectedIndexConverter::Convert(c.Value), QVariant(c.SelectionEnabled));
  EXPECT_EQ(ProfileCounterConverter::Convert(c.Value), QVariant(c.Counter));
}

// Adding stops at 20 and stays off above it, and -1 turns selection off. Values of other types, or
// none, leave both flags true; even Boolean false is not read as 0. The names double as gtest test
// names through the lambda at the end, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Values, ValueConvertersTest,
    testing::Values(ConverterCase{"MinusOne", QVariant(-1), true, false, "-1 / 20"},
                    ConverterCase{"Zero", QVariant(0), true, true, "0 / 20"},
                    ConverterCase{"Three", QVariant(3), true, true, "3 / 20"},
                    ConverterCase{"Nineteen", QVariant(19), true, true, "19 / 20"},
                    ConverterCase{"Twenty", QVariant(20), false, true, "20 / 20"},
                    ConverterCase{"TwentyThree", QVariant(23), false, true, "23 / 20"},
                    ConverterCase{"ThousandHasNoSeparator", QVariant(1000), false, true,
                                  "1000 / 20"},
                    ConverterCase{"Absent", QVariant(), true, true, ""},
                    ConverterCase{"TextOfANumber", QVariant(QString("3")), true, true, ""},
                    ConverterCase{"FloatingPoint", QVariant(3.0), true, true, ""},
                    ConverterCase{"WiderInteger", QVariant(qlonglong(3)), true, true, ""},
                    ConverterCase{"Boolean", QVariant(false), true, true, ""}),
    [](const testing::TestParamInfo<ConverterCase>& info) { return info.param.Name; });

}  // namespace
