#pragma once

#include <QVariant>

// The converters behind the profile list window's enabled states and counter. Each maps a value
// that the window reads from its list (an item count or the selected index) to what an element
// shows; a value that is not an int takes the converter's fallback. The window updates its
// elements one way only, so there is nothing to convert back.
class IsProfileListFullConverter {
 public:
  // True while the count is below ProfileManager::MaxProfileCount; the fallback is true.
  static QVariant Convert(const QVariant& itemCount);
};

class IsSelectedIndexConverter {
 public:
  // False for -1 (no selection), true for any other index; the fallback is true.
  static QVariant Convert(const QVariant& selectedIndex);
};

class ProfileCounterConverter {
 public:
  // "<count> / <MaxProfileCount>"; the fallback is the empty text.
  static QVariant Convert(const QVariant& itemCount);
};
