#include "platform/OpenUrl.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/Exception.h"

namespace platform {

void OpenUrl(const QString& address) {
  // Qt's desktop services start the desktop's opener (xdg-open) with the address as one argument,
  // never through a shell. On the way Qt writes percent-escapes with upper-case hexadecimal digits,
  // which RFC 3986 makes the same address.
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid()) {
    throw ApplicationException(QStringLiteral("Not a valid web address: %1").arg(address));
  }
  if (!QDesktopServices::openUrl(url)) {
    throw ApplicationException(QStringLiteral("The desktop could not open %1").arg(address));
  }
}

}  // namespace platform
