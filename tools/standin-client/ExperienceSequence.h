#pragma once

#include <QList>
#include <QtGlobal>

// The experience the stand-in shows: the scripted numbers one after another, keeping the last,
// or, unscripted, a number that keeps rising like a player's who is hunting.
class ExperienceSequence {
 public:
  explicit ExperienceSequence(QList<qint64> scripted);

  qint64 Current() const;
  void Advance();

 private:
  static constexpr qint64 UnscriptedStart = 1'234'567;
  static constexpr qint64 UnscriptedGain = 250;

  QList<qint64> _scripted;
  qsizetype _index = 0;
  qint64 _unscripted = UnscriptedStart;
};
