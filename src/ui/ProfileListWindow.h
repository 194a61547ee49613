#pragma once

#include <QSet>
#include <QWidget>
#include <initializer_list>
#include <memory>

#include "profiles/ProfileManager.h"

class Client;
class Profile;
class ProfileList;
class QAction;
class QLabel;
class QListView;
class QPushButton;

// The launcher's main window until a game client starts: the profiles of the profile manager
// with a counter against ProfileManager::MaxProfileCount, adding, renaming and removing them
// through the two dialogs, and the starts of the game client and the cam player. It holds no
// state of its own beyond the list's selection.
class ProfileListWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr char Title[] = "Quorvane Launcher";
  static constexpr char StartClientText[] = "START CLIENT";
  static constexpr char StartCamPlayerText[] = "START CAM PLAYER";
  static constexpr char AddProfileText[] = "+";
  static constexpr char AddProfileToolTip[] = "Add new profile";
  static constexpr char RemoveProfileText[] = "-";
  static constexpr char RemoveProfileToolTip[] = "Remove selected profile";
  static constexpr char QuitText[] = "X";
  static constexpr char MinimalizeText[] = "_";
  static constexpr char CreditText[] = "by the Quorvane fans";
  static constexpr char ProfileListHeaderText[] = "PROFILE LIST";
  static constexpr char AddProfileMenuText[] = "&Add profile...";
  static constexpr char RenameProfileMenuText[] = "Rename";
  static constexpr char RemoveProfileMenuText[] = "Remove";
  static constexpr char RenameTitlePrefix[] = "Rename Profile ";
  static constexpr char RemoveQuestionPrefix[] = "Are you sure you want to delete ";
  static constexpr char RemoveQuestionSuffix[] = " profile?";
  static constexpr char VersionPrefix[] = "v";

  // Loads the profile list (an error in the file passes to the caller) and builds the window;
  // it does not show it.
  explicit ProfileListWindow(ProfileManager& profileManager = ProfileManager::Instance());

  const ProfileList& Profiles() const;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  void BuildContextMenu();
  void UpdateBindings();
  // Runs on the worker thread that reports the game client's exit.
  static void GameClient_Exit(Client* sender);
  // Qt keeps a current row apart from the selection, draws it with a band that looks like a
  // selection and moves the first arrow key on from it. While nothing is selected no row is
  // current, so that nothing looks selected and the first arrow key selects the first row.
  void ForgetCurrentRow();
  void OpenContextMenuFromKeyboard();
  int SelectedIndex() const;
  std::shared_ptr<Profile> SelectedProfile() const;

  void window_Loaded();
  void StartClientButton_Click();
  void StartCamPlayerButton_Click();
  void ProfileListBoxItem_MouseDoubleClick();
  void AddProfileButton_Click();
  void RemoveProfileButton_Click();
  void QuitButton_Click();
  void MinimalizeIconButton_Click();
  void ProfileListBox_KeyUp(int key);
  void AddProfileMenuItem_Click();
  void RenameProfileMenuItem_Click();
  void RemoveProfileMenuItem_Click();

  // Runs the checks before a start in order; the first that fails is shown and stops the start.
  bool PassChecks(std::initializer_list<void (*)()> checks);
  void StartGameClient();
  void StartCamPlayer();
  void ShowAddProfileWindow();
  void ShowRenameProfileWindow();
  void ShowRemoveProfileWindow();

  ProfileManager& _profileManager;
  QPushButton* _startClientButton = nullptr;
  QPushButton* _startCamPlayerButton = nullptr;
  QPushButton* _addProfileButton = nullptr;
  QPushButton* _removeProfileButton = nullptr;
  QLabel* _versionLabel = nullptr;
  QWidget* _windowDragHandle = nullptr;
  QLabel* _profileCounterLabel = nullptr;
  QListView* _profileListBox = nullptr;
  QAction* _addProfileMenuItem = nullptr;
  // Keys whose press the list received: a release acts only after its own press, so that the
  // release of the Enter that closed a dialog does not start the selected profile.
  QSet<int> _keysPressedInList;
};
