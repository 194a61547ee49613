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

  // The most bytes that the file written from this list can come to take through renames to names
  // of at most Profile::ProfileNameMaxLength code units and additions of such profiles up to
  // profileCountLimit records: a bound that no such change raises, so a list within a limit stays
  // within it.
  static qsizetype LargestSize(const ProfilesData& data, int profileCountLimit);
};
