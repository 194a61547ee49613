#pragma once

#include <QString>
#include <memory>

#include "profiles/Profile.h"
#include "profiles/ProfileList.h"

// The one store of profiles: the list the profile list window shows, the profile list file in
// the profiles folder beside the launcher, and the per-profile configuration files there. Every
// change saves the whole list. No operation catches an error: each passes to the caller with the
// state reached before it. Used on the user-interface thread only.
class ProfileManager {
 public:
  // The highest configuration number a new profile can get.
  static constexpr quint8 MaxProfileId = 99;
  // From this many profiles on the list window offers no way of adding one; the manager itself
  // never checks it.
  static constexpr int MaxProfileCount = 20;
  static inline const QString ProfilesDirectory = QStringLiteral("profiles");

  // The process-wide manager over the launcher folder, made empty on the first call.
  static ProfileManager& Instance();

  // A manager over another folder than the launcher's, for tests.
  explicit ProfileManager(QString launcherFolder);
  ProfileManager(const ProfileManager&) = delete;
  ProfileManager& operator=(const ProfileManager&) = delete;

  ProfileList Profiles;

  QString ProfilesFileFullPath() const;
  QString ProfilesDirectoryFullPath() const;

  // Creates the profiles folder and any missing folders above it.
  void CreateProfilesDirectory() const;
  // Replaces the list with the file's (writing the current list first when there is no file).
  // A read that fails leaves the list as it was.
  void LoadProfiles();
  // Writes the whole list; the previous file stays whole when the write fails.
  void SaveProfiles() const;
  // Adds a profile of that name with the lowest free configuration number, and saves. Throws
  // ValidationException for an empty or overlong name and ApplicationException when every
  // number up to MaxProfileId is taken; nothing is added then.
  std::shared_ptr<Profile> AddProfile(const QString& name);
  // Gives the new name to the first profile that bears the given profile's name (none: nothing
  // happens), and saves.
  void RenameProfile(const std::shared_ptr<Profile>& profile, const QString& newName);
  // Deletes the profile's configuration file, removes that very record, and saves.
  void RemoveProfile(const std::shared_ptr<Profile>& profile);

 private:
  static inline const QString ProfilesFilePath = QStringLiteral("profiles/profiles.xml");

  QString GetProfileCfgFullPath(const Profile& profile) const;
  quint8 GetNewCfgId() const;

  const QString _launcherFolder;
};
