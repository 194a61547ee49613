#include "overlay/Settings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

#include "platform/Exception.h"
#include "platform/FileSystem.h"

namespace {

constexpr auto TimerInputKey = "TimerInput";

// The file of QSettings' per-user store, named here so that it can be looked at before QSettings
// reads it; the store's system-wide and organisation-wide fallbacks are of no use to one setting.
QString StorePath(const std::optional<QString>& filePath) {
  if (filePath) return *filePath;
  return QStringLiteral("%1/%2/%3.conf")
      .arg(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
           QString::fromLatin1(Settings::Organization), QString::fromLatin1(Settings::Application));
}

// QSettings reads the file as it opens it, also to save: a FIFO there would hold the calling
// thread until a writer came, and a device would be read without end. Only a missing or a
// regular file is opened.
std::unique_ptr<QSettings> OpenStore(const std::optional<QString>& filePath) {
  const QString path = StorePath(filePath);
  if (QFileInfo::exists(path) && !platform::File::Exists(path)) return nullptr;
  return std::make_unique<QSettings>(path, QSettings::IniFormat);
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
  if (store) {
    store->setValue(QString::fromLatin1(TimerInputKey), *_timerInput);
    store->sync();
  }
  if (!store || store->status() != QSettings::NoError) {
    throw IOException(
        QStringLiteral("The settings file %1 cannot be written.").arg(StorePath(_filePath)));
  }
}

void Settings::LoadOnce() const {
  if (_timerInput) return;
  // An unreadable or malformed store reads as empty, so the defaults apply.
  const QString defaultValue = QString::fromLatin1(DefaultTimerInput);
  const auto store = OpenStore(_filePath);
  _timerInput = store ? store->value(QString::fromLatin1(TimerInputKey), defaultValue).toString()
                      : defaultValue;
}
