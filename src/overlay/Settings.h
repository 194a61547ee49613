#pragma once

#include <QMutex>
#include <QString>
#include <optional>

// The launcher's one per-user setting, the countdown's last started input, kept in QSettings'
// per-user store (~/.config/Quorvane/QuorvaneLauncher.conf on Linux). Values are read from the
// store on first use and written by Save. Safe to use from several threads. Something other than
// a regular file in the store's place (a FIFO, a device, a folder) is never opened: it reads as the
// defaults and fails a save, so neither waits on it.
//
// The overlay reads TimerInput() to fill the countdown box and on every reset, and on every start
// calls SetTimerInput(text) and then Save().
class Settings {
 public:
  static constexpr const char* Organization = "Quorvane";
  static constexpr const char* Application = "QuorvaneLauncher";
  static constexpr const char* DefaultTimerInput = "00:00:00";

  // The process-wide instance, made on first use, on the per-user store.
  static Settings& Default();

  // Settings kept in the INI file at `filePath` instead of the per-user store (for tests).
  explicit Settings(const QString& filePath);
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // "00:00:00" until a countdown has been started; also when the store cannot be read.
  QString TimerInput() const;
  void SetTimerInput(const QString& value);

  // Writes the settings to the store; throws IOException when the store cannot be written.
  void Save();

 private:
  Settings() = default;

  void LoadOnce() const;

  std::optional<QString> _filePath;  // none: the per-user store
  mutable QMutex _mutex;
  mutable std::optional<QString> _timerInput;  // none until first loaded or set
};
