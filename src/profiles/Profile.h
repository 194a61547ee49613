#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "profiles/DateTime.h"

// One named set of the game client's settings: the name shown in the list, the number that names
// the profile's own copy of the client's configuration file, and two times that only pass through
// the profile list file.
class Profile : public QObject {
  Q_OBJECT

 public:
  // The longest allowed name, in UTF-16 code units.
  static constexpr int ProfileNameMaxLength = 40;

  // An empty name, number 0, and both times read from the clock, CreatedAt first.
  Profile();

  QString Name() const { return nameValue; }
  // Stores a name that differs by its code units and then announces it as "Name".
  void SetName(const QString& name);

  quint8 CfgId() const { return _cfgId; }
  void SetCfgId(quint8 cfgId) { _cfgId = cfgId; }

  DateTime CreatedAt() const { return _createdAt; }
  void SetCreatedAt(const DateTime& createdAt) { _createdAt = createdAt; }

  DateTime LastUpdatedAt() const { return _lastUpdatedAt; }
  void SetLastUpdatedAt(const DateTime& lastUpdatedAt) { _lastUpdatedAt = lastUpdatedAt; }

  // The configuration file's name, "<CfgId>.cfg".
  QString CfgFile() const;
  // Its path relative to the launcher folder, "profiles/<CfgId>.cfg".
  QString CfgPath() const;

 signals:
  void PropertyChanged(QObject* sender, const QString& propertyName);

 private:
  QString nameValue;
  quint8 _cfgId = 0;
  DateTime _createdAt;
  DateTime _lastUpdatedAt;
};
