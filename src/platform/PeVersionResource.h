#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace platform {

// The ProductVersion text of the version resource of a Windows executable (PE32 or PE32+), taken
// from the string table that VarFileInfo\Translation names, else from the first string table.
// Nothing when the bytes are not such an executable, carry no version resource, or the table has
// no ProductVersion entry. The bytes come from outside the launcher: malformed input gives
// nothing, never a crash or a read outside the bytes.
std::optional<QString> ReadPeProductVersion(QByteArrayView image);

}  // namespace platform
