/*
 * Tests a name for blankness, then length, then duplication, and throws at the first failure with
 * the message filled in.
 */
#include "validation/ProfileValidator.h"

#include <algorithm>

#include "profiles/Profile.h"
#include "validation/ValidationException.h"

namespace {

const QString EmptyNameMessage = QStringLiteral("Profile name is empty.");
const QString TooLongMessage =
    QStringLiteral("Profile name must not be longer than %1 characters.");
const QString DuplicateMessage = QStringLiteral("A profile named \"%1\" already exists.");

// QChar::isSpace is the Unicode White_Space property: the separators, tab to carriage return,
// next line and no-break space.
bool IsBlank(const QString& text) {
  // std::all_of is true for an empty range, so an empty text counts as blank.
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

}  // namespace

void ProfileValidator::ValidateProfileName(const std::optional<QString>& profileName,
                                           const std::optional<QStringList>& possibleDuplicates) {
  // The absent name must be ruled out first, because everything below dereferences it.
  if (!profileName || IsBlank(*profileName)) throw ValidationException(EmptyNameMessage);
  // A character outside the Basic Multilingual Plane, such as an emoji, takes two of the permitted
  // units.
  if (profileName->size() > Profile::ProfileNameMaxLength)
    throw ValidationException(TooLongMessage.arg(Profile::ProfileNameMaxLength));
  // With "Main" in the list, "main" and "Main " both pass.
  if (possibleDuplicates && possibleDuplicates->contains(*profileName, Qt::CaseSensitive))
    throw ValidationException(DuplicateMessage.arg(*profileName));
}
