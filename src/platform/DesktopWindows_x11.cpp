#include "platform/DesktopWindows.h"

#include <vector>

#include "platform/X11Connection_x11.h"

namespace platform {

using x11::Connection;
using x11::Reply;

namespace {

// A request's error only says that the window is gone or not shown; it is freed and forgotten.
bool Succeeded(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
  return Reply<xcb_generic_error_t>{xcb_request_check(connection, cookie)} == nullptr;
}

bool Exists(Connection& x, xcb_window_t window) {
  return Reply<xcb_get_window_attributes_reply_t>{xcb_get_window_attributes_reply(
             x.Raw(), xcb_get_window_attributes(x.Raw(), window), nullptr)} != nullptr;
}

xcb_window_t EwmhActiveWindow(Connection& x) {
  xcb_window_t active = XCB_NONE;
  if (!xcb_ewmh_get_active_window_reply(
          x.Ewmh(), xcb_ewmh_get_active_window(x.Ewmh(), x.ScreenNumber()), &active, nullptr))
    return XCB_NONE;
  // The window manager updates the property a moment after the active window is destroyed; a
  // window that no longer exists is never the active one.
  return active != XCB_NONE && Exists(x, active) ? active : XCB_NONE;
}

// The top-level window (a child of the root) that holds the input focus, for a desktop without a
// window manager, where the focus may rest on an inner window.
xcb_window_t FocusedTopLevelWindow(Connection& x) {
  Reply<xcb_get_input_focus_reply_t> focus{
      xcb_get_input_focus_reply(x.Raw(), xcb_get_input_focus(x.Raw()), nullptr)};
  if (!focus) return XCB_NONE;
  xcb_window_t window = focus->focus;
  while (window != XCB_NONE && window != XCB_INPUT_FOCUS_POINTER_ROOT && window != x.Root()) {
    Reply<xcb_query_tree_reply_t> tree{
        xcb_query_tree_reply(x.Raw(), xcb_query_tree(x.Raw(), window), nullptr)};
    if (!tree) return XCB_NONE;
    if (tree->parent == x.Root()) return window;
    window = tree->parent;
  }
  return XCB_NONE;
}

std::vector<xcb_window_t> TopLevelWindows(Connection& x) {
  if (x.HasWindowManager()) {
    xcb_ewmh_get_windows_reply_t clients;
    if (!xcb_ewmh_get_client_list_reply(
            x.Ewmh(), xcb_ewmh_get_client_list(x.Ewmh(), x.ScreenNumber()), &clients, nullptr))
      return {};
    std::vector<xcb_window_t> windows(clients.windows, clients.windows + clients.windows_len);
    xcb_ewmh_get_windows_reply_wipe(&clients);
    return windows;
  }
  Reply<xcb_query_tree_reply_t> tree{
      xcb_query_tree_reply(x.Raw(), xcb_query_tree(x.Raw(), x.Root()), nullptr)};
  if (!tree) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  return {children, children + xcb_query_tree_children_length(tree.get())};
}

}  // namespace

bool ActivateWindow(WindowHandle window) {
  Connection* x = Connection::Get();
  if (x == nullptr || window == 0) return false;
  const auto target = static_cast<xcb_window_t>(window);
  const xcb_timestamp_t now = x->CurrentTime();
  if (x->HasWindowManager()) {
    // Source indication 2 says a pager or taskbar asks, which the window manager honours as
    // the user's own choice; a normal application's request may be refused as focus stealing.
    xcb_ewmh_request_change_active_window(x->Ewmh(), x->ScreenNumber(), target,
                                          XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, now,
                                          EwmhActiveWindow(*x));
    xcb_flush(x->Raw());
    return true;
  }
  const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
  const bool raised = Succeeded(
      x->Raw(),
      xcb_configure_window_checked(x->Raw(), target, XCB_CONFIG_WINDOW_STACK_MODE, above));
  const bool focused = Succeeded(
      x->Raw(), xcb_set_input_focus_checked(x->Raw(), XCB_INPUT_FOCUS_PARENT, target, now));
  return raised && focused;
}

WindowHandle ActiveWindow() {
  Connection* x = Connection::Get();
  if (x == nullptr) return 0;
  return x->HasWindowManager() ? EwmhActiveWindow(*x) : FocusedTopLevelWindow(*x);
}

std::optional<WindowEdges> WindowOuterEdges(WindowHandle window) {
  Connection* x = Connection::Get();
  if (x == nullptr || window == 0) return std::nullopt;
  const auto target = static_cast<xcb_window_t>(window);
  const auto geometryCookie = xcb_get_geometry(x->Raw(), target);
  const auto originCookie = xcb_translate_coordinates(x->Raw(), target, x->Root(), 0, 0);
  Reply<xcb_get_geometry_reply_t> geometry{
      xcb_get_geometry_reply(x->Raw(), geometryCookie, nullptr)};
  Reply<xcb_translate_coordinates_reply_t> origin{
      xcb_translate_coordinates_reply(x->Raw(), originCookie, nullptr)};
  if (!geometry || !origin) return std::nullopt;

  // The frame that a window manager draws around the window; a frame property left behind by a
  // window manager that has gone counts for nothing.
  xcb_ewmh_get_extents_reply_t frame{};
  if (!x->HasWindowManager() ||
      !xcb_ewmh_get_frame_extents_reply(x->Ewmh(), xcb_ewmh_get_frame_extents(x->Ewmh(), target),
                                        &frame, nullptr))
    frame = {};

  const qint32 border = geometry->border_width;
  const qint32 left = origin->dst_x - border, top = origin->dst_y - border;
  const qint32 right = origin->dst_x + geometry->width + border;
  const qint32 bottom = origin->dst_y + geometry->height + border;
  return WindowEdges{left - static_cast<qint32>(frame.left), top - static_cast<qint32>(frame.top),
                     right + static_cast<qint32>(frame.right),
                     bottom + static_cast<qint32>(frame.bottom)};
}

WindowHandle FindMainWindow(qint64 processId) {
  Connection* x = Connection::Get();
  if (x == nullptr) return 0;
  const std::vector<xcb_window_t> windows = TopLevelWindows(*x);

  // Ask about every window at once, then read the answers in order: one round trip, not three
  // per window.
  struct Questions {
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_property_cookie_t pid;
    xcb_get_property_cookie_t transientFor;
  };
  std::vector<Questions> questions;
  questions.reserve(windows.size());
  for (const xcb_window_t window : windows)
    questions.push_back(
        {xcb_get_window_attributes(x->Raw(), window), xcb_ewmh_get_wm_pid(x->Ewmh(), window),
         xcb_get_property(x->Raw(), 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1)});

  WindowHandle found = 0;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    // Every answer is read, also after a match, so that none is left waiting on the connection.
    Reply<xcb_get_window_attributes_reply_t> attributes{
        xcb_get_window_attributes_reply(x->Raw(), questions[i].attributes, nullptr)};
    uint32_t pid = 0;
    const bool hasPid = xcb_ewmh_get_wm_pid_reply(x->Ewmh(), questions[i].pid, &pid, nullptr);
    Reply<xcb_get_property_reply_t> transientFor{
        xcb_get_property_reply(x->Raw(), questions[i].transientFor, nullptr)};
    if (found != 0 || !attributes || !hasPid || !transientFor) continue;
    // Menus and tooltips bypass the window manager; they are never a main window.
    const bool shown =
        attributes->map_state == XCB_MAP_STATE_VIEWABLE && !attributes->override_redirect;
    const bool transient = xcb_get_property_value_length(transientFor.get()) > 0;
    if (shown && !transient && static_cast<qint64>(pid) == processId) found = windows[i];
  }
  return found;
}

}  // namespace platform
