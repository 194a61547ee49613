#include "ui/ProfileWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <algorithm>

#include "profiles/ProfileList.h"
#include "ui/ErrorMessageBox.h"
#include "ui/LauncherStyles.h"
#include "ui/SingleLineTextBox.h"
#include "validation/ProfileValidator.h"
#include "validation/ValidationException.h"

ProfileWindow::ProfileWindow(const ProfileList& profiles, QWidget* owner)
    : LauncherDialog(owner, QSize(400, 125)),
      _profiles(profiles),
      _nameCaption(new QLabel(NameCaptionText, this)),
      _profileNameTextBox(new SingleLineTextBox(this)),
      _okButton(new QPushButton(OkText, this)),
      _cancelButton(new QPushButton(CancelText, this)) {
  setWindowTitle(DefaultTitle);

  _nameCaption->setObjectName("NameCaption");
  _nameCaption->setGeometry(NameCaptionRect);

  _profileNameTextBox->setObjectName("ProfileNameTextBox");
  _profileNameTextBox->setGeometry(NameBoxRect);
  // Limits typing and pasting only: a longer name loaded from the list file opens whole, so that
  // OK without a change leaves it as it is.
  _profileNameTextBox->SetMaxLength(ProfileNameMaxLength);

  _okButton->setObjectName("OkButton");
  LauncherStyles::Set(*_okButton, LauncherStyles::NormalButton);
  _okButton->setGeometry(112, 92, 78, 25);
  _okButton->setDefault(true);

  _cancelButton->setObjectName("CancelButton");
  LauncherStyles::Set(*_cancelButton, LauncherStyles::NormalButton);
  _cancelButton->setGeometry(210, 92, 78, 24);

  setTabOrder(_profileNameTextBox, _okButton);
  setTabOrder(_okButton, _cancelButton);
  setTabOrder(_cancelButton, &CloseIconButton());

  connect(_okButton, &QPushButton::clicked, this, &ProfileWindow::OkButton_Click);
  connect(_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(&CloseIconButton(), &QPushButton::clicked, this, &QDialog::reject);
}

void ProfileWindow::FitToFont() {
  const QRect caption = GrownToFit(NameCaptionRect, _nameCaption->sizeHint());
  _nameCaption->setGeometry(caption);
  // The box keeps its gap to the caption and its right edge.
  QRect box = GrownToFit(NameBoxRect, QSize(0, _profileNameTextBox->sizeHint().height()));
  box.setLeft(std::max(box.left(), caption.right() + NameBoxRect.left() - NameCaptionRect.right()));
  _profileNameTextBox->setGeometry(box);
}

void ProfileWindow::showEvent(QShowEvent* event) {
  FitToFont();
  startProfileName = _profileName;
  _profileNameTextBox->setText(_profileName.value_or(QString()));
  _profileNameTextBox->setFocus();
  LauncherDialog::showEvent(event);
}

void ProfileWindow::OkButton_Click() {
  _profileName = _profileNameTextBox->text();
  // An unchanged name closes the dialog as if cancelled, so the profile's own name is not reported
  // as a duplicate. With no starting name, an empty box counts as unchanged too. Changing "knight"
  // to "Knight" does go on to the validator, with "knight" still among the names.
  if (_profileName == startProfileName.value_or(QString())) {
    reject();
    return;
  }
  QStringList names;
  for (const auto& profile : _profiles) names.append(profile->Name());
  try {
    ProfileValidator::ValidateProfileName(_profileName, names);
  } catch (const ValidationException& error) {
    ErrorMessageBox::Show(this, error.Message(), QMessageBox::Warning);
    // The dialog stays open with the typed text for another try, and the starting name is kept.
    return;
  }
  accept();
}
