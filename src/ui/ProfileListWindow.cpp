#include "ui/ProfileListWindow.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <chrono>
#include <thread>

#include "app/App.h"
#include "clients/CamPlayer.h"
#include "clients/ClientWindow.h"
#include "clients/GameClient.h"
#include "clients/UnfinishedSession.h"
#include "profiles/ProfileManager.h"
#include "ui/ErrorMessageBox.h"
#include "ui/GameClientOverlayWindow.h"
#include "ui/LauncherStyles.h"
#include "ui/ProfileWindow.h"
#include "ui/ScaledPicture.h"
#include "ui/ValueConverters.h"
#include "ui/WindowDragger.h"
#include "ui/WindowFrame.h"
#include "ui/YesNoWindow.h"
#include "validation/GameClientValidator.h"
#include "validation/ValidationException.h"

namespace {

constexpr char LogoPath[] = ":/resources/smok.png";
constexpr char AddIconPath[] = ":/resources/icons/add.png";

}  // namespace

ProfileListWindow::ProfileListWindow(ProfileManager& profileManager)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), _profileManager(profileManager) {
  BuildLayout();
  BuildContextMenu();
  _versionLabel->setText(VersionPrefix + App::Version().value_or(QString()));
  new WindowDragger(*_windowDragHandle);
  _profileManager.LoadProfiles();
  _profileListBox->setModel(&_profileManager.Profiles);
  ForgetCurrentRow();

  connect(&_profileManager.Profiles, &QAbstractItemModel::rowsInserted, this,
          &ProfileListWindow::UpdateBindings);
  connect(&_profileManager.Profiles, &QAbstractItemModel::rowsRemoved, this,
          &ProfileListWindow::UpdateBindings);
  connect(&_profileManager.Profiles, &QAbstractItemModel::modelReset, this,
          &ProfileListWindow::UpdateBindings);
  connect(_profileListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &ProfileListWindow::UpdateBindings);
  UpdateBindings();
}

const ProfileList& ProfileListWindow::Profiles() const { return _profileManager.Profiles; }

