#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

// The texts of the experience counter panel, each in the invariant formatting that the player sees
// whatever the desktop's language: "-" for a figure that is absent.
class CounterPanelText {
 public:
  static inline const QString Absent = QStringLiteral("-");

  // "37 ms"; anything above 1000, the no-reply marker included, as ">1000 ms".
  static QString Ping(qint32 milliseconds);
  // Plain digits.
  static QString Level(std::optional<qint32> level);
  // Groups of three digits separated by commas: 950, 7,500, 2,147,483,647.
  static QString FormatExperience(std::optional<qint32> experience);
  // "2h 7m", "59m", "< 1m".
  static QString TimeLeft(std::optional<qint32> totalMinutes);
  // The clock time of the level-up as 24-hour "HH:mm", without date.
  static QString LevelUpTime(const std::optional<QDateTime>& time);
};
