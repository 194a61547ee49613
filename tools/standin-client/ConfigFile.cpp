/*
 * Appends one timestamped line with the process id to the configuration file, creating it if
 * missing.
 */
#include "ConfigFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

namespace ConfigFile {

void AppendClosingLine() {
  // QFile creates a missing file but not a missing folder, so open() would fail without this.
  QDir().mkpath(QStringLiteral("game"));
  QFile file(QStringLiteral("game/DravikOssel.cfg"));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
    qWarning("cannot write game/DravikOssel.cfg: %s", qPrintable(file.errorString()));
    return;
  }
  const QString line = QStringLiteral("Closed=%1 pid=%2\n")
                           .arg(QDateTime::currentDateTime().toString(Qt::ISODate))
                           .arg(QCoreApplication::applicationPid());
  file.write(line.toUtf8());
}

}  // namespace ConfigFile
