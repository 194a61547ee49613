#include "profiles/Profile.h"

// The clock is read twice, in member order: CreatedAt first, then LastUpdatedAt.
Profile::Profile()
    : nameValue(QLatin1String("")), _createdAt(DateTime::Now()), _lastUpdatedAt(DateTime::Now()) {}

void Profile::SetName(const QString& name) {
  if (name == nameValue) return;
  nameValue = name;
  emit PropertyChanged(this, QStringLiteral("Name"));
}

QString Profile::CfgFile() const { return QString::number(_cfgId) + QStringLiteral(".cfg"); }

QString Profile::CfgPath() const { return QStringLiteral("profiles/") + CfgFile(); }
