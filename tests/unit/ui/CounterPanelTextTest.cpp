/*
 * Checks the texts that CounterPanelText makes for ping, level, experience, time left and level-up
 * time. Each table row pairs a label with a closure that calls one formatter and the text it
 * should return, and a single test body runs the closure and compares. Absent optional values are
 * expected as "-".
 */
#include "ui/CounterPanelText.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>
#include <functional>
#include <limits>

namespace {

struct FormatCase {
  const char* Rule;
  // A closure without arguments lets one table cover formatters that take different types; it runs
  // in the test body, not while the table is built.
  std::function<QString()> Format;
  const char* Expected;
};

// Names a failing row by its rule, since a std::function has no readable value to print.
void PrintTo(const FormatCase& formatCase, std::ostream* os) { *os << formatCase.Rule; }

class CounterPanelTextTest : public testing::TestWithParam<FormatCase> {};

TEST_P(CounterPanelTextTest, Formats) {
  EXPECT_EQ(GetParam().Format(), QString::fromUtf8(GetParam().Expected));
}

using T = CounterPanelText;
// The largest qint32, 2147483647. As a ping it falls under the above-1000 rule, and it also serves
// as the largest experience value.
constexpr qint32 NoReply = std::numeric_limits<qint32>::max();
// A fixed date keeps the level-up rows independent of the clock.
const QDate Today = QDate(2026, 5, 4);

// Minutes split by 60: 127 is 2 * 60 + 7, giving "2h 7m", and 1440 stays "24h 0m" because hours do
// not roll over into days. Ping changes form between 1000, still printed exactly, and 1001.
// Experience is grouped by thousands, but level is not: 1234 stays "1234".
INSTANTIATE_TEST_SUITE_P(
    Rules, CounterPanelTextTest,
    testing::Values(
        FormatCase{"ping in plain digits", [] { return T::Ping(37); }, "37 ms"},
        FormatCase{"ping of no time at all", [] { return T::Ping(0); }, "0 ms"},
        FormatCase{"ping of exactly 1000", [] { return T::Ping(1000); }, "1000 ms"},
        FormatCase{"ping above 1000", [] { return T::Ping(1001); }, ">1000 ms"},
        FormatCase{"no reply yet", [] { return T::Ping(NoReply); }, ">1000 ms"},
        FormatCase{"level in plain digits", [] { return T::Level(1234); }, "1234"},
        FormatCase{"level absent", [] { return T::Level(std::nullopt); }, "-"},
        FormatCase{"experience zero", [] { return T::FormatExperience(0); }, "0"},
        FormatCase{"experience below a thousand", [] { return T::FormatExperience(950); }, "950"},
        FormatCase{"experience grouped", [] { return T::FormatExperience(7500); }, "7,500"},
        FormatCase{"experience of six digits", [] { return T::FormatExperience(100150); },
                   "100,150"},
        FormatCase{"largest experience", [] { return T::FormatExperience(NoReply); },
                   "2,147,483,647"},
        FormatCase{"negative experience", [] { return T::FormatExperience(-15850); }, "-15,850"},
        FormatCase{"experience absent", [] { return T::FormatExperience(std::nullopt); }, "-"},
        FormatCase{"no minutes left", [] { return T::TimeLeft(0); }, "< 1m"},
        FormatCase{"one minute", [] { return T::TimeLeft(1); }, "1m"},
        FormatCase{"59 minutes", [] { return T::TimeLeft(59); }, "59m"},
        FormatCase{"one hour", [] { return T::TimeLeft(60); }, "1h 0m"},
        FormatCase{"127 minutes", [] { return T::TimeLeft(127); }, "2h 7m"},
        FormatCase{"1057 minutes", [] { return T::TimeLeft(1057); }, "17h 37m"},
        FormatCase{"a whole day in hours", [] { return T::TimeLeft(1440); }, "24h 0m"},
        FormatCase{"hours without separators or days", [] { return T::TimeLeft(15271320); },
                   "254522h 0m"},
        FormatCase{"time left absent", [] { return T::TimeLeft(std::nullopt); }, "-"},
        FormatCase{"level-up time without seconds",
                   [] { return T::LevelUpTime(QDateTime(Today, QTime(21, 7, 45))); }, "21:07"},
        FormatCase{"level-up time the next morning",
                   [] { return T::LevelUpTime(QDateTime(Today.addDays(1), QTime(9, 5))); },
                   "09:05"},
        FormatCase{"level-up time absent", [] { return T::LevelUpTime(std::nullopt); }, "-"}));

}  // namespace
