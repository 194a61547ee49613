#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Which clock a DateTime is read on.
enum class DateTimeKind { Unspecified, Utc, Local };

// A calendar date and time of day from 0001-01-01 to 9999-12-31 with a resolution of 100 ns and
// its kind. A UTC or local time is held as the UTC instant, so a local time keeps its meaning
// across daylight-saving changes and is shown with the offset in force at that instant; a time
// without zone is held as the wall-clock reading it was given.
class DateTime {
 public:
  static constexpr qint64 TicksPerSecond = 10'000'000;
  static constexpr qint64 TicksPerDay = TicksPerSecond * 86'400;
  // 9999-12-31T23:59:59.9999999
  static constexpr qint64 MaxTicks = 3'155'378'975'999'999'999;

  // 0001-01-01T00:00:00 without zone.
  DateTime() = default;
  // Ticks are 100 ns steps since 0001-01-01T00:00:00: of UTC for UTC and local times, of the
  // wall clock for times without zone. Out-of-range ticks are clamped.
  DateTime(qint64 ticks, DateTimeKind kind);

  // The current local time.
  static DateTime Now();

  // An XML Schema dateTime: yyyy-MM-ddTHH:mm:ss, an optional fraction of the second and an
  // optional zone ("Z" or an offset). "Z" gives a UTC time, an offset the same instant as a local
  // time, no zone a time without zone. Digits of the fraction beyond the seventh are dropped.
  // Nothing for any other text or a time outside the range.
  static std::optional<DateTime> FromXmlSchema(QStringView text);
  // The form FromXmlSchema reads back to the same value: a local time with the local offset.
  QString ToXmlSchema() const;

  qint64 Ticks() const { return _ticks; }
  DateTimeKind Kind() const { return _kind; }

  friend bool operator==(const DateTime&, const DateTime&) = default;

 private:
  qint64 _ticks = 0;
  DateTimeKind _kind = DateTimeKind::Unspecified;
};
