#pragma once

#include <QMap>
#include <QRect>
#include <QString>
#include <memory>

class ClientWindow;

namespace test {

// The stand-in game client, started through a GameClient in a launcher folder of its own and made
// the application's current game client while this lives. `script` holds STANDIN_ variables (and
// Wine's, for the Windows stand-in).
class RunningGameClient {
 public:
  enum class Kind { Native, Windows };

  explicit RunningGameClient(const QMap<QString, QString>& script = {}, Kind kind = Kind::Native);
  ~RunningGameClient();
  RunningGameClient(const RunningGameClient&) = delete;
  RunningGameClient& operator=(const RunningGameClient&) = delete;

  ClientWindow& Window() const;
  // Moves and sizes the client's window until its outer rectangle, frame included, is `outer`.
  void SetOuterRect(const QRect& outer) const;
  // Makes the client's window the foreground window and waits until it is.
  void BringToForeground() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> _parts;
};

}  // namespace test
