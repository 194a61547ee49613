#include "support/StandIns.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace test {

QString StandInClientPath() { return QStringLiteral(QUORVANE_STANDIN_CLIENT); }

QString StandInCamPlayerPath() { return QStringLiteral(QUORVANE_STANDIN_CAMPLAYER); }

QString WindowsStandInClientPath() { return QStringLiteral(QUORVANE_STANDIN_CLIENT_WINDOWS); }

namespace {

void CopyExecutable(const QString& source, const QString& target) {
  // QFile::copy refuses to overwrite, so an earlier copy goes first; a missing one does no harm.
  QFile::remove(target);
  if (!QFile::copy(source, target))
    throw std::runtime_error("cannot copy " + source.toStdString() + " to " + target.toStdString());
}

}  // namespace

void InstallStandIns(const QString& folder) {
  CopyExecutable(StandInClientPath(), QDir(folder).filePath(QStringLiteral("DravikOssel.exe")));
  CopyExecutable(StandInCamPlayerPath(), QDir(folder).filePath(QStringLiteral("CamPlayer.exe")));
}

// Call it after InstallStandIns, which would otherwise put the native client back under the same
// name.
void InstallWindowsStandInClient(const QString& folder) {
  CopyExecutable(WindowsStandInClientPath(),
                 QDir(folder).filePath(QStringLiteral("DravikOssel.exe")));
}

}  // namespace test
