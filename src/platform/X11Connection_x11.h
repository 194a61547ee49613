#pragma once

// The launcher's one connection to the X server, shared by the window calls and the screen copy.
// Only files of the platform layer include this header.

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace platform::x11 {

template <typename T>
struct FreeDeleter {
  void operator()(T* p) const { std::free(p); }
};
// xcb hands out replies and errors that the caller frees with free().
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

// Waits for a checked request to be carried out; its error, if any, is freed and forgotten.
inline bool Succeeded(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
  return Reply<xcb_generic_error_t>{xcb_request_check(connection, cookie)} == nullptr;
}

class Connection {
 public:
  // The connection, opened on the first call; nullptr when there is no X display to talk to.
  static Connection* Get();

  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  xcb_connection_t* Raw() const { return _connection; }
  xcb_ewmh_connection_t* Ewmh() { return &_ewmh; }
  int ScreenNumber() const { return _screenNumber; }
  const xcb_screen_t& Screen() const { return *_screen; }
  xcb_window_t Root() const { return _screen->root; }
  // ICCCM's WM_STATE, which a window manager puts on every client window it manages.
  xcb_atom_t WmStateAtom() const { return _wmStateAtom; }

  // Whether an EWMH window manager runs: the root names a check window that names itself. Bare
  // Xvfb has none, and then the active window and activation fall back to the input focus.
  bool HasWindowManager();
  // The same question in two halves, so that a caller's own requests sent in between share its
  // round trip. The check window named last time is asked at once beside the root, so that the
  // answer takes a second round trip only when another window manager has come.
  struct WindowManagerQuestion {
    xcb_get_property_cookie_t root;
    xcb_window_t guessedCheckWindow;
    xcb_get_property_cookie_t guessedCheck;
  };
  WindowManagerQuestion AskWindowManager();
  bool WindowManagerAnswer(const WindowManagerQuestion& question);

  // A current server timestamp, for requests that the window manager orders by time.
  xcb_timestamp_t CurrentTime();

  // How many notices of desktop changes have come in so far; an answer about the desktop holds
  // for as long as this count stays. The first call selects the root's notices: every property
  // change (the active window, the window manager's check) and every map, move, resize,
  // reparenting and end of a child of the root (a frame, or a window without one). Reads what the
  // server has sent without waiting, so it costs no round trip.
  quint64 DesktopChanges();
  // Adds the notices of one window: its own moves, resizes, reparenting and end, the moves of its
  // frame that the window manager reports to it, and its property changes (its frame extents).
  // Sent before a question about the window, so that every later change of it is counted.
  void WatchWindow(xcb_window_t window);

 private:
  Connection(xcb_connection_t* connection, int screenNumber, xcb_screen_t* screen);

  xcb_connection_t* _connection;
  int _screenNumber;
  xcb_screen_t* _screen;
  xcb_ewmh_connection_t _ewmh{};
  // A window of our own, never mapped, whose property changes the server stamps with its time.
  xcb_window_t _timestampWindow = XCB_NONE;
  xcb_atom_t _timestampAtom = XCB_NONE;
  xcb_atom_t _wmStateAtom = XCB_NONE;
  // Reading the timestamp and counting changes take events from the queue; one thread at a time
  // may do that.
  std::mutex _eventMutex;
  // Guarded by _eventMutex.
  quint64 _desktopChanges = 0;
  bool _watchingDesktop = false;
  // The window manager's check window as last seen.
  std::atomic<xcb_window_t> _checkWindow = XCB_NONE;
};

}  // namespace platform::x11
