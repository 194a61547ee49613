#pragma once

#include <Qt>

// How the overlay's boxes tell their keys apart.
class OverlayKeys {
 public:
  // Enter of the main keyboard or of the number pad.
  static bool IsEnter(int key);
  // The keys that, typed into the character search box, bring the game client's window forward:
  // the ones a player presses for the game rather than for a name (number pad digits, function
  // keys, arrows, Escape). The key still goes on into the box.
  static bool SearchKeyBringsClientForward(int key, Qt::KeyboardModifiers modifiers);
};
