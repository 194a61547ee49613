/*
 * Yields scripted values in order, or a rising count.
 */
#include "ExperienceSequence.h"

#include <utility>

ExperienceSequence::ExperienceSequence(QList<qint64> scripted) : _scripted(std::move(scripted)) {}

qint64 ExperienceSequence::Current() const {
  return _scripted.isEmpty() ? _unscripted : _scripted.at(_index);
}

void ExperienceSequence::Advance() {
  // The index stops at size - 1, keeping at() in range.
  if (_scripted.isEmpty())
    _unscripted += UnscriptedGain;
  else if (_index + 1 < _scripted.size())
    ++_index;
}
