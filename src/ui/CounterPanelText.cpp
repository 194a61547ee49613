/*
 * Turns the counter panel's figures into display text through functions that keep no state and
 * share only the placeholder for an absent figure.
 */
#include "ui/CounterPanelText.h"

#include <QLocale>

namespace {
constexpr qint32 HighestShownPing = 1000;
}

QString CounterPanelText::Ping(qint32 milliseconds) {
  // The comparison is strict: 1000 still shows as "1000 ms", and 1001 is the first value to show
  // as ">1000 ms".
  const QString figure =
      milliseconds > HighestShownPing ? QStringLiteral(">1000") : QString::number(milliseconds);
  return QStringLiteral("%1 ms").arg(figure);
}

QString CounterPanelText::Level(std::optional<qint32> level) {
  return level ? QString::number(*level) : Absent;
}

QString CounterPanelText::FormatExperience(std::optional<qint32> experience) {
  if (!experience) return Absent;
  // The C locale groups with commas once its default "omit group separator" option is cleared.
  QLocale invariant = QLocale::c();
  invariant.setNumberOptions(QLocale::DefaultNumberOptions);
  return invariant.toString(*experience);
}

QString CounterPanelText::TimeLeft(std::optional<qint32> totalMinutes) {
  if (!totalMinutes) return Absent;
  const qint32 minutesTotal = *totalMinutes;
  // 127 minutes give 2 and 7, shown as "2h 7m"; 60 give "1h 0m", because the minutes stay even
  // when they are zero. Only a total of 0 reaches "< 1m".
  const qint32 hours = minutesTotal >= 60 ? minutesTotal / 60 : 0;
  const qint32 minutes = minutesTotal % 60;
  if (hours == 0 && minutes == 0) return QStringLiteral("< 1m");
  const QString minutesText = QStringLiteral("%1m").arg(minutes);
  return hours > 0 ? QStringLiteral("%1h ").arg(hours) + minutesText : minutesText;
}

QString CounterPanelText::LevelUpTime(const std::optional<QDateTime>& time) {
  if (!time) return Absent;
  // Converted first, so that a time held in UTC shows as the desktop's own clock time.
  return time->toLocalTime().time().toString(QStringLiteral("HH:mm"));
}
