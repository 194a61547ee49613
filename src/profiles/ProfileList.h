#pragma once

#include <QAbstractListModel>
#include <memory>
#include <vector>

#include "profiles/Profile.h"

// The profiles in list order as a model a Qt view shows directly: one row per profile, its name
// as Qt::DisplayRole. Inserts, removes, clears and name changes notify at once. Only the
// profile manager changes the list.
class ProfileList : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  int Count() const { return int(_profiles.size()); }
  std::shared_ptr<Profile> At(int row) const { return _profiles.at(std::size_t(row)); }
  auto begin() const { return _profiles.cbegin(); }
  auto end() const { return _profiles.cend(); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  friend class ProfileManager;

  void Append(std::shared_ptr<Profile> profile);
  // Removes that very record; one not in the list leaves it unchanged.
  void Remove(const std::shared_ptr<Profile>& profile);
  void Clear();

  void OnPropertyChanged(QObject* sender, const QString& propertyName);

  std::vector<std::shared_ptr<Profile>> _profiles;
};
