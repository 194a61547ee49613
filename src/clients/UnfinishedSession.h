#pragma once

#include <QString>
#include <optional>

class Profile;
class ProfileList;

// The durable mark of a game client session whose configuration is not back in its profile yet.
// It is written once a start has put the profile's configuration in the client's place, before
// the client runs, and removed once the configuration has been copied back; a mark left behind
// means that the launcher of that session ended without its exit (killed, out of memory, power
// lost), so the session's changes live only in the client's configuration file. It is kept in the
// launcher's profiles folder, never in the game's.
class UnfinishedSession {
 public:
  // profiles/unfinished-session on the launcher folder.
  static QString RecordFullPath();

  // Marks the session of the profile as begun; throws the file error.
  static void Begin(const Profile& profile);
  // Marks the session as finished; throws the file error.
  static void End();

  // To run before a start swaps a configuration in. When a session was left unfinished, copies
  // the client's configuration into the profile that the session belonged to; when that profile
  // is no longer in the list (removed, its number perhaps given to a new one), keeps the file
  // instead as a copy beside the client's configuration and returns a line for the log that says
  // so. Then the mark goes. A failure throws the file error and leaves the mark and every
  // configuration file as they were, so that the next start tries again.
  static std::optional<QString> Recover(const ProfileList& profiles);
};
