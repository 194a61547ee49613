// The quick links and the character search.
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>

#include "overlay/WebAddresses.h"
#include "platform/Exception.h"
#include "platform/OpenUrl.h"
#include "ui/GameClientOverlayWindow.h"
#include "ui/OverlayKeys.h"

namespace {
// The name stays in the box for a moment, so the player sees what was searched.
constexpr unsigned long SearchPauseMilliseconds = 1000;
const QString OpenFailedMessage = QStringLiteral("Could not open %1 in a web browser.");
}  // namespace

void GameClientOverlayWindow::NetMapViewerButton_Click() {
  OpenUrl(WebAddresses::NetMapViewerAddress());
}

void GameClientOverlayWindow::InfoMapViewerButton_Click() {
  OpenUrl(WebAddresses::InfoMapViewerAddress());
}

void GameClientOverlayWindow::QuorvaneInfoButton_Click() {
  OpenUrl(WebAddresses::QuorvaneInfoAddress());
}

void GameClientOverlayWindow::QuorvaneXyzButton_Click() {
  OpenUrl(WebAddresses::QuorvaneXyzAddress());
}

void GameClientOverlayWindow::CharacterSearchButton_Click() { CharacterSearchSubmit(); }

// Shared by the button and the Enter key. A blank name opens nothing, yet the client still comes
// to the front.
void GameClientOverlayWindow::CharacterSearchSubmit() {
  const QString name = CharacterSearchTextBox->text();
  // Trimming serves only this test; the address is built from the name as typed, outer spaces
  // included.
  if (!name.trimmed().isEmpty()) {
    OpenUrl(WebAddresses::CharacterPageAddress(name));
    // Holds up the window's own thread, so nothing can be typed into the box before it is cleared.
    QThread::msleep(SearchPauseMilliseconds);
    CharacterSearchTextBox->clear();
  }
  // The focus handler spares the search box, so after Enter the foreground has to be handed back
  // here.
  ActivateClientWindow();
}

void GameClientOverlayWindow::CharacterSearchTextBox_PreviewKeyDown(const QKeyEvent& event) {
  // The two tests are independent: a key that passes both submits first and then activates the
  // client again.
  if (OverlayKeys::IsEnter(event.key())) CharacterSearchSubmit();
  if (OverlayKeys::SearchKeyBringsClientForward(event.key(), event.modifiers()))
    ActivateClientWindow();
}

void GameClientOverlayWindow::CharacterSearchTextBox_GotKeyboardFocus() {
  // Runs on every focus gain, including when the window is merely activated again, so a half-typed
  // name does not survive switching away and back.
  CharacterSearchTextBox->clear();
}

void GameClientOverlayWindow::OpenUrl(const QString& address) const {
  // A desktop without an opener or a browser is no reason to lose the overlay and the counter.
  try {
    platform::OpenUrl(address);
  } catch (const Exception&) {
    ReportFailure(OpenFailedMessage.arg(address));
  }
}
