// The countdown: its box, its button and its bar.
#include <QKeyEvent>
#include <QPushButton>
#include <optional>

#include "overlay/CustomTimer.h"
#include "overlay/Settings.h"
#include "platform/Exception.h"
#include "ui/GameClientOverlayWindow.h"
#include "ui/MaskedTextBox.h"
#include "ui/OverlayKeys.h"
#include "ui/ProgressBar.h"

namespace {
const QString ZeroTime = QStringLiteral("00:00:00");
const QString SaveFailedMessage = QStringLiteral("Could not save the countdown time. %1");
}  // namespace

// The button is disabled only while the timer is Ready and the box reads exactly 00:00:00. In any
// other state a click resets, so it stays usable even when the ticks bring the box to zero.
void GameClientOverlayWindow::CustomTimerTextBox_TextChanged() {
  CustomTimerButton->setEnabled(_customTimer->State() != CustomTimerState::Ready ||
                                CustomTimerTextBox->Text() != ZeroTime);
}

void GameClientOverlayWindow::CustomTimerButton_Click() { ToggleTimer(); }

void GameClientOverlayWindow::ToggleTimer() {
  const QString input = CustomTimerTextBox->Text();
  if (_customTimer->State() == CustomTimerState::Ready) {
    // Enter reaches this method without going through the button, so a zero time has to be turned
    // away here too.
    if (input.isEmpty() || input == ZeroTime) return;
    // The ticks overwrite the box, so the typed time is kept in the settings, where the reset
    // below reads it back.
    Settings::Default().SetTimerInput(input);
    std::optional<QString> saveFailure;
    try {
      Settings::Default().Save();
    } catch (const Exception& error) {
      // The countdown runs all the same; the player learns that the next start will not offer it.
      saveFailure = SaveFailedMessage.arg(error.Message());
    }
    _customTimer->Start(input);
    // A stored input that is not three whole numbers starts nothing; the button stays "Start".
    if (_customTimer->State() == CustomTimerState::Countdown) {
      CustomTimerButton->setText(TimerResetText);
      CustomTimerBar->SetForeground(_redBarColor);
      CustomTimerBar->SetValue(0);
      CustomTimerBar->SetMaximum(_customTimer->TargetSeconds());
    }
    if (saveFailure) ReportFailure(*saveFailure);
    return;
  }
  // Reset comes before the new text, because SetText can run CustomTimerTextBox_TextChanged, which
  // decides by the timer's state.
  _customTimer->Reset();
  CustomTimerTextBox->SetText(Settings::Default().TimerInput());
  CustomTimerButton->setText(TimerStartText);
  CustomTimerBar->SetValue(0);
  CustomTimerBar->SetForeground(_redBarColor);
  CustomTimerBar->SetMaximum(1);
}

void GameClientOverlayWindow::CustomTimerTick() {
  // The bar fills as the interval shrinks: with a target of 90 and an interval of 30 it stands at
  // 60.
  CustomTimerBar->SetValue(_customTimer->TargetSeconds() - _customTimer->CurrentInterval().count());
  CustomTimerTextBox->SetText(_customTimer->TimeString());
  CustomTimerBar->SetForeground(_customTimer->State() == CustomTimerState::End ? _greenBarColor
                                                                               : _redBarColor);
}

void GameClientOverlayWindow::CustomTimerTextBox_GotKeyboardFocus() {
  CustomTimerTextBox->SetText(QString());
}

void GameClientOverlayWindow::CustomTimerTextBox_LostKeyboardFocus() {
  CustomTimerTextBox->FillPromptsWith(u'0');
}

void GameClientOverlayWindow::CustomTimerTextBox_PreviewKeyDown(const QKeyEvent& event) {
  if (!OverlayKeys::IsEnter(event.key())) return;
  // The box still has the focus, so its prompts may be open: 01:3_:__ becomes 01:30:00 before
  // ToggleTimer reads it.
  CustomTimerTextBox->FillPromptsWith(u'0');
  ToggleTimer();
}
