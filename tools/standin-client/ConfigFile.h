#pragma once

// The client's configuration file, game/DravikOssel.cfg in the working folder.
namespace ConfigFile {

// Adds a line, as the real client rewrites its configuration when it closes; the launcher copies
// the file back into the player's profile, so tests can see that the client's changes arrive.
void AppendClosingLine();

}  // namespace ConfigFile
