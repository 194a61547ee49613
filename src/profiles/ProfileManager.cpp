#include "profiles/ProfileManager.h"

#include <algorithm>

#include "clients/Client.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "profiles/ProfilesXmlReader.h"
#include "profiles/ProfilesXmlWriter.h"
#include "validation/ProfileValidator.h"

namespace {

const QString NoFreeCfgIdMessage = QStringLiteral("Failed to get cfg id for new profile.");

}  // namespace

ProfileManager& ProfileManager::Instance() {
  // Never destroyed: the records live as long as the process, and views may still hold the list
  // while static objects are torn down.
  static ProfileManager* const instance = new ProfileManager(Client::ClientDirectoryFullPath());
  return *instance;
}

ProfileManager::ProfileManager(QString launcherFolder)
    : _launcherFolder(std::move(launcherFolder)) {}

QString ProfileManager::ProfilesFileFullPath() const {
  return platform::JoinPath(_launcherFolder, ProfilesFilePath);
}

QString ProfileManager::ProfilesDirectoryFullPath() const {
  return platform::JoinPath(_launcherFolder, ProfilesDirectory);
}

void ProfileManager::CreateProfilesDirectory() const {
  platform::Directory::CreateDirectory(ProfilesDirectoryFullPath());
}

void ProfileManager::LoadProfiles() {
  // Loaded once, at start-up, after the check that no other launcher runs: what an interrupted
  // save of the list left beside it can go.
  platform::File::RemoveTemporaryLeftovers(ProfilesFileFullPath());
  if (!platform::File::Exists(ProfilesFileFullPath())) SaveProfiles();
  const auto data = ProfilesXmlReader::Read(
      platform::File::ReadAllBytes(ProfilesFileFullPath(), ProfilesXmlReader::MaxFileSize));
  // Every save must read again at the next start, also after the list window has added and
  // renamed profiles as far as it lets the user.
  if (data &&
      ProfilesXmlWriter::LargestSize(*data, MaxProfileCount) > ProfilesXmlReader::MaxFileSize)
    throw ProfilesFileException(
        QStringLiteral("The profile list is too large: with the profiles and names that can still "
                       "be added it could take more than %1 bytes")
            .arg(ProfilesXmlReader::MaxFileSize));
  Profiles.Clear();
  if (!data) return;
  for (const auto& profile : data->Profiles) Profiles.Append(profile);
}

void ProfileManager::SaveProfiles() const {
  ProfilesData data;
  data.Profiles = QList<std::shared_ptr<Profile>>(Profiles.begin(), Profiles.end());
  platform::File::WriteAllBytes(ProfilesFileFullPath(), ProfilesXmlWriter::Write(data));
}

std::shared_ptr<Profile> ProfileManager::AddProfile(const QString& name) {
  ProfileValidator::ValidateProfileName(name, std::nullopt);
  auto profile = std::make_shared<Profile>();
  profile->SetName(name);
  // Must run before Append: the new record still has number 0 and, once listed, would make 0 count
  // as taken.
  profile->SetCfgId(GetNewCfgId());
  Profiles.Append(profile);
  SaveProfiles();
  return profile;
}

void ProfileManager::RenameProfile(const std::shared_ptr<Profile>& profile,
                                   const QString& newName) {
  // Found by name, not by identity: of two equal names the earlier one is renamed.
  const QString name = profile->Name();
  const auto found = std::find_if(Profiles.begin(), Profiles.end(),
                                  [&](const auto& candidate) { return candidate->Name() == name; });
  if (found == Profiles.end()) return;
  (*found)->SetName(newName);
  SaveProfiles();
}

void ProfileManager::RemoveProfile(const std::shared_ptr<Profile>& profile) {
  // Comes first so that, should it throw, the profile is still listed and its file can still be
  // found through its number.
  platform::File::Delete(GetProfileCfgFullPath(*profile));
  Profiles.Remove(profile);
  SaveProfiles();
}

QString ProfileManager::GetProfileCfgFullPath(const Profile& profile) const {
  return platform::JoinPath(ProfilesDirectoryFullPath(), profile.CfgFile());
}

quint8 ProfileManager::GetNewCfgId() const {
  // Takes the first gap: with 0, 1 and 3 in use the result is 2. Loaded profiles may have numbers
  // above MaxProfileId, and these block nothing here.
  for (int id = 0; id <= MaxProfileId; ++id) {
    const bool taken = std::any_of(Profiles.begin(), Profiles.end(),
                                   [&](const auto& profile) { return profile->CfgId() == id; });
    if (!taken) return quint8(id);
  }
  throw ApplicationException(NoFreeCfgIdMessage);
}
