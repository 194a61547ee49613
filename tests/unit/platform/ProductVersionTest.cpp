#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/Exception.h"
#include "platform/PeVersionResource.h"
#include "platform/ProductVersion.h"
#include "support/Files.h"
#include "support/PeImages.h"

namespace {

QString Fixture(const char* name) { return test::FixturePath(QStringLiteral("pe/") + name); }

}  // namespace

namespace {

struct VersionCase {
  const char* fixture;
  std::optional<const char*> productVersion;
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.fixture; }

}  // namespace

class ProductVersionTest : public testing::TestWithParam<VersionCase> {};

TEST_P(ProductVersionTest, ReadsTheProductVersionOfTheVersionResource) {
  const VersionCase& c = GetParam();
  const std::optional<QString> version = platform::ProductVersion(Fixture(c.fixture));
  ASSERT_EQ(version.has_value(), c.productVersion.has_value());
  if (version) {
    EXPECT_EQ(version->toStdString(), *c.productVersion);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ProductVersionTest,
    testing::Values(
        VersionCase{"product-1.0.exe", "1.0"}, VersionCase{"product-1.0.0.exe", "1.0.0"},
        VersionCase{"product-1.00.exe", "1.00"}, VersionCase{"product-2.0.exe", "2.0"},
        VersionCase{"product-1.0-pe32.exe", "1.0"}, VersionCase{"product-2.0-pe32.exe", "2.0"},
        // Windows looks up the keys of a version resource without regard to case.
        VersionCase{"product-1.0-other-case.exe", "1.0"}, VersionCase{"product-empty.exe", ""},
        VersionCase{"product-missing.exe", std::nullopt},
        VersionCase{"translation-names-second-table.exe", "1.0"},
        VersionCase{"translation-names-missing-table.exe", "1.0"},
        VersionCase{"no-translation-first-table.exe", "1.0"},
        VersionCase{"no-version-resource.exe", std::nullopt},
        VersionCase{"no-resources.exe", std::nullopt}, VersionCase{"not-pe.exe", std::nullopt}));

TEST(ProductVersionTest, AMissingFileIsAnError) {
  QTemporaryDir dir;
  EXPECT_THROW(platform::ProductVersion(dir.filePath("DravikOssel.exe")), FileNotFoundException);
}

// Every cut of a real executable is malformed somewhere: the reader must stay inside the bytes
// and answer either nothing or the whole version.
TEST(ProductVersionTest, ACutExecutableGivesNothingOrTheVersion) {
  for (const char* fixture : {"product-1.0.exe", "product-1.0-pe32.exe"}) {
    const QByteArray image = test::ReadBytes(Fixture(fixture));
    for (qsizetype length = 0; length < image.size(); ++length) {
      // A copy of its own, so that a read past the cut is a read past the allocation.
      const QByteArray cut(image.constData(), length);
      const auto version = platform::ReadPeProductVersion(cut);
      EXPECT_TRUE(!version || *version == QStringLiteral("1.0")) << fixture << " cut at " << length;
    }
  }
}

// The length of the node before ProductVersion in its table, set to a broken value: the search
// for ProductVersion must end there rather than guess where the next node starts.
class BrokenNodeLengthTest : public testing::TestWithParam<quint16> {};

TEST_P(BrokenNodeLengthTest, EndsTheSearchInItsTable) {
  QByteArray image = test::ReadBytes(Fixture("product-1.0.exe"));
  const QString key = QStringLiteral("CompanyName");
  const QByteArray utf16(reinterpret_cast<const char*>(key.utf16()), key.size() * 2);
  const qsizetype node = image.indexOf(utf16) - 6;
  ASSERT_GT(node, 0);
  ASSERT_EQ(platform::ReadPeProductVersion(image), QStringLiteral("1.0"));

  image[node] = static_cast<char>(GetParam() & 0xFF);
  image[node + 1] = static_cast<char>(GetParam() >> 8);
  EXPECT_EQ(platform::ReadPeProductVersion(image), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Lengths, BrokenNodeLengthTest,
                         testing::Values(0,        // no length: the walk cannot move on
                                         4,        // shorter than a node's header
                                         0xFFFF),  // reaching past its table
                         [](const auto& info) { return "Length" + std::to_string(info.param); });

// Resource compilers other than windres mark a string entry as binary (wType 0), and some then
// count its length in bytes: the entry still holds its text.
struct StringEntryCase {
  const char* name;
  quint16 type;
  quint16 valueLength;
};

void PrintTo(const StringEntryCase& c, std::ostream* os) { *os << c.name; }

class StringEntryHeaderTest : public testing::TestWithParam<StringEntryCase> {};

TEST_P(StringEntryHeaderTest, ReadsTheTextTheEntryHolds) {
  const QByteArray image = test::WithStringEntryHeader(
      test::PeFixture(QStringLiteral("product-1.0.exe")), QStringLiteral("ProductVersion"),
      GetParam().type, GetParam().valueLength);
  EXPECT_EQ(platform::ReadPeProductVersion(image), QStringLiteral("1.0"));
}

INSTANTIATE_TEST_SUITE_P(Headers, StringEntryHeaderTest,
                         testing::Values(StringEntryCase{"TextInCharacters", 1, 4},
                                         StringEntryCase{"BinaryInCharacters", 0, 4},
                                         StringEntryCase{"BinaryInBytes", 0, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// Resources at the end of a 2 GiB client: only the blocks that lead to them are read.
TEST(ProductVersionTest, ReadsOnlyAFewBlocksOfALargeExecutable) {
  for (const char* fixture : {"product-1.0.exe", "product-1.0-pe32.exe"}) {
    const test::LargeExecutable executable(test::PeFixture(QString::fromLatin1(fixture)),
                                           quint64{2} << 30);
    EXPECT_EQ(platform::ReadPeProductVersion(executable), QStringLiteral("1.0")) << fixture;
    EXPECT_LE(executable.BytesRead(), 16u * 1024) << fixture;
  }
}
