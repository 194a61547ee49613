#pragma once

#include <QString>
#include <optional>

#include "profiles/Profile.h"
#include "ui/LauncherDialog.h"

class ProfileList;
class QPushButton;
class SingleLineTextBox;

// The modal dialog in which the user types a profile name, for a new profile or a rename. It
// accepts only through OK with a changed name that passes the name rules against every current
// profile; a broken rule is shown in a warning box and the dialog stays open. An unchanged name
// and every other way of closing reject.
class ProfileWindow : public LauncherDialog {
  Q_OBJECT

 public:
  static constexpr int ProfileNameMaxLength = Profile::ProfileNameMaxLength;
  static constexpr char DefaultTitle[] = "ADD PROFILE";
  static constexpr char NameCaptionText[] = "Profile name:";
  static constexpr char OkText[] = "OK";
  static constexpr char CancelText[] = "CANCEL";

  // The names of the profiles in the list are the ones a new name must not repeat.
  explicit ProfileWindow(const ProfileList& profiles, QWidget* owner = nullptr);

  // In: the name the dialog opens with (none for a new profile). Out, after acceptance: the
  // accepted name, exactly as typed.
  std::optional<QString> ProfileName() const { return _profileName; }
  void SetProfileName(const std::optional<QString>& profileName) { _profileName = profileName; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OkButton_Click();

  const ProfileList& _profiles;
  std::optional<QString> _profileName;
  std::optional<QString> startProfileName;
  SingleLineTextBox* _profileNameTextBox;
  QPushButton* _okButton;
  QPushButton* _cancelButton;
};
