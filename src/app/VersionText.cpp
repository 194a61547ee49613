/*
 * Splits the version at its dots, checks each part as plain digits and rejoins the first three.
 */
#include "app/VersionText.h"

#include <QStringList>

std::optional<QString> FormatVersion(const QString& fourPartVersion) {
  const QStringList parts = fourPartVersion.split(QLatin1Char('.'));
  if (parts.size() < 3 || parts.size() > 4) return std::nullopt;
  QStringList shown;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    bool isNumber = false;
    const uint number = parts[i].toUInt(&isNumber);
    // toUInt takes a leading '+' or blanks; a version part is digits only.
    if (!isNumber || parts[i].isEmpty() || !parts[i].front().isDigit() ||
        !parts[i].back().isDigit())
      return std::nullopt;
    if (i < 3) shown.append(QString::number(number));
  }
  return shown.join(QLatin1Char('.'));
}
