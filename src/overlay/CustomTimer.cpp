#include "overlay/CustomTimer.h"

#include <QStringList>
#include <limits>
#include <optional>

namespace {

// One field of the input: one or more decimal digits and nothing else.
std::optional<qint64> ParseWholeNumber(const QString& field) {
  constexpr qsizetype MaxDigits = 9;  // keeps the sum below well within 64 bits
  if (field.isEmpty() || field.size() > MaxDigits) return std::nullopt;
  qint64 value = 0;
  for (const QChar c : field) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c.unicode() - u'0');
  }
  return value;
}

// The total of "h:m:s" in seconds, or nothing when the text cannot be a countdown: fewer than three
// fields, a field that is not a whole number, or a total of zero or above what TargetSeconds holds.
// The box only ever holds two digits or prompts per field; anything else comes from a stored
// setting edited outside the launcher, and starting nothing is the one outcome that cannot mislead.
std::optional<qint32> ParseTotalSeconds(const QString& input) {
  const QStringList fields = input.split(u':');
  if (fields.size() < 3) return std::nullopt;
  const auto hours = ParseWholeNumber(fields[0]);
  const auto minutes = ParseWholeNumber(fields[1]);
  const auto seconds = ParseWholeNumber(fields[2]);
  if (!hours || !minutes || !seconds) return std::nullopt;
  const qint64 total = *hours * 3600 + *minutes * 60 + *seconds;
  if (total < 1 || total > std::numeric_limits<qint32>::max()) return std::nullopt;
  return static_cast<qint32>(total);
}

}  // namespace

CustomTimer::CustomTimer(QObject* parent) : CustomTimer(MakeQtIntervalTimer, parent) {}

CustomTimer::CustomTimer(IntervalTimerFactory makeTimer, QObject* parent)
    : QObject(parent), _makeTimer(std::move(makeTimer)) {}

CustomTimer::~CustomTimer() = default;

QString CustomTimer::TimeString() const {
  const qint64 total = _currentInterval.count();
  return QStringLiteral("%1:%2:%3")
      .arg(total / 3600, 2, 10, QLatin1Char('0'))
      .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(total % 60, 2, 10, QLatin1Char('0'));
}

void CustomTimer::Start(const QString& input) {
  const std::optional<qint32> total = ParseTotalSeconds(input);
  if (!total) return;

  _targetSeconds = *total;
  _currentInterval = std::chrono::seconds(*total);
  _state = CustomTimerState::Countdown;
  _timer = _makeTimer(TickInterval, Qt::PreciseTimer);
  connect(_timer.get(), &IntervalTimer::Timeout, this, &CustomTimer::OnTimerTimeout);
  _timer->Start();
}

void CustomTimer::Reset() {
  if (_timer) _timer->Stop();
  _targetSeconds = 0;
  _currentInterval = std::chrono::seconds(0);
  _state = CustomTimerState::Ready;
}

void CustomTimer::OnTimerTimeout() {
  _currentInterval -= std::chrono::seconds(1);
  if (_currentInterval == std::chrono::seconds(0)) {
    _state = CustomTimerState::End;
    _timer->Stop();
  }
  emit Tick(this);
}
