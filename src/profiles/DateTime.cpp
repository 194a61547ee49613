#include "profiles/DateTime.h"

#include <algorithm>
#include <chrono>

#include "platform/LocalTime.h"

namespace {

constexpr qint64 UnixEpochTicks = 621'355'968'000'000'000;
constexpr qint64 TicksPerMinute = DateTime::TicksPerSecond * 60;
// The widest offset XML Schema allows.
constexpr int MaxOffsetMinutes = 14 * 60;

qint64 FloorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days since 0001-01-01 of a date of the proleptic Gregorian calendar.
qint64 DaysFromCivil(int year, int month, int day) {
  const int y = year - 1;
  static constexpr int daysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int leapDay = month > 2 && IsLeapYear(year) ? 1 : 0;
  return qint64(y) * 365 + y / 4 - y / 100 + y / 400 + daysBeforeMonth[month - 1] + leapDay + day -
         1;
}

struct CivilDate {
  int year, month, day;
};

CivilDate CivilFromDays(qint64 days) {
  // Shift to an era count starting 0000-03-01, so that leap days fall at the end of a year.
  const qint64 z = days + 306;
  const qint64 era = FloorDiv(z, 146'097);
  const qint64 dayOfEra = z - era * 146'097;
  const qint64 yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
  const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const qint64 shiftedMonth = (5 * dayOfYear + 2) / 153;
  const int day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  const int month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  const qint64 year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return {int(year), month, day};
}

// The local offset at a UTC instant in whole minutes: the written form has no seconds, and a
// wall clock shifted by exactly the written offset reads back as the same instant.
qint64 LocalOffsetTicks(qint64 utcTicks) {
  const qint64 unixSeconds = FloorDiv(utcTicks - UnixEpochTicks, DateTime::TicksPerSecond);
  return qint64(platform::LocalUtcOffsetSeconds(unixSeconds) / 60) * TicksPerMinute;
}

bool InRange(qint64 ticks) { return ticks >= 0 && ticks <= DateTime::MaxTicks; }

// Reads an XML Schema dateTime left to right.
class DateTimeParser {
 public:
  explicit DateTimeParser(QStringView text) : _text(text) {}

  std::optional<DateTime> Parse() {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!Number(4, year) || !Literal(u'-') || !Number(2, month) || !Literal(u'-') ||
        !Number(2, day) || !Literal(u'T') || !Number(2, hour) || !Literal(u':') ||
        !Number(2, minute) || !Literal(u':') || !Number(2, second))
      return std::nullopt;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59)
      return std::nullopt;

    qint64 wall = DaysFromCivil(year, month, day) * DateTime::TicksPerDay +
                  ((hour * 60 + minute) * 60 + second) * DateTime::TicksPerSecond;
    if (Literal(u'.')) {
      const auto fraction = Fraction();
      if (!fraction) return std::nullopt;
      wall += *fraction;
    }

    if (AtEnd()) return DateTime(wall, DateTimeKind::Unspecified);
    if (Literal(u'Z')) {
      if (!AtEnd()) return std::nullopt;
      return DateTime(wall, DateTimeKind::Utc);
    }
    const auto offset = Offset();
    if (!offset || !AtEnd()) return std::nullopt;
    const qint64 utc = wall - *offset;
    // The instant must also have a wall clock of its own in the local zone to be written again.
    if (!InRange(utc) || !InRange(utc + LocalOffsetTicks(utc))) return std::nullopt;
    return DateTime(utc, DateTimeKind::Local);
  }

 private:
  bool AtEnd() const { return _position == _text.size(); }

  bool Literal(char16_t c) {
    if (AtEnd() || _text[_position] != c) return false;
    ++_position;
    return true;
  }

  bool Digit(int& value) {
    if (AtEnd() || _text[_position] < u'0' || _text[_position] > u'9') return false;
    value = _text[_position++].unicode() - u'0';
    return true;
  }

  bool Number(int digits, int& value) {
    value = 0;
    for (int i = 0; i < digits; ++i) {
      int digit = 0;
      if (!Digit(digit)) return false;
      value = value * 10 + digit;
    }
    return true;
  }

  // The fraction of the second in ticks; at least one digit.
  std::optional<qint64> Fraction() {
    qint64 ticks = 0;
    int count = 0, digit = 0;
    for (; Digit(digit); ++count)
      if (count < 7) ticks = ticks * 10 + digit;
    if (count == 0) return std::nullopt;
    for (; count < 7; ++count) ticks *= 10;
    return ticks;
  }

  std::optional<qint64> Offset() {
    int sign = 0;
    if (Literal(u'+'))
      sign = 1;
    else if (Literal(u'-'))
      sign = -1;
    else
      return std::nullopt;
    int hours = 0, minutes = 0;
    if (!Number(2, hours) || !Literal(u':') || !Number(2, minutes) || minutes > 59)
      return std::nullopt;
    const int total = hours * 60 + minutes;
    if (total > MaxOffsetMinutes) return std::nullopt;
    return sign * total * TicksPerMinute;
  }

  QStringView _text;
  qsizetype _position = 0;
};

QString TwoDigits(qint64 value) { return QString::number(value).rightJustified(2, u'0'); }

}  // namespace

DateTime::DateTime(qint64 ticks, DateTimeKind kind)
    : _ticks(std::clamp<qint64>(ticks, 0, MaxTicks)), _kind(kind) {}

DateTime DateTime::Now() {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  const qint64 ticks =
      std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
  return DateTime(UnixEpochTicks + ticks, DateTimeKind::Local);
}

std::optional<DateTime> DateTime::FromXmlSchema(QStringView text) {
  return DateTimeParser(text).Parse();
}

QString DateTime::ToXmlSchema() const {
  const qint64 offset = _kind == DateTimeKind::Local ? LocalOffsetTicks(_ticks) : 0;
  // A local instant at the very edge of the range may have no wall clock inside it in a zone
  // other than the one it was read in; the edge is written instead, so the file still reads.
  const qint64 wall = std::clamp<qint64>(_ticks + offset, 0, MaxTicks);

  const CivilDate date = CivilFromDays(wall / TicksPerDay);
  const qint64 timeOfDay = wall % TicksPerDay;
  const qint64 seconds = timeOfDay / TicksPerSecond;
  QString text = QStringLiteral("%1-%2-%3T%4:%5:%6")
                     .arg(QString::number(date.year).rightJustified(4, u'0'), TwoDigits(date.month),
                          TwoDigits(date.day), TwoDigits(seconds / 3600),
                          TwoDigits(seconds / 60 % 60), TwoDigits(seconds % 60));

  if (const qint64 fraction = timeOfDay % TicksPerSecond; fraction != 0) {
    QString digits = QString::number(fraction).rightJustified(7, u'0');
    while (digits.endsWith(u'0')) digits.chop(1);
    text += u'.' + digits;
  }

  switch (_kind) {
    case DateTimeKind::Utc:
      text += u'Z';
      break;
    case DateTimeKind::Local: {
      const qint64 minutes = offset / TicksPerMinute;
      const qint64 magnitude = minutes < 0 ? -minutes : minutes;
      text += (minutes < 0 ? u'-' : u'+') + TwoDigits(magnitude / 60) + u':' +
              TwoDigits(magnitude % 60);
      break;
    }
    case DateTimeKind::Unspecified:
      break;
  }
  return text;
}