void ProfileListWindow::BuildLayout() {
  setWindowTitle(Title);
  setFixedSize(360, 480);
  // The style sheet paints the background picture, which a plain widget only takes with this.
  setAttribute(Qt::WA_StyledBackground);
  new WindowFrame(*this);

  // Children are made in their stacking order: a later one lies above an earlier one.
  auto* logo = new ScaledPicture(LogoPath, this);
  logo->setObjectName("Logo");
  logo->setGeometry(11, 1, 134, 109);

  _startClientButton = new QPushButton(StartClientText, this);
  _startClientButton->setObjectName("StartClientButton");
  LauncherStyles::Set(*_startClientButton, LauncherStyles::NormalButton);
  _startClientButton->setGeometry(QRect(QPoint(208, 439), LauncherStyles::NormalButtonSize));

  _startCamPlayerButton = new QPushButton(StartCamPlayerText, this);
  _startCamPlayerButton->setObjectName("StartCamPlayerButton");
  LauncherStyles::Set(*_startCamPlayerButton, LauncherStyles::NormalButton);
  _startCamPlayerButton->setGeometry(QRect(QPoint(12, 439), LauncherStyles::NormalButtonSize));

  auto* credit = new QLabel(CreditText, this);
  credit->setObjectName("CreditLabel");
  LauncherStyles::Set(*credit, LauncherStyles::NormalLabel);
  credit->setGeometry(11, 78, 134, 22);

  _versionLabel = new QLabel(this);
  _versionLabel->setObjectName("VersionLabel");
  LauncherStyles::Set(*_versionLabel, LauncherStyles::NormalLabel);
  _versionLabel->setGeometry(298, 95, 50, 14);

  auto* listPanel = new QFrame(this);
  listPanel->setObjectName("ListPanel");
  listPanel->setGeometry(11, 109, 338, 321);

  auto* listHeader = new QLabel(ProfileListHeaderText, listPanel);
  listHeader->setObjectName("ProfileListHeader");
  listHeader->setGeometry(1, 1, 336, 38);
  // QLabel indents the text of a label with a frame (the strip's picture counts as one) by half
  // an "x" on top of its padding.
  listHeader->setIndent(0);

  _profileListBox = new QListView(listPanel);
  _profileListBox->setObjectName("ProfileListBox");
  _profileListBox->setGeometry(1, 39, 336, 281);
  _profileListBox->setSelectionMode(QAbstractItemView::SingleSelection);
  _profileListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
  _profileListBox->installEventFilter(this);

  _profileCounterLabel = new QLabel(listPanel);
  _profileCounterLabel->setObjectName("ProfileCounterLabel");
  LauncherStyles::Set(*_profileCounterLabel, LauncherStyles::NormalLabel);
  _profileCounterLabel->setGeometry(190, 7, 79, 26);

  _addProfileButton = new QPushButton(AddProfileText, this);
  _addProfileButton->setObjectName("AddProfileButton");
  LauncherStyles::Set(*_addProfileButton, LauncherStyles::NormalButton);
  _addProfileButton->setGeometry(282, 113, 30, 30);
  _addProfileButton->setToolTip(AddProfileToolTip);

  _removeProfileButton = new QPushButton(RemoveProfileText, this);
  _removeProfileButton->setObjectName("RemoveProfileButton");
  LauncherStyles::Set(*_removeProfileButton, LauncherStyles::NormalButton);
  _removeProfileButton->setGeometry(314, 113, 30, 30);
  _removeProfileButton->setToolTip(RemoveProfileToolTip);

  _windowDragHandle = new QWidget(this);
  _windowDragHandle->setObjectName("WindowDragHandle");
  _windowDragHandle->setGeometry(1, 1, 358, 30);

  auto* quitButton = new QPushButton(QuitText, this);
  quitButton->setObjectName("QuitIconButton_Click");
  LauncherStyles::Set(*quitButton, LauncherStyles::IconButton);
  quitButton->setGeometry(QRect(QPoint(329, 1), LauncherStyles::IconButtonSize));

  auto* minimalizeButton = new QPushButton(MinimalizeText, this);
  minimalizeButton->setObjectName("MinimalizeIconButton");
  LauncherStyles::Set(*minimalizeButton, LauncherStyles::IconButton);
  minimalizeButton->setGeometry(QRect(QPoint(299, 1), LauncherStyles::IconButtonSize));

  // Return and Enter click the button that has the focus, as in the dialogs; outside a dialog
  // Qt's push buttons take only the space bar.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(true);

  connect(_startClientButton, &QPushButton::clicked, this,
          &ProfileListWindow::StartClientButton_Click);
  connect(_startCamPlayerButton, &QPushButton::clicked, this,
          &ProfileListWindow::StartCamPlayerButton_Click);
  connect(_profileListBox, &QAbstractItemView::doubleClicked, this,
          &ProfileListWindow::ProfileListBoxItem_MouseDoubleClick);
  connect(_addProfileButton, &QPushButton::clicked, this,
          &ProfileListWindow::AddProfileButton_Click);
  connect(_removeProfileButton, &QPushButton::clicked, this,
          &ProfileListWindow::RemoveProfileButton_Click);
  connect(quitButton, &QPushButton::clicked, this, &ProfileListWindow::QuitButton_Click);
  connect(minimalizeButton, &QPushButton::clicked, this,
          &ProfileListWindow::MinimalizeIconButton_Click);
}

// The actions are children of the list, and its ActionsContextMenu policy makes Qt build the popup
// from them. Only the add action is kept in a member, because UpdateBindings switches it. Rename
// and remove stay enabled and rely on the null check in the methods they lead to.
void ProfileListWindow::BuildContextMenu() {
  _addProfileMenuItem = new QAction(QIcon(AddIconPath), AddProfileMenuText, _profileListBox);
  _addProfileMenuItem->setObjectName("AddProfileMenuItem");
  auto* separator = new QAction(_profileListBox);
  separator->setSeparator(true);
  auto* renameProfileMenuItem = new QAction(RenameProfileMenuText, _profileListBox);
  renameProfileMenuItem->setObjectName("RenameProfileMenuItem");
  auto* removeProfileMenuItem = new QAction(RemoveProfileMenuText, _profileListBox);
  removeProfileMenuItem->setObjectName("RemoveProfileMenuItem");

  _profileListBox->addActions(
      {_addProfileMenuItem, separator, renameProfileMenuItem, removeProfileMenuItem});
  _profileListBox->setContextMenuPolicy(Qt::ActionsContextMenu);

  connect(_addProfileMenuItem, &QAction::triggered, this,
          &ProfileListWindow::AddProfileMenuItem_Click);
  connect(renameProfileMenuItem, &QAction::triggered, this,
          &ProfileListWindow::RenameProfileMenuItem_Click);
  connect(removeProfileMenuItem, &QAction::triggered, this,
          &ProfileListWindow::RemoveProfileMenuItem_Click);
}

