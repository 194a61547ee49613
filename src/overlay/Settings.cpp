/*
 * Keeps one text value in memory in front of a QSettings store. The first read or save loads it,
 * setting it changes only the memory copy, and saving writes that copy out. One mutex covers all
 * three.
 */
#include "overlay/Settings.h"

#include <QSettings>
#include <memory>

#include "platform/Exception.h"

namespace {

constexpr auto TimerInputKey = "TimerInput";

std::unique_ptr<QSettings> OpenStore(const std::optional<QString>& filePath) {
  if (filePath) return std::make_unique<QSettings>(*filePath, QSettings::IniFormat);
  return std::make_unique<QSettings>(QSettings::UserScope,
                                     QString::fromLatin1(Settings::Organization),
                                     QString::fromLatin1(Settings::Application));
}

}  // namespace

Settings& Settings::Default() {
  static Settings instance;
  return instance;
}

Settings::Settings(const QString& filePath) : _filePath(filePath) {}

QString Settings::TimerInput() const {
  QMutexLocker lock(&_mutex);
  LoadOnce();
  return *_timerInput;
}

void Settings::SetTimerInput(const QString& value) {
  QMutexLocker lock(&_mutex);
  // Needs no load first: once a value is set, LoadOnce returns early and cannot overwrite it.
  _timerInput = value;
}

void Settings::Save() {
  QMutexLocker lock(&_mutex);
  LoadOnce();
  const auto store = OpenStore(_filePath);
  store->setValue(QString::fromLatin1(TimerInputKey), *_timerInput);
  // setValue only changes memory; sync writes now, so status can show a failed write.
  store->sync();
  if (store->status() != QSettings::NoError) {
    throw IOException(QStringLiteral("Could not save the settings to %1.").arg(store->fileName()));
  }
}

// The caller holds _mutex, which is not recursive; afterwards _timerInput has a value.
void Settings::LoadOnce() const {
  if (_timerInput) return;
  // An unreadable or malformed store reads as empty, so the defaults apply.
  const auto store = OpenStore(_filePath);
  _timerInput =
      store->value(QString::fromLatin1(TimerInputKey), QString::fromLatin1(DefaultTimerInput))
          .toString();
}
