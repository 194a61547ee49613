// The experience counter panel: the once-a-second reading and redraw, and the counter buttons.
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "app/App.h"
#include "app/Detached.h"
#include "clients/GameClient.h"
#include "experience/ExperienceCalculator.h"
#include "overlay/PingMeter.h"
#include "ui/CounterPanelText.h"
#include "ui/GameClientOverlayWindow.h"
#include "ui/ProgressBar.h"

void GameClientOverlayWindow::PlayerStatsTimer_Tick() {
  // The timer goes on ticking while this refresh waits for its reading.
  StartDetached(RefreshPlayerStats());
}

// Without a game client the statistics are dropped and the labels keep their last texts. Otherwise
// the reading is awaited, handed to the statistics if there are any, and the panel redrawn either
// way, since the ping is shown even while the counter is off.
QCoro::Task<> GameClientOverlayWindow::RefreshPlayerStats() {
  GameClient* gameClient = App::GameClient();
  if (!gameClient) {
    _experienceCalculator.reset();
    co_return;
  }
  // The window can be destroyed during the wait, so no member may be touched afterwards until this
  // pointer has been checked.
  const QPointer<GameClientOverlayWindow> self(this);
  const std::optional<qint32> reading = co_await gameClient->GetPlayerExperience();
  if (!self) co_return;
  // The statistics that exist now, when the reading has arrived, get it: readings reach them in the
  // order in which they arrive.
  if (_experienceCalculator) _experienceCalculator->Tick(reading);
  DisplayPlayerStats();
}

void GameClientOverlayWindow::DisplayPlayerStats() {
  // With the counter off, empty statistics turn the experience figures into placeholders, and the
  // fallbacks below give the bar the range 0 to 1 with value 0.
  const ExperienceStats stats =
      _experienceCalculator ? _experienceCalculator->ExperienceStats() : ExperienceStats{};
  PingLabel->setText(CounterPanelText::Ping(_pingMeter->CurrentPing()));
  LevelLabel->setText(CounterPanelText::Level(stats.Level));
  ExperienceLabel->setText(CounterPanelText::FormatExperience(stats.Experience));
  // The bar covers the current level only: between bounds of 1000 and 3000, an experience of 2000
  // lies halfway.
  LevelProgressBar->SetMinimum(stats.ExperienceForLevel.value_or(0));
  LevelProgressBar->SetMaximum(stats.ExperienceForNextLevel.value_or(1));
  LevelProgressBar->SetValue(stats.Experience.value_or(0));
  ExperienceRemainingLabel->setText(CounterPanelText::FormatExperience(stats.RemainingExperience));
  ExperiencePerHourLabel->setText(CounterPanelText::FormatExperience(stats.ExperiencePerHour));
  LevelTimeRemainingLabel->setText(CounterPanelText::TimeLeft(stats.RemainingTotalMinutes));
  LevelUpTimeLabel->setText(CounterPanelText::LevelUpTime(stats.EstimatedAdvanceTime));
}

void GameClientOverlayWindow::ToggleCounterButton_Click() {
  // Whether the calculator exists is the counter's on/off state; no separate flag is kept.
  StartDetachedDroppingErrors(SetExperienceCounterActive(!_experienceCalculator));
}

QCoro::Task<> GameClientOverlayWindow::SetExperienceCounterActive(bool active) {
  // Without a client a request to start becomes a stop, so the client is dereferenced below only
  // when there is one.
  if (!App::GameClient()) active = false;
  std::optional<qint32> baseline;
  if (active) {
    const QPointer<GameClientOverlayWindow> self(this);
    baseline = co_await App::GameClient()->GetPlayerExperience();
    if (!self) co_return;
  }
  // The calculator and both buttons change together, after the wait. If the reading throws, none
  // of them has changed.
  _experienceCalculator = active ? std::make_unique<ExperienceCalculator>(baseline) : nullptr;
  ToggleCounterButton->setText(active ? StopCounterText : StartCounterText);
  ResetCounterButton->setEnabled(active);
}

void GameClientOverlayWindow::ResetCounterButton_Click() {
  StartDetachedDroppingErrors(ResetCounter());
}

QCoro::Task<> GameClientOverlayWindow::ResetCounter() {
  // Checked after each wait: an inner coroutine that finds the window gone simply returns, and
  // this one then resumes with a dead object.
  const QPointer<GameClientOverlayWindow> self(this);
  co_await SetExperienceCounterActive(false);
  if (!self) co_return;
  // Runs while the calculator is gone, so with a client present the old figures are wiped before
  // the counter starts again from a new baseline.
  co_await RefreshPlayerStats();
  if (!self) co_return;
  co_await SetExperienceCounterActive(true);
}
