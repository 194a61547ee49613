/*
 * Checks which profile names ProfileValidator accepts and which message it throws for the rest.
 * Each table row gives a name, an optional list of existing names and the expected message, or
 * null when the name should pass. Rows that break two rules at once fix the order of the checks:
 * empty, then too long, then duplicate. A last test covers the texts of ValidationException
 * itself.
 */
#include "validation/ProfileValidator.h"

#include <gtest/gtest.h>

#include "validation/ValidationException.h"

namespace {

const char* const Empty = "Profile name is empty.";
const char* const TooLong = "Profile name must not be longer than 40 characters.";

struct NameCase {
  const char* label;
  std::optional<QString> name;
  // No list and an empty list are separate cases; neither can produce a duplicate.
  std::optional<QStringList> duplicates;
  const char* message;  // nullptr: the name passes
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

// One short of the limit, so a row reaches 40 by adding one character and 41 by adding two.
const QString Letters39 = QString(39, u'a');

class ProfileValidatorTest : public testing::TestWithParam<NameCase> {};

TEST_P(ProfileValidatorTest, ThrowsTheMessageOfTheFirstRuleThatFails) {
  const NameCase& c = GetParam();
  if (c.message == nullptr) {
    EXPECT_NO_THROW(ProfileValidator::ValidateProfileName(c.name, c.duplicates));
    return;
  }
  try {
    ProfileValidator::ValidateProfileName(c.name, c.duplicates);
    // Reached when nothing was thrown. FAIL records the failure and returns without throwing, so
    // the handler below does not see it.
    FAIL() << "the name passed";
  } catch (const ValidationException& error) {
    EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
  }
}

// Length is counted in UTF-16 units with spaces included: the emoji takes two, so 39 + 2 makes 41
// and is too long. A name made of whitespace alone counts as empty, including no-break and
// ideographic spaces. Duplicates must match exactly, so "main" and "Main " both pass beside
// "Main", and the message quotes the name with its spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileValidatorTest,
    testing::Values(NameCase{"absent", std::nullopt, std::nullopt, Empty},
                    NameCase{"empty", u""_qs, std::nullopt, Empty},
                    NameCase{"three spaces", u"   "_qs, std::nullopt, Empty},
                    NameCase{"tabs", u"\t\t"_qs, std::nullopt, Empty},
                    NameCase{"no-break spaces", u"\u00A0\u00A0"_qs, std::nullopt, Empty},
                    NameCase{"line separators and ideographic space", u"\u2028\u2029\u3000\n"_qs,
                             std::nullopt, Empty},
                    NameCase{"40 characters", Letters39 + u'b', std::nullopt, nullptr},
                    NameCase{"41 characters", Letters39 + u"bc"_qs, std::nullopt, TooLong},
                    NameCase{"a leading space makes 40", u' ' + Letters39, std::nullopt, nullptr},
                    NameCase{"a trailing space makes 41", Letters39 + u"b "_qs, std::nullopt,
                             TooLong},
                    NameCase{"39 and a character outside the BMP make 41", Letters39 + u"😀"_qs,
                             std::nullopt, TooLong},
                    NameCase{"empty and in the list", u""_qs, QStringList{u""_qs}, Empty},
                    NameCase{"41 characters and in the list", Letters39 + u"bc"_qs,
                             QStringList{Letters39 + u"bc"_qs}, TooLong},
                    NameCase{"other letter case", u"main"_qs, QStringList{u"Main"_qs}, nullptr},
                    NameCase{"the same name", u"Main"_qs, QStringList{u"Other"_qs, u"Main"_qs},
                             "A profile named \"Main\" already exists."},
                    NameCase{"a trailing space", u"Main "_qs, QStringList{u"Main"_qs}, nullptr},
                    NameCase{"a duplicate with a space kept as passed", u" Main"_qs,
                             QStringList{u" Main"_qs}, "A profile named \" Main\" already exists."},
                    NameCase{"no list", u"Main"_qs, std::nullopt, nullptr},
                    NameCase{"an empty list", u"Main"_qs, QStringList{}, nullptr}));

// Without an argument the exception still carries a text, which names its type.
TEST(ValidationExceptionTest, CarriesItsMessageOrTheDefaultText) {
  EXPECT_EQ(ValidationException("Client not found").Message(), "Client not found");
  EXPECT_EQ(ValidationException().Message(), "Exception of type 'ValidationException' was thrown.");
}

}  // namespace
