#include "profiles/ProfilesXmlWriter.h"

#include <algorithm>
#include <cstddef>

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

constexpr char Header[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<ProfilesData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n";
constexpr char EmptyList[] = "  <Profiles />\r\n";
constexpr char ListStart[] = "  <Profiles>\r\n";
constexpr char ListEnd[] = "  </Profiles>\r\n";
constexpr char Footer[] = "</ProfilesData>";

QString WrittenName(const Profile& profile) {
  return EscapeAttribute(StorableName(profile.Name()));
}

QString RecordLine(const Profile& profile, const QString& writtenName) {
  return QStringLiteral(
             "    <Profile Name=\"%1\" CfgId=\"%2\" CreatedAt=\"%3\" LastUpdatedAt=\"%4\" />\r\n")
      .arg(writtenName, QString::number(profile.CfgId()), profile.CreatedAt().ToXmlSchema(),
           profile.LastUpdatedAt().ToXmlSchema());
}

qsizetype Utf8Size(const QString& text) { return text.toUtf8().size(); }
template <std::size_t N>
constexpr qsizetype AsciiSize(const char (&)[N]) {
  return qsizetype(N - 1);
}

// The most bytes a name of up to Profile::ProfileNameMaxLength code units takes written: every
// code unit a character reference of five bytes.
qsizetype LongestEnteredNameSize() {
  return Utf8Size(EscapeAttribute(QString(Profile::ProfileNameMaxLength, u'\t')));
}

// The most bytes a record with such a name takes: the largest number and the longest dates, with
// a fraction of seven digits and an offset from UTC.
qsizetype LongestEnteredRecordSize() {
  Profile longest;
  longest.SetCfgId(255);
  const DateTime date = *DateTime::FromXmlSchema(u"2000-06-15T12:00:00.1234567+01:00");
  longest.SetCreatedAt(date);
  longest.SetLastUpdatedAt(date);
  return Utf8Size(RecordLine(longest, QString(LongestEnteredNameSize(), u'x')));
}

}  // namespace

qsizetype ProfilesXmlWriter::LargestSize(const ProfilesData& data, int profileCountLimit) {
  // The list's envelope as it stands around records, which is longer than the empty one.
  qsizetype size =
      AsciiSize(Header) + AsciiSize(ListStart) + AsciiSize(ListEnd) + AsciiSize(Footer);
  // Each record counts as it would stand renamed to the longest name, and at least as much as a
  // new record, which may take its place after a removal.
  const qsizetype longestName = LongestEnteredNameSize();
  const qsizetype longestRecord = LongestEnteredRecordSize();
  for (const auto& profile : data.Profiles) {
    const QString name = WrittenName(*profile);
    const qsizetype renamed =
        Utf8Size(RecordLine(*profile, name)) + std::max<qsizetype>(0, longestName - Utf8Size(name));
    size += std::max(renamed, longestRecord);
  }
  const qsizetype missing = std::max<qsizetype>(0, profileCountLimit - data.Profiles.size());
  return size + missing * longestRecord;
}

QByteArray ProfilesXmlWriter::Write(const ProfilesData& data) {
  QString xml = QLatin1String(Header);
  if (data.Profiles.isEmpty()) {
    xml += QLatin1String(EmptyList);
  } else {
    xml += QLatin1String(ListStart);
    for (const auto& profile : data.Profiles) xml += RecordLine(*profile, WrittenName(*profile));
    xml += QLatin1String(ListEnd);
  }
  xml += QLatin1String(Footer);
  return xml.toUtf8();
}
