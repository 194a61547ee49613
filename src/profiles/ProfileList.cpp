/*
 * Keeps a vector of shared profiles in step with the views attached to the model. Append and
 * Remove wrap their change of the vector in the matching begin and end calls, while Clear resets
 * the whole model. A listed profile has its PropertyChanged signal connected here, so a rename
 * reaches the views as dataChanged for its row.
 */
#include "profiles/ProfileList.h"

#include <algorithm>

int ProfileList::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

QVariant ProfileList::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
      role != Qt::DisplayRole)
    return {};
  return At(index.row())->Name();
}

void ProfileList::Append(std::shared_ptr<Profile> profile) {
  beginInsertRows({}, Count(), Count());
  connect(profile.get(), &Profile::PropertyChanged, this, &ProfileList::OnPropertyChanged);
  _profiles.push_back(std::move(profile));
  endInsertRows();
}

void ProfileList::Remove(const std::shared_ptr<Profile>& profile) {
  const auto found = std::find(_profiles.begin(), _profiles.end(), profile);
  if (found == _profiles.end()) return;
  const int row = int(found - _profiles.begin());
  beginRemoveRows({}, row, row);
  disconnect(profile.get(), nullptr, this, nullptr);
  _profiles.erase(found);
  endRemoveRows();
}

void ProfileList::Clear() {
  beginResetModel();
  // Must come before the vector is emptied, which may destroy records; one still held elsewhere
  // would otherwise go on signalling this list.
  for (const auto& profile : _profiles) disconnect(profile.get(), nullptr, this, nullptr);
  _profiles.clear();
  endResetModel();
}

void ProfileList::OnPropertyChanged(QObject* sender, const QString& propertyName) {
  if (propertyName != QLatin1String("Name")) return;
  const auto found = std::find_if(_profiles.begin(), _profiles.end(),
                                  [&](const auto& profile) { return profile.get() == sender; });
  if (found == _profiles.end()) return;
  const QModelIndex changed = index(int(found - _profiles.begin()));
  emit dataChanged(changed, changed, {Qt::DisplayRole});
}
