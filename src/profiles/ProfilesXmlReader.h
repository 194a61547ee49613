#pragma once

#include <QByteArray>
#include <optional>

#include "platform/Exception.h"
#include "profiles/ProfilesData.h"

// A profile list file that does not read: its message names the line and column of the fault,
// or the value that does not convert.
QUORVANE_EXCEPTION_TYPE(ProfilesFileException, Exception);

// Reads the profile list file, in any encoding XML 1.0 allows. Nothing outside the given bytes
// is ever loaded: no external entity, no external DTD, no network.
class ProfilesXmlReader {
 public:
  // Larger input is refused, and so is a list that would take more once written back, so that
  // whatever reads also reads again after a save. A list of a hundred profiles takes about 20 KiB.
  // Entity references in the names may expand the text to at most as much again.
  static constexpr qsizetype MaxFileSize = 1 << 20;

  // Nothing for a root element marked nil. Throws ProfilesFileException when the document is not
  // well-formed, has another root element, holds a CfgId or a date that does not convert, or
  // takes profiles from an entity reference (libxml2 loses the namespaces of elements inside
  // entities, so they cannot be told apart reliably); no record of such a document is delivered.
  static std::optional<ProfilesData> Read(const QByteArray& bytes);
};
