#pragma once

#include <QString>

namespace test {

// The built stand-in programs (tools/standin-client, tools/standin-camplayer).
QString StandInClientPath();
QString StandInCamPlayerPath();

// Copies the stand-ins into a client folder under the names the launcher starts:
// DravikOssel.exe and CamPlayer.exe. Copies, not links: a process is named after its executable.
void InstallStandIns(const QString& folder);

}  // namespace test
