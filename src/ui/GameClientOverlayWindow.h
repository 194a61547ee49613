#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "platform/DesktopWindows.h"

class CustomTimer;
class ExperienceCalculator;
class MaskedTextBox;
class PingMeter;
class ProgressBar;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class ScalingLayout;

// The small always-on-top window over the running game client: experience figures and ping, the
// counter buttons, the countdown, the character search and the quick links. It follows the client's
// window, shows itself only while the client (or the overlay) has the foreground and hands the
// foreground straight back to the client whenever one of its elements takes the focus, so that the
// game keeps the keyboard; only the character search box keeps it, for typing a name.
class GameClientOverlayWindow : public QWidget {
  Q_OBJECT

 public:
  // Reads the current game client of the application; without one the window stays minimised.
  GameClientOverlayWindow();
  ~GameClientOverlayWindow() override;

  // Whether the overlay itself is the foreground window.
  bool IsWindowActive() const;
  // Places the overlay over the client's window and shows or minimises it.
  void RefreshWindowState();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The window: layout, placement, focus hand-back.
  void InitializeComponent();
  void OverlayWindow_GotFocus();
  void WindowTimer_Tick();
  // The rectangle of a window's outer edges.
  static std::optional<QRect> OuterRect(const std::optional<platform::WindowEdges>& edges);
  void Place(const QRect& target);
  void WatchFocusOf(QWidget* element);
  void ActivateClientWindow() const;
  // A failure that the overlay goes on after: logged, shown, and the foreground back to the game.
  void ReportFailure(const QString& message) const;

  // The experience counter panel.
  void PlayerStatsTimer_Tick();
  QCoro::Task<> RefreshPlayerStats();
  void DisplayPlayerStats();
  void ToggleCounterButton_Click();
  QCoro::Task<> SetExperienceCounterActive(bool active);
  void ResetCounterButton_Click();
  QCoro::Task<> ResetCounter();

  // The countdown.
  void CustomTimerTextBox_TextChanged();
  void CustomTimerButton_Click();
  void ToggleTimer();
  void CustomTimerTick();
  void CustomTimerTextBox_GotKeyboardFocus();
  void CustomTimerTextBox_LostKeyboardFocus();
  void CustomTimerTextBox_PreviewKeyDown(const QKeyEvent& event);

  // The quick links and the character search.
  void NetMapViewerButton_Click();
  void InfoMapViewerButton_Click();
  void QuorvaneInfoButton_Click();
  void QuorvaneXyzButton_Click();
  void CharacterSearchButton_Click();
  void CharacterSearchTextBox_PreviewKeyDown(const QKeyEvent& event);
  void CharacterSearchTextBox_GotKeyboardFocus();
  void CharacterSearchSubmit();
  void OpenUrl(const QString& address) const;

  static inline const QString StartCounterText = QStringLiteral("Start counter");
  static inline const QString StopCounterText = QStringLiteral("Stop counter");
  static inline const QString TimerStartText = QStringLiteral("Start");
  static inline const QString TimerResetText = QStringLiteral("Reset");

  QColor _redBarColor;
  QColor _greenBarColor;
  QTimer* _windowTimer = nullptr;
  QTimer* _playerStatsTimer = nullptr;
  std::unique_ptr<ExperienceCalculator> _experienceCalculator;
  PingMeter* _pingMeter = nullptr;
  CustomTimer* _customTimer = nullptr;
  ScalingLayout* _layout = nullptr;
  bool _componentInitialized = false;
  bool _noActiveWindowLastTick = false;

  QLabel* PingLabel = nullptr;
  QLabel* ExperienceLabel = nullptr;
  QLabel* LevelLabel = nullptr;
  ProgressBar* LevelProgressBar = nullptr;
  QLabel* ExperienceRemainingLabel = nullptr;
  QLabel* ExperiencePerHourLabel = nullptr;
  QLabel* LevelTimeRemainingLabel = nullptr;
  QLabel* LevelUpTimeLabel = nullptr;
  QPushButton* ToggleCounterButton = nullptr;
  QPushButton* ResetCounterButton = nullptr;
  ProgressBar* CustomTimerBar = nullptr;
  MaskedTextBox* CustomTimerTextBox = nullptr;
  QPushButton* CustomTimerButton = nullptr;
  QLineEdit* CharacterSearchTextBox = nullptr;
  QPushButton* CharacterSearchButton = nullptr;
  QPushButton* NetMapViewerButton = nullptr;
  QPushButton* InfoMapViewerButton = nullptr;
  QPushButton* QuorvaneInfoButton = nullptr;
  QPushButton* QuorvaneXyzButton = nullptr;
  QLabel* VersionLabel = nullptr;
};
