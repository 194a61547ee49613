/*
 * Turns an item count or a selected index into a flag or a counter text. Each conversion tests the
 * type first, because QVariant::toInt would pass off an unconvertible value as 0.
 */
#include "ui/ValueConverters.h"

#include <QString>

#include "profiles/ProfileManager.h"

namespace {

// Only the exact type int counts; a qint64 or a numeric string takes the fallback.
bool IsInt(const QVariant& value) { return value.typeId() == QMetaType::Int; }

}  // namespace

QVariant IsProfileListFullConverter::Convert(const QVariant& itemCount) {
  if (!IsInt(itemCount)) return true;
  return itemCount.toInt() < ProfileManager::MaxProfileCount;
}

QVariant IsSelectedIndexConverter::Convert(const QVariant& selectedIndex) {
  if (!IsInt(selectedIndex)) return true;
  return selectedIndex.toInt() != -1;
}

QVariant ProfileCounterConverter::Convert(const QVariant& itemCount) {
  if (!IsInt(itemCount)) return QString();
  return QStringLiteral("%1 / %2").arg(itemCount.toInt()).arg(ProfileManager::MaxProfileCount);
}
