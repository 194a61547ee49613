/*
 * Checks how page addresses are put together and how a typed character name becomes a query value:
 * lower-cased first, then form-encoded. Expected addresses take their hosts from WebAddresses
 * itself, so a change of host needs no change here, and a separate test checks the form of the
 * hosts.
 */
#include "overlay/WebAddresses.h"

#include <gtest/gtest.h>

namespace {

struct EncodingCase {
  const char* typed;    // UTF-8
  const char* encoded;  // what follows name= in the character page's address
};

void PrintTo(const EncodingCase& c, std::ostream* out) { *out << '"' << c.typed << '"'; }

class CharacterNameEncodingTest : public testing::TestWithParam<EncodingCase> {};

}  // namespace

TEST_P(CharacterNameEncodingTest, IsLowerCasedThenFormEncoded) {
  const QString typed = QString::fromUtf8(GetParam().typed);
  EXPECT_EQ(WebAddresses::FormEncode(WebAddresses::ToLowerInvariant(typed)),
            QString::fromLatin1(GetParam().encoded));
  EXPECT_EQ(WebAddresses::CharacterPageAddress(typed),
            QStringLiteral("https://") + WebAddresses::GameSiteHost() +
                QStringLiteral("/index.php?page=character&name=") +
                QString::fromLatin1(GetParam().encoded));
}

// "Café Rat" is lowered to "café rat"; é becomes its UTF-8 bytes as %c3%a9 and the space becomes
// +. A typed + must turn into %2b, or it would be read back as a space. Spaces are neither trimmed
// nor merged, and escapes use lower-case hex digits. İ gives a plain i, without the combining dot
// that full Unicode lower-casing adds.
INSTANTIATE_TEST_SUITE_P(
    Names, CharacterNameEncodingTest,
    testing::Values(EncodingCase{"Red Fox", "red+fox"}, EncodingCase{" Red  Fox ", "+red++fox+"},
                    EncodingCase{"Café Rat", "caf%c3%a9+rat"}, EncodingCase{"Ra'ak", "ra%27ak"},
                    EncodingCase{"a+b&c=d", "a%2bb%26c%3dd"},
                    EncodingCase{"Kal-Ek_2.(x)!*", "kal-ek_2.(x)!*"},
                    // Invariant rules: I is i in every locale, and letters beyond ASCII lower too.
                    EncodingCase{"ISTANBUL", "istanbul"}, EncodingCase{"İz", "iz"},
                    EncodingCase{"ÄÖÜ", "%c3%a4%c3%b6%c3%bc"},
                    EncodingCase{"~/#?%", "%7e%2f%23%3f%25"}, EncodingCase{"", ""}));

TEST(WebAddressesTest, AreHttpsPlusTheHostPlusThePagesPath) {
  const QString https = QStringLiteral("https://");
  EXPECT_EQ(WebAddresses::NetMapViewerAddress(),
            https + WebAddresses::SiteBHost() + QStringLiteral("/map_viewer/"));
  EXPECT_EQ(WebAddresses::InfoMapViewerAddress(),
            https + WebAddresses::SiteAHost() + QStringLiteral("/library/map/"));
  EXPECT_EQ(WebAddresses::QuorvaneInfoAddress(), https + WebAddresses::SiteAHost());
  EXPECT_EQ(WebAddresses::QuorvaneXyzAddress(), https + WebAddresses::SiteCHost());
  EXPECT_EQ(WebAddresses::CharacterPageAddress(QStringLiteral("Red Fox")),
            https + WebAddresses::GameSiteHost() +
                QStringLiteral("/index.php?page=character&name=red+fox"));
}

TEST(WebAddressesTest, TheHostsArePlainHostNames) {
  for (const QString& host : {WebAddresses::SiteAHost(), WebAddresses::SiteBHost(),
                              WebAddresses::SiteCHost(), WebAddresses::GameSiteHost()}) {
    EXPECT_FALSE(host.isEmpty());
    for (const QChar c : host) {
      EXPECT_TRUE(c.isLetterOrNumber() || c == u'.' || c == u'-') << host.toStdString();
    }
  }
  EXPECT_NE(WebAddresses::SiteAHost(), WebAddresses::SiteBHost());
}
