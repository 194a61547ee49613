/*
 * Runs FormatVersion over a table of version texts, each with the text to show or nullopt for
 * none.
 */
#include <gtest/gtest.h>

#include "app/VersionText.h"

struct VersionCase {
  const char* version;
  std::optional<const char*> shown;
};

class FormatVersionTest : public testing::TestWithParam<VersionCase> {};

TEST_P(FormatVersionTest, ShowsMajorMinorAndBuild) {
  const VersionCase& c = GetParam();
  const std::optional<QString> shown = FormatVersion(QString::fromLatin1(c.version));
  if (c.shown)
    EXPECT_EQ(shown, QString::fromLatin1(*c.shown));
  else
    EXPECT_EQ(shown, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatVersionTest,
    testing::Values(VersionCase{"1.2.8.0", "1.2.8"}, VersionCase{"2.0.5.7", "2.0.5"},
                    VersionCase{"01.02.008.0", "1.2.8"}, VersionCase{"3.4.5", "3.4.5"},
                    VersionCase{"", std::nullopt}, VersionCase{"1.2", std::nullopt},
                    VersionCase{"1.2.x.0", std::nullopt}, VersionCase{"1.2. 8.0", std::nullopt},
                    VersionCase{"1.2.-8.0", std::nullopt}, VersionCase{"1.2.3.4.5", std::nullopt}));
