#include "platform/X11Connection_x11.h"

#include <QtGlobal>
#include <cstring>

namespace platform::x11 {

namespace {

constexpr char TimestampAtomName[] = "_QUORVANE_TIMESTAMP";
constexpr char WmStateAtomName[] = "WM_STATE";

xcb_screen_t* ScreenOf(xcb_connection_t* connection, int screenNumber) {
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; it.rem > 0; ++i, xcb_screen_next(&it))
    if (i == screenNumber) return it.data;
  return nullptr;
}

}  // namespace

Connection* Connection::Get() {
  static const std::unique_ptr<Connection> instance = []() -> std::unique_ptr<Connection> {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
      qWarning("cannot connect to the X display");
      xcb_disconnect(connection);
      return nullptr;
    }
    xcb_screen_t* screen = ScreenOf(connection, screenNumber);
    if (screen == nullptr) {
      xcb_disconnect(connection);
      return nullptr;
    }
    return std::unique_ptr<Connection>(new Connection(connection, screenNumber, screen));
  }();
  return instance.get();
}

Connection::Connection(xcb_connection_t* connection, int screenNumber, xcb_screen_t* screen)
    : _connection(connection), _screenNumber(screenNumber), _screen(screen) {
  xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(_connection, &_ewmh);
  xcb_ewmh_init_atoms_replies(&_ewmh, cookies, nullptr);

  const auto timestampCookie =
      xcb_intern_atom(_connection, 0, std::strlen(TimestampAtomName), TimestampAtomName);
  const auto wmStateCookie =
      xcb_intern_atom(_connection, 0, std::strlen(WmStateAtomName), WmStateAtomName);
  if (Reply<xcb_intern_atom_reply_t> atom{
          xcb_intern_atom_reply(_connection, timestampCookie, nullptr)})
    _timestampAtom = atom->atom;
  if (Reply<xcb_intern_atom_reply_t> atom{
          xcb_intern_atom_reply(_connection, wmStateCookie, nullptr)})
    _wmStateAtom = atom->atom;

  _timestampWindow = xcb_generate_id(_connection);
  const uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_create_window(_connection, XCB_COPY_FROM_PARENT, _timestampWindow, _screen->root, -1, -1, 1,
                    1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                    XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  xcb_flush(_connection);
}

Connection::~Connection() {
  xcb_ewmh_connection_wipe(&_ewmh);
  xcb_disconnect(_connection);
}

bool Connection::HasWindowManager() { return WindowManagerAnswer(AskWindowManager()); }

Connection::WindowManagerQuestion Connection::AskWindowManager() {
  const xcb_window_t guess = _checkWindow.load();
  return {xcb_ewmh_get_supporting_wm_check(&_ewmh, Root()), guess,
          guess != XCB_NONE ? xcb_ewmh_get_supporting_wm_check(&_ewmh, guess)
                            : xcb_get_property_cookie_t{}};
}

bool Connection::WindowManagerAnswer(const WindowManagerQuestion& question) {
  // The guessed window's answer is read in any case, so that none is left on the connection.
  xcb_window_t guessedAnswer = XCB_NONE;
  const bool guessAnswered = question.guessedCheckWindow != XCB_NONE &&
                             xcb_ewmh_get_supporting_wm_check_reply(&_ewmh, question.guessedCheck,
                                                                    &guessedAnswer, nullptr);
  xcb_window_t check = XCB_NONE;
  if (!xcb_ewmh_get_supporting_wm_check_reply(&_ewmh, question.root, &check, nullptr) ||
      check == XCB_NONE)
    return false;
  _checkWindow = check;
  // A window manager that died leaves the root's property behind, but not its check window.
  if (check == question.guessedCheckWindow) return guessAnswered && guessedAnswer == check;
  xcb_window_t own = XCB_NONE;
  return xcb_ewmh_get_supporting_wm_check_reply(
             &_ewmh, xcb_ewmh_get_supporting_wm_check(&_ewmh, check), &own, nullptr) &&
         own == check;
}

xcb_timestamp_t Connection::CurrentTime() {
  std::lock_guard lock(_eventMutex);
  // Appending nothing to a property still changes it, and the change notice carries the time.
  // Checking the request waits for the server to have handled it, so its notice is already in
  // the queue afterwards: nothing here blocks on an event that might never come.
  const auto change =
      xcb_change_property_checked(_connection, XCB_PROP_MODE_APPEND, _timestampWindow,
                                  _timestampAtom, XCB_ATOM_INTEGER, 32, 0, nullptr);
  if (!Succeeded(_connection, change)) return XCB_CURRENT_TIME;
  while (Reply<xcb_generic_event_t> event{xcb_poll_for_queued_event(_connection)}) {
    // Whatever else comes first is a desktop change for DesktopChanges.
    ++_desktopChanges;
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) continue;
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
    if (notify->window == _timestampWindow) return notify->time;
  }
  // No notice (the connection broke): the server takes "now" in its place.
  return XCB_CURRENT_TIME;
}

quint64 Connection::DesktopChanges() {
  std::lock_guard lock(_eventMutex);
  if (!_watchingDesktop) {
    const uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_change_window_attributes(_connection, Root(), XCB_CW_EVENT_MASK, mask);
    _watchingDesktop = true;
    // Nothing has been counted that happened before the selection: the first answer is asked.
    ++_desktopChanges;
  }
  // Every event counts, errors of earlier requests included: a needless fresh answer is cheap, a
  // missed change is not.
  while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(_connection)}) ++_desktopChanges;
  return _desktopChanges;
}

void Connection::WatchWindow(xcb_window_t window) {
  if (window == XCB_NONE) return;
  const uint32_t mask[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_change_window_attributes(_connection, window, XCB_CW_EVENT_MASK, mask);
}

}  // namespace platform::x11
