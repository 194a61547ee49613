#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The rules a text must pass to become a profile's name.
class ProfileValidator {
 public:
  // Throws ValidationException for the first rule that fails: the name is absent, empty or white
  // space only; it is longer than Profile::ProfileNameMaxLength UTF-16 code units; it equals one
  // of possibleDuplicates code unit for code unit (no list, no duplicate rule). The name is
  // neither trimmed nor changed.
  static void ValidateProfileName(const std::optional<QString>& profileName,
                                  const std::optional<QStringList>& possibleDuplicates);
};
