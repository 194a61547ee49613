#pragma once

#include <QByteArray>

#include "profiles/ProfilesData.h"

// Writes the profile list file: UTF-8, CRLF line ends, two spaces of indent per level.
class ProfilesXmlWriter {
 public:
  // XML 1.0 cannot carry control characters other than tab, line feed and carriage return,
  // unpaired surrogates, U+FFFE or U+FFFF: a name holding one is written with U+FFFD in its
  // place, so that every written file reads back.
  static QByteArray Write(const ProfilesData& data);
};
