#include "overlay/PingMeter.h"

#include <QPointer>

#include "platform/IcmpEcho.h"

PingMeter::PingMeter(QObject* parent)
    : PingMeter(
          QStringLiteral(QUORVANE_GAME_SERVER), MakeQtIntervalTimer,
          // Opened now, so that the kernel stamps the replies at arrival from the first probe on.
          [channel = std::make_shared<platform::IcmpEchoChannel>()](
              QString address, std::chrono::milliseconds timeout) {
            return channel->Send(std::move(address), timeout);
          },
          parent) {}

PingMeter::PingMeter(QString host, const IntervalTimerFactory& makeTimer, EchoSender sendEcho,
                     QObject* parent)
    : QObject(parent), _host(std::move(host)), _sendEcho(std::move(sendEcho)) {
  _probeTimer = makeTimer(ProbeInterval, Qt::CoarseTimer);
  connect(_probeTimer.get(), &IntervalTimer::Timeout, this, [this] {
    CheckPing();  // fire and forget: the probe stores its own outcome when it completes
  });
  _probeTimer->Start();
}

PingMeter::~PingMeter() = default;

QString PingMeter::GameServerAddress() { return QStringLiteral(QUORVANE_GAME_SERVER); }

QCoro::Task<> PingMeter::CheckPing() {
  // The meter may be gone by the time a reply or the timeout comes.
  const QPointer<PingMeter> self(this);
  std::optional<qint64> roundTrip;
  try {
    roundTrip = co_await _sendEcho(_host, ReplyTimeout);
  } catch (...) {
    // A request that fails with an error counts as no reply; nothing else is to know of it.
  }
  if (!self) co_return;
  _currentPing = roundTrip ? static_cast<qint32>(*roundTrip) : NoReply;
}
