/*
 * Builds the script from environment variables: unset ones keep the struct's defaults, set ones
 * are trimmed and parsed, and unreadable text goes to Reject, which throws. STANDIN_NO_WINDOW is
 * never rejected; any value but 1 leaves the window on.
 */
#include "StandInScript.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace {

std::optional<QString> Variable(const char* name) {
  if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
  return qEnvironmentVariable(name).trimmed();
}

[[noreturn]] void Reject(const char* name, const QString& value) {
  throw std::invalid_argument(std::string(name) + ": cannot read \"" + value.toStdString() + "\"");
}

qint64 NonNegativeNumber(const char* name, const QString& text) {
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  if (!ok || value < 0) Reject(name, text);
  return value;
}

std::optional<std::chrono::milliseconds> Milliseconds(const char* name) {
  const auto text = Variable(name);
  if (!text) return std::nullopt;
  return std::chrono::milliseconds(NonNegativeNumber(name, *text));
}

}  // namespace

StandInScript StandInScript::FromEnvironment() {
  StandInScript script;
  if (const auto size = Variable("STANDIN_WINDOW_SIZE")) {
    // Five digits at most keep toInt() from overflowing; 0x600 matches the pattern but is rejected
    // for its zero width.
    const auto match = QRegularExpression(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$")).match(*size);
    if (!match.hasMatch() || match.captured(1).toInt() == 0 || match.captured(2).toInt() == 0)
      Reject("STANDIN_WINDOW_SIZE", *size);
    script.WindowSize = QSize(match.captured(1).toInt(), match.captured(2).toInt());
  }
  if (const auto delay = Milliseconds("STANDIN_WINDOW_DELAY_MS")) script.WindowDelay = *delay;
  if (const auto noWindow = Variable("STANDIN_NO_WINDOW")) script.ShowsWindow = *noWindow != "1";
  script.ExitAfter = Milliseconds("STANDIN_EXIT_AFTER_MS");
  if (const auto experience = Variable("STANDIN_EXPERIENCE")) {
    // "1,,2" gives 1 and 2, since empty parts are skipped; a lone comma leaves the list empty and
    // is rejected below.
    for (const QString& item : experience->split(QLatin1Char(','), Qt::SkipEmptyParts))
      script.Experience.append(NonNegativeNumber("STANDIN_EXPERIENCE", item.trimmed()));
    if (script.Experience.isEmpty()) Reject("STANDIN_EXPERIENCE", *experience);
  }
  if (const auto step = Milliseconds("STANDIN_EXPERIENCE_STEP_MS")) {
    // A zero step would make the window's timer fire on every pass of the event loop.
    if (step->count() == 0) Reject("STANDIN_EXPERIENCE_STEP_MS", QStringLiteral("0"));
    script.ExperienceStep = *step;
  }
  return script;
}
