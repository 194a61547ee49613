#pragma once

#include <QString>

namespace platform {

// Hands a web address to the desktop, which opens it in the program it associates with the
// address's scheme (the default browser for https), and returns without waiting for it. Throws
// ApplicationException when the address is not a valid URL or the desktop refuses it.
void OpenUrl(const QString& address);

}  // namespace platform
