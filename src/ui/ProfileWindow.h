#pragma once

#include <QRect>
#include <QString>
#include <optional>

#include "profiles/Profile.h"
#include "ui/LauncherDialog.h"

class ProfileList;
class QLabel;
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
  // The caption and the name box at the desktop's font size.
  void FitToFont();
  void OkButton_Click();

  static constexpr QRect NameCaptionRect{11, 53, 80, 22};
  static constexpr QRect NameBoxRect{96, 53, 293, 22};

  const ProfileList& _profiles;
  std::optional<QString> _profileName;
  std::optional<QString> startProfileName;
  QLabel* _nameCaption;
  SingleLineTextBox* _profileNameTextBox;
  QPushButton* _okButton;
  QPushButton* _cancelButton;
};
