#pragma once

#include <QString>

namespace test {

// The built stand-in programs (tools/standin-client, tools/standin-camplayer).
QString StandInClientPath();
QString StandInCamPlayerPath();
// The stand-in game client as a Windows program (tools/standin-client-windows).
QString WindowsStandInClientPath();

// Copies the stand-ins into a client folder under the names the launcher starts:
// DravikOssel.exe and CamPlayer.exe. Copies, not links: a process is named after its executable.
void InstallStandIns(const QString& folder);

// Puts the Windows stand-in in the game client's place, DravikOssel.exe, as the real client is.
void InstallWindowsStandInClient(const QString& folder);

}  // namespace test
