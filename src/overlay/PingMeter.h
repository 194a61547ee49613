#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "overlay/IntervalTimer.h"

// The round trip to the game server (the build setting QUORVANE_GAME_SERVER), one ICMP echo every
// 3 seconds through one echo channel held for the meter's life, for the overlay's ping figure. It
// keeps only the outcome of the probe that completed last. Probing starts with construction, the
// first probe 3 seconds later, and runs for the meter's life; the UI thread never waits for the
// network.
//
// The overlay window makes one in its constructor and reads CurrentPing() on every refresh.
class PingMeter : public QObject {
  Q_OBJECT

 public:
  // The outcome of a probe without a reply in time, or with any error.
  static constexpr qint32 NoReply = std::numeric_limits<qint32>::max();
  static constexpr std::chrono::milliseconds ProbeInterval{3000};
  static constexpr std::chrono::milliseconds ReplyTimeout{1200};

  // Sends one echo to an address and completes with the round trip in milliseconds, or nothing.
  using EchoSender =
      std::function<QCoro::Task<std::optional<qint64>>(QString address, std::chrono::milliseconds)>;

  // The meter of the game server's ping.
  explicit PingMeter(QObject* parent = nullptr);
  // For tests: another target, the probe timer from `makeTimer` and the echoes from `sendEcho`.
  PingMeter(QString host, const IntervalTimerFactory& makeTimer, EchoSender sendEcho,
            QObject* parent = nullptr);
  ~PingMeter() override;

  // The game server's address that the build was configured with.
  static QString GameServerAddress();

  // The last round trip in whole milliseconds, or NoReply (also until the first probe completes).
  qint32 CurrentPing() const { return _currentPing; }

  // One probe; completes once its outcome is stored. Only the meter's own timer starts probes,
  // without waiting for them, so probes may overlap.
  QCoro::Task<> CheckPing();

 private:
  const QString _host;
  const EchoSender _sendEcho;
  qint32 _currentPing = NoReply;
  std::unique_ptr<IntervalTimer> _probeTimer;
};
