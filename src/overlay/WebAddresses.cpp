#include "overlay/WebAddresses.h"

#include <QByteArray>
#include <QList>

namespace {

QString Https(const QString& host, const char* rest) {
  return QStringLiteral("https://") + host + QLatin1String(rest);
}

bool IsLeftAsIs(char byte) {
  if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
      (byte >= '0' && byte <= '9')) {
    return true;
  }
  switch (byte) {
    case '-':
    case '_':
    case '.':
    case '!':
    case '*':
    case '(':
    case ')':
      return true;
    default:
      return false;
  }
}

}  // namespace

QString WebAddresses::SiteAHost() { return QStringLiteral(QUORVANE_SITE_A_HOST); }
QString WebAddresses::SiteBHost() { return QStringLiteral(QUORVANE_SITE_B_HOST); }
QString WebAddresses::SiteCHost() { return QStringLiteral(QUORVANE_SITE_C_HOST); }
QString WebAddresses::GameSiteHost() { return QStringLiteral(QUORVANE_GAME_SITE_HOST); }

QString WebAddresses::NetMapViewerAddress() { return Https(SiteBHost(), "/map_viewer/"); }
QString WebAddresses::InfoMapViewerAddress() { return Https(SiteAHost(), "/library/map/"); }
QString WebAddresses::QuorvaneInfoAddress() { return Https(SiteAHost(), ""); }
QString WebAddresses::QuorvaneXyzAddress() { return Https(SiteCHost(), ""); }

QString WebAddresses::CharacterPageAddress(const QString& characterName) {
  return Https(GameSiteHost(), "/index.php?page=character&name=") +
         FormEncode(ToLowerInvariant(characterName));
}

QString WebAddresses::ToLowerInvariant(const QString& text) {
  // Code point by code point with the simple mappings: QString::toLower applies the full ones,
  // which can turn one character into two. QChar::toLower leaves alone the one character whose
  // full mapping is longer than its simple one, U+0130 (I with a dot above), whose simple
  // lower-case form is a plain i.
  constexpr char32_t CapitalIWithDotAbove = 0x130;
  QString lower;
  lower.reserve(text.size());
  for (const uint codePoint : text.toUcs4()) {
    const char32_t mapped =
        codePoint == CapitalIWithDotAbove ? U'i' : QChar::toLower(char32_t{codePoint});
    lower.append(QString::fromUcs4(&mapped, 1));
  }
  return lower;
}

QString WebAddresses::FormEncode(const QString& text) {
  static constexpr char HexDigits[] = "0123456789abcdef";
  QString encoded;
  for (const char byte : text.toUtf8()) {
    if (IsLeftAsIs(byte)) {
      encoded.append(QLatin1Char(byte));
    } else if (byte == ' ') {
      encoded.append(u'+');
    } else {
      const auto value = static_cast<unsigned char>(byte);
      encoded.append(u'%');
      encoded.append(QLatin1Char(HexDigits[value >> 4]));
      encoded.append(QLatin1Char(HexDigits[value & 0x0f]));
    }
  }
  return encoded;
}
