#pragma once

#include <QDateTime>
#include <QtGlobal>
#include <optional>

// One set of experience figures, handed out as a copy; a new set has every figure absent.
struct ExperienceStats {
  std::optional<qint32> Level;
  std::optional<qint32> Experience;
  // Experience at which Level starts, and at which the next level starts.
  std::optional<qint32> ExperienceForLevel;
  std::optional<qint32> ExperienceForNextLevel;
  std::optional<qint32> RemainingExperience;
  std::optional<qint32> ExperiencePerHour;
  // Whole minutes to the next level at ExperiencePerHour.
  std::optional<qint32> RemainingTotalMinutes;
  // Local date and time of the level-up.
  std::optional<QDateTime> EstimatedAdvanceTime;

  bool operator==(const ExperienceStats&) const = default;
};