// Recomputes everything from the current model and selection, so it can be called at any time and
// in any order with other updates. The result of IsProfileListFullConverter is used without
// negation: true enables adding.
void ProfileListWindow::UpdateBindings() {
  const QVariant itemCount = _profileManager.Profiles.rowCount();
  const QVariant selectedIndex = SelectedIndex();
  const bool hasSelection = IsSelectedIndexConverter::Convert(selectedIndex).toBool();
  const bool canAdd = IsProfileListFullConverter::Convert(itemCount).toBool();
  _startClientButton->setEnabled(hasSelection);
  _removeProfileButton->setEnabled(hasSelection);
  _addProfileButton->setEnabled(canAdd);
  _addProfileMenuItem->setEnabled(canAdd);
  _profileCounterLabel->setText(ProfileCounterConverter::Convert(itemCount).toString());
}

// Returns -1 when nothing is selected. The list is in single selection mode, so the first selected
// row is the only one.
int ProfileListWindow::SelectedIndex() const {
  const QModelIndexList selected = _profileListBox->selectionModel()->selectedRows();
  return selected.isEmpty() ? -1 : selected.first().row();
}

// Null when nothing is selected. The shared pointer lets a caller keep the profile alive while a
// dialog is open or while it is being taken out of the list.
std::shared_ptr<Profile> ProfileListWindow::SelectedProfile() const {
  const int index = SelectedIndex();
  return index == -1 ? nullptr : _profileManager.Profiles.At(index);
}

void ProfileListWindow::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, for example on restoring a minimized
  // window, and must not move the window back. For a program's show on a work area of 1920 by 1040
  // at the origin, the centre (959, 519) less the window's own (179, 239) gives the position (780,
  // 280).
  if (!event->spontaneous()) {
    move(screen()->availableGeometry().center() - rect().center());
    window_Loaded();
  }
  QWidget::showEvent(event);
}

void ProfileListWindow::ForgetCurrentRow() {
  // Also marks the current row as set, so that gaining the focus does not make the first row
  // current again.
  _profileListBox->setCurrentIndex(QModelIndex());
}

void ProfileListWindow::OpenContextMenuFromKeyboard() {
  const QRect row = _profileListBox->visualRect(_profileListBox->currentIndex());
  const QPoint at = _profileListBox->viewport()->mapTo(
      _profileListBox, row.isValid() ? row.bottomLeft() : QPoint(0, 0));
  QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, _profileListBox->mapToGlobal(at));
  QCoreApplication::sendEvent(_profileListBox, &menu);
}

