#include "clients/UnfinishedSession.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <memory>

#include "clients/GameClient.h"
#include "platform/FileSystem.h"
#include "profiles/Profile.h"
#include "profiles/ProfileList.h"
#include "profiles/ProfileManager.h"

using platform::File;
using platform::JoinPath;

namespace {

const QString CfgIdKey = QStringLiteral("CfgId");
const QString CreatedAtKey = QStringLiteral("CreatedAt");
const QString NameKey = QStringLiteral("Name");

// The profile a mark names. A profile is known by its number and its creation time together: a
// removed profile's number goes to the next profile that is added.
struct Owner {
  std::optional<quint8> cfgId;
  std::optional<DateTime> createdAt;
  QString name;

  bool Is(const Profile& profile) const {
    return cfgId == profile.CfgId() && createdAt == profile.CreatedAt();
  }
};

// One "key=value" line each; the name, which only the log shows, comes last.
QByteArray Format(const Profile& profile) {
  return QStringLiteral("%1=%2\n%3=%4\n%5=%6\n")
      .arg(CfgIdKey, QString::number(profile.CfgId()), CreatedAtKey,
           profile.CreatedAt().ToXmlSchema(), NameKey, profile.Name())
      .toUtf8();
}

// A mark that cannot be read names no profile, so its configuration is kept aside.
Owner Parse(const QByteArray& bytes) {
  Owner owner;
  for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
    const qsizetype separator = line.indexOf(QLatin1Char('='));
    if (separator < 0) continue;
    const QString key = line.left(separator);
    const QString value = line.mid(separator + 1);
    if (key == CfgIdKey) {
      bool ok = false;
      const uint cfgId = value.toUInt(&ok);
      if (ok && cfgId <= 255) owner.cfgId = quint8(cfgId);
    } else if (key == CreatedAtKey) {
      owner.createdAt = DateTime::FromXmlSchema(value);
    } else if (key == NameKey) {
      owner.name = value;
    }
  }
  return owner;
}

// Beside the client's configuration, named by the moment it was kept.
QString KeptCopyPath() {
  return GameClient::ConfigFullPath() + QStringLiteral(".unsaved-") +
         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

}  // namespace

QString UnfinishedSession::RecordFullPath() {
  return JoinPath(JoinPath(Client::ClientDirectoryFullPath(), ProfileManager::ProfilesDirectory),
                  QStringLiteral("unfinished-session"));
}

void UnfinishedSession::Begin(const Profile& profile) {
  File::WriteAllBytes(RecordFullPath(), Format(profile));
}

void UnfinishedSession::End() { File::Delete(RecordFullPath()); }

std::optional<QString> UnfinishedSession::Recover(const ProfileList& profiles) {
  // Runs before any mark of this launcher is written, so no save of one is under way.
  File::RemoveTemporaryLeftovers(RecordFullPath());
  if (!File::Exists(RecordFullPath())) return std::nullopt;
  const Owner owner = Parse(File::ReadAllBytes(RecordFullPath()));
  const QString config = GameClient::ConfigFullPath();

  std::optional<QString> logLine;
  if (File::Exists(config)) {
    const auto found = std::find_if(profiles.begin(), profiles.end(),
                                    [&](const auto& profile) { return owner.Is(*profile); });
    if (found != profiles.end()) {
      File::Copy(config, JoinPath(Client::ClientDirectoryFullPath(), (*found)->CfgPath()), true);
    } else {
      const QString kept = KeptCopyPath();
      File::Copy(config, kept, false);
      logLine = QStringLiteral(
                    "The last session of profile \"%1\" did not end in order and the profile no "
                    "longer exists: its client configuration is kept in '%2'.")
                    .arg(owner.name, kept);
    }
  }
  End();
  return logLine;
}
