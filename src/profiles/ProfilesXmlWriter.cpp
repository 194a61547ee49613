/*
 * Turns the profile list into the UTF-8 bytes of an XML document, with one element per profile and
 * its values as attributes. A name first passes through StorableName, which replaces what XML
 * cannot hold, and then through EscapeAttribute, which protects markup and white space. The
 * numbers and dates are formatted from digits and plain punctuation, so they go in unescaped.
 */
#include "profiles/ProfilesXmlWriter.h"

namespace {

constexpr char16_t ReplacementCharacter = u'\uFFFD';

bool IsXmlCharacter(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The text of a double-quoted attribute value that an XML reader gives back unchanged: the
// reader would turn a literal tab, line feed or carriage return into a space.
QString EscapeAttribute(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  // Working by single code units is enough: the escaped characters are all ASCII, and neither half
  // of a surrogate pair can equal one.
  for (const QChar c : text) {
    switch (c.unicode()) {
      case u'&':
        escaped += QLatin1String("&amp;");
        break;
      case u'<':
        escaped += QLatin1String("&lt;");
        break;
      case u'>':
        escaped += QLatin1String("&gt;");
        break;
      case u'"':
        escaped += QLatin1String("&quot;");
        break;
      case u'\t':
        escaped += QLatin1String("&#x9;");
        break;
      case u'\n':
        escaped += QLatin1String("&#xA;");
        break;
      case u'\r':
        escaped += QLatin1String("&#xD;");
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// Puts one replacement character in place of each unit XML forbids, so the length stays the same:
// U+0001 becomes U+FFFD, while a tab is kept for EscapeAttribute.
QString StorableName(const QString& name) {
  QString storable;
  storable.reserve(name.size());
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    // A character above U+FFFF takes two units, such as D83D DE00 for U+1F600. Both are copied
    // together and the index skips the second; a half without its partner falls to the replacement
    // below.
    if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
      storable += c;
      storable += name[++i];
    } else if (c.isSurrogate() || !IsXmlCharacter(c.unicode())) {
      storable += ReplacementCharacter;
    } else {
      storable += c;
    }
  }
  return storable;
}

}  // namespace

QByteArray ProfilesXmlWriter::Write(const ProfilesData& data) {
  QString xml = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      "<ProfilesData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n");
  if (data.Profiles.isEmpty()) {
    xml += QLatin1String("  <Profiles />\r\n");
  } else {
    xml += QLatin1String("  <Profiles>\r\n");
    for (const auto& profile : data.Profiles) {
      // The values go into one arg call, which substitutes in a single pass, so a name containing
      // "%2" stays as typed.
      xml += QStringLiteral(
                 "    <Profile Name=\"%1\" CfgId=\"%2\" CreatedAt=\"%3\" "
                 "LastUpdatedAt=\"%4\" />\r\n")
                 .arg(EscapeAttribute(StorableName(profile->Name())),
                      QString::number(profile->CfgId()), profile->CreatedAt().ToXmlSchema(),
                      profile->LastUpdatedAt().ToXmlSchema());
    }
    xml += QLatin1String("  </Profiles>\r\n");
  }
  xml += QLatin1String("</ProfilesData>");
  return xml.toUtf8();
}