bool ProfileListWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _profileListBox &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    // The menu key opens the context menu through Qt itself; Shift+F10 is the other key that
    // desktops give it.
    if (event->type() == QEvent::KeyPress && keyEvent->key() == Qt::Key_F10 &&
        keyEvent->modifiers() == Qt::ShiftModifier) {
      OpenContextMenuFromKeyboard();
      return true;
    }
    // Without a current row Qt's list takes every movement key to the first row; End goes to
    // the last one.
    if (event->type() == QEvent::KeyPress && keyEvent->key() == Qt::Key_End &&
        !_profileListBox->currentIndex().isValid() && _profileManager.Profiles.rowCount() > 0) {
      _profileListBox->setCurrentIndex(
          _profileManager.Profiles.index(_profileManager.Profiles.rowCount() - 1));
      return true;
    }
    if (!keyEvent->isAutoRepeat()) {
      if (event->type() == QEvent::KeyPress) {
        _keysPressedInList.insert(keyEvent->key());
      } else if (_keysPressedInList.remove(keyEvent->key())) {
        ProfileListBox_KeyUp(keyEvent->key());
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ProfileListWindow::window_Loaded() { _profileListBox->setFocus(); }

void ProfileListWindow::StartClientButton_Click() { StartGameClient(); }
void ProfileListWindow::StartCamPlayerButton_Click() { StartCamPlayer(); }
// Qt reports double clicks on rows only, so one below the last row starts nothing.
void ProfileListWindow::ProfileListBoxItem_MouseDoubleClick() { StartGameClient(); }
void ProfileListWindow::AddProfileButton_Click() { ShowAddProfileWindow(); }
void ProfileListWindow::RemoveProfileButton_Click() { ShowRemoveProfileWindow(); }
void ProfileListWindow::QuitButton_Click() { close(); }
void ProfileListWindow::MinimalizeIconButton_Click() { showMinimized(); }
void ProfileListWindow::AddProfileMenuItem_Click() { ShowAddProfileWindow(); }
void ProfileListWindow::RenameProfileMenuItem_Click() { ShowRenameProfileWindow(); }
void ProfileListWindow::RemoveProfileMenuItem_Click() { ShowRemoveProfileWindow(); }

// Called by eventFilter for a release whose press the list had received. Without a selection no
// key does anything.
void ProfileListWindow::ProfileListBox_KeyUp(int key) {
  if (SelectedIndex() == -1) return;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      StartGameClient();
      break;
    case Qt::Key_Delete:
      ShowRemoveProfileWindow();
      break;
    case Qt::Key_F2:
      ShowRenameProfileWindow();
      break;
    default:
      break;
  }
}

// Only a ValidationException counts as a failed check; an exception of another type passes on to
// the caller.
bool ProfileListWindow::PassChecks(std::initializer_list<void (*)()> checks) {
  try {
    for (const auto check : checks) check();
  } catch (const ValidationException& failedCheck) {
    ErrorMessageBox::Show(this, failedCheck.Message());
    return false;
  }
  return true;
}

void ProfileListWindow::StartGameClient() {
  if (!PassChecks({GameClientValidator::ValidateClientExistence,
                   GameClientValidator::ValidateClientVersion,
                   GameClientValidator::ValidateClientNotRunning,
                   GameClientValidator::ValidateClientCanStart}))
    return;
  // A session that never copied back lives only in the client's configuration, which this start
  // is about to replace; a failure here ends the start before anything is replaced.
  if (const auto keptAside = UnfinishedSession::Recover(_profileManager.Profiles))
    App::LogError(*keptAside);
  App::SetGameClient(std::make_unique<GameClient>(SelectedProfile()));
  GameClient* gameClient = App::GameClient();
  // Subscribed before the start, so that an exit at any later moment ends the launcher.
  connect(gameClient, &Client::Exit, gameClient, &ProfileListWindow::GameClient_Exit,
          Qt::DirectConnection);
  // Blocks this thread until the client's window is found or the start fails.
  gameClient->Start();

  // The overlay takes over as the application's window before this one closes, so closing this
  // one does not end the application.
  auto* overlay = new GameClientOverlayWindow();
  overlay->setAttribute(Qt::WA_DeleteOnClose);
  overlay->show();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  if (ClientWindow* clientWindow = gameClient->Window()) clientWindow->Activate();
  close();
}

// A blocking queued call deadlocks if the caller is already in the receiver's thread, so Exit must
// be emitted from a thread other than the user-interface one.
void ProfileListWindow::GameClient_Exit(Client*) {
  // The shut-down runs on the user-interface thread; this thread waits until it has been asked.
  QMetaObject::invokeMethod(
      qApp, [] { App::RequestExit(); }, Qt::BlockingQueuedConnection);
}

void ProfileListWindow::StartCamPlayer() {
  // The game client's version and that no game client runs are checked for the cam player too.
  if (!PassChecks({GameClientValidator::ValidateCamPlayerExistence,
                   GameClientValidator::ValidateClientVersion,
                   GameClientValidator::ValidateClientNotRunning,
                   GameClientValidator::ValidateCamPlayerCanStart}))
    return;
  App::SetCamPlayer(std::make_unique<CamPlayer>());
  // The launcher ends one second after the start; its first window is maximised within that
  // second if it shows by then.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  App::CamPlayer()->Start();
  App::CamPlayer()->MaximiseFirstWindow(end);
  std::this_thread::sleep_until(end);
  App::RequestExit(0);
}

// The dialog checks the name before it accepts, so any result other than Accepted leaves the
// profiles untouched.
void ProfileListWindow::ShowAddProfileWindow() {
  ProfileWindow dialog(_profileManager.Profiles, this);
  if (dialog.exec() != QDialog::Accepted) return;
  _profileManager.AddProfile(dialog.ProfileName().value_or(QString()));
}

void ProfileListWindow::ShowRenameProfileWindow() {
  const std::shared_ptr<Profile> profile = SelectedProfile();
  if (!profile) return;
  ProfileWindow dialog(_profileManager.Profiles, this);
  // The name must be set before exec, because the dialog fills its text box and remembers the
  // starting name when it is shown. The title replaces the default one set by the constructor, and
  // the header strip follows it.
  dialog.SetProfileName(profile->Name());
  dialog.setWindowTitle(RenameTitlePrefix + profile->Name());
  if (dialog.exec() != QDialog::Accepted) return;
  _profileManager.RenameProfile(profile, dialog.ProfileName().value_or(QString()));
}

void ProfileListWindow::ShowRemoveProfileWindow() {
  const std::shared_ptr<Profile> profile = SelectedProfile();
  if (!profile) return;
  YesNoWindow dialog(this);
  dialog.SetMessage(RemoveQuestionPrefix + profile->Name() + RemoveQuestionSuffix);
  if (dialog.exec() != QDialog::Accepted) return;
  _profileManager.RemoveProfile(profile);
  // The view moves its selection on to a neighbouring row; after a removal none is selected.
  ForgetCurrentRow();
}
