#include "platform/DesktopWindows.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/X11Connection_x11.h"

namespace platform {

using x11::Connection;
using x11::Reply;
using x11::Succeeded;

namespace {

bool Exists(Connection& x, xcb_window_t window) {
  return Reply<xcb_get_window_attributes_reply_t>{xcb_get_window_attributes_reply(
             x.Raw(), xcb_get_window_attributes(x.Raw(), window), nullptr)} != nullptr;
}

// The root's _NET_ACTIVE_WINDOW, asked beside the window manager check. The window manager updates
// the property a moment after the active window is destroyed; a window that no longer exists is
// never the active one. Whether the window named last time exists is asked at once beside it.
class ActiveWindowQuestion {
 public:
  explicit ActiveWindowQuestion(Connection& x)
      : _x(x),
        _property(xcb_ewmh_get_active_window(x.Ewmh(), x.ScreenNumber())),
        _guess(LastActive().load()),
        _guessExists(xcb_get_window_attributes(x.Raw(), _guess)) {}

  // Leaves both answers unread.
  void Discard() {
    xcb_discard_reply(_x.Raw(), _property.sequence);
    xcb_discard_reply(_x.Raw(), _guessExists.sequence);
  }

  xcb_window_t Answer() {
    Reply<xcb_get_window_attributes_reply_t> guessed{
        xcb_get_window_attributes_reply(_x.Raw(), _guessExists, nullptr)};
    xcb_window_t active = XCB_NONE;
    if (!xcb_ewmh_get_active_window_reply(_x.Ewmh(), _property, &active, nullptr) ||
        active == XCB_NONE)
      return XCB_NONE;
    LastActive().store(active);
    const bool exists = active == _guess ? guessed != nullptr : Exists(_x, active);
    return exists ? active : XCB_NONE;
  }

 private:
  static std::atomic<xcb_window_t>& LastActive() {
    static std::atomic<xcb_window_t> last = XCB_NONE;
    return last;
  }

  Connection& _x;
  const xcb_get_property_cookie_t _property;
  const xcb_window_t _guess;
  const xcb_get_window_attributes_cookie_t _guessExists;
};

// Where a window stands: its own area in root coordinates, inside its X border, and that border.
struct Placement {
  qint32 X;
  qint32 Y;
  qint32 Width;
  qint32 Height;
  qint32 Border;
};

std::optional<Placement> PlacementOf(Connection& x, xcb_window_t window) {
  if (window == XCB_NONE) return std::nullopt;
  const auto geometryCookie = xcb_get_geometry(x.Raw(), window);
  const auto originCookie = xcb_translate_coordinates(x.Raw(), window, x.Root(), 0, 0);
  Reply<xcb_get_geometry_reply_t> geometry{
      xcb_get_geometry_reply(x.Raw(), geometryCookie, nullptr)};
  Reply<xcb_translate_coordinates_reply_t> origin{
      xcb_translate_coordinates_reply(x.Raw(), originCookie, nullptr)};
  if (!geometry || !origin) return std::nullopt;
  return Placement{origin->dst_x, origin->dst_y, geometry->width, geometry->height,
                   geometry->border_width};
}

// The edges of the window with its X border.
WindowEdges BorderEdges(const Placement& p) {
  return WindowEdges{p.X - p.Border, p.Y - p.Border, p.X + p.Width + p.Border,
                     p.Y + p.Height + p.Border};
}

// The edges of the window with its X border and, under an EWMH window manager, its frame: the
// questions go out beside the window manager check, and are dropped without one.
class EdgesQuestion {
 public:
  EdgesQuestion(Connection& x, WindowHandle window)
      : _x(x), _window(static_cast<xcb_window_t>(window)) {
    if (_window == XCB_NONE) return;
    _geometry = xcb_get_geometry(x.Raw(), _window);
    _origin = xcb_translate_coordinates(x.Raw(), _window, x.Root(), 0, 0);
    _frame = xcb_ewmh_get_frame_extents(x.Ewmh(), _window);
  }

  std::optional<WindowEdges> Answer(bool hasWindowManager);

 private:
  Connection& _x;
  const xcb_window_t _window;
  xcb_get_geometry_cookie_t _geometry{};
  xcb_translate_coordinates_cookie_t _origin{};
  xcb_get_property_cookie_t _frame{};
};

// The child of the root that holds the window, or the window itself when it is one; none for a
// window that is gone.
xcb_window_t TopLevelAncestor(Connection& x, xcb_window_t window) {
  while (window != XCB_NONE && window != x.Root()) {
    Reply<xcb_query_tree_reply_t> tree{
        xcb_query_tree_reply(x.Raw(), xcb_query_tree(x.Raw(), window), nullptr)};
    if (!tree) return XCB_NONE;
    if (tree->parent == x.Root()) return window;
    window = tree->parent;
  }
  return XCB_NONE;
}

// The client window that each child of the root stands for, as ICCCM finds it: the child itself
// when it carries WM_STATE, else the first window under it, level by level, that does. A
// reparenting window manager without EWMH (twm) leaves only its frames as the root's children;
// without a window manager no window carries WM_STATE, and then each child stands for itself, as
// do the window manager's own windows. All searches go down one level at a time, each level's
// questions sent at once.
std::vector<xcb_window_t> ClientWindows(Connection& x, const std::vector<xcb_window_t>& topLevels) {
  std::vector<xcb_window_t> clients(topLevels.size(), XCB_NONE);
  std::vector<std::vector<xcb_window_t>> levels;
  levels.reserve(topLevels.size());
  for (const xcb_window_t window : topLevels) levels.push_back({window});

  for (bool searching = !topLevels.empty(); searching;) {
    std::vector<std::vector<xcb_get_property_cookie_t>> states(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i)
      for (const xcb_window_t window : levels[i])
        states[i].push_back(
            xcb_get_property(x.Raw(), 0, window, x.WmStateAtom(), x.WmStateAtom(), 0, 0));
    for (std::size_t i = 0; i < levels.size(); ++i) {
      for (std::size_t j = 0; j < states[i].size(); ++j) {
        Reply<xcb_get_property_reply_t> state{
            xcb_get_property_reply(x.Raw(), states[i][j], nullptr)};
        if (clients[i] == XCB_NONE && state && state->type != XCB_NONE) clients[i] = levels[i][j];
      }
    }

    std::vector<std::vector<xcb_query_tree_cookie_t>> trees(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i)
      if (clients[i] == XCB_NONE)
        for (const xcb_window_t window : levels[i])
          trees[i].push_back(xcb_query_tree(x.Raw(), window));
    searching = false;
    for (std::size_t i = 0; i < levels.size(); ++i) {
      std::vector<xcb_window_t> next;
      for (const xcb_query_tree_cookie_t cookie : trees[i]) {
        Reply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(x.Raw(), cookie, nullptr)};
        if (!tree) continue;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        next.insert(next.end(), children, children + xcb_query_tree_children_length(tree.get()));
      }
      searching = searching || !next.empty();
      levels[i] = std::move(next);
    }
  }

  for (std::size_t i = 0; i < clients.size(); ++i)
    if (clients[i] == XCB_NONE) clients[i] = topLevels[i];
  return clients;
}

// The client window holding the input focus, for a desktop without an EWMH window manager, where
// the focus may rest on an inner window or on a frame.
xcb_window_t FocusedClientWindow(Connection& x) {
  Reply<xcb_get_input_focus_reply_t> focus{
      xcb_get_input_focus_reply(x.Raw(), xcb_get_input_focus(x.Raw()), nullptr)};
  if (!focus || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) return XCB_NONE;
  const xcb_window_t topLevel = TopLevelAncestor(x, focus->focus);
  return topLevel == XCB_NONE ? XCB_NONE : ClientWindows(x, {topLevel}).front();
}

// The desktop's client windows: the EWMH window manager's client list in mapping order, else the
// client window of each child of the root in stacking order.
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
  return ClientWindows(x, {children, children + xcb_query_tree_children_length(tree.get())});
}

std::optional<WindowEdges> EdgesQuestion::Answer(bool hasWindowManager) {
  if (_window == XCB_NONE) return std::nullopt;
  if (!hasWindowManager) {
    xcb_discard_reply(_x.Raw(), _geometry.sequence);
    xcb_discard_reply(_x.Raw(), _origin.sequence);
    xcb_discard_reply(_x.Raw(), _frame.sequence);
    // Without EWMH the frame, if there is one, is the child of the root that holds the window.
    const auto outer = PlacementOf(_x, TopLevelAncestor(_x, _window));
    if (!outer) return std::nullopt;
    return BorderEdges(*outer);
  }
  Reply<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(_x.Raw(), _geometry, nullptr)};
  Reply<xcb_translate_coordinates_reply_t> origin{
      xcb_translate_coordinates_reply(_x.Raw(), _origin, nullptr)};
  // The frame that the window manager draws around the window. Only a running window manager's
  // extents count: one that has gone leaves its property behind.
  xcb_ewmh_get_extents_reply_t frame{};
  if (!xcb_ewmh_get_frame_extents_reply(_x.Ewmh(), _frame, &frame, nullptr)) frame = {};
  if (!geometry || !origin) return std::nullopt;
  const WindowEdges edges = BorderEdges(
      {origin->dst_x, origin->dst_y, geometry->width, geometry->height, geometry->border_width});
  return WindowEdges{edges.Left - static_cast<qint32>(frame.left),
                     edges.Top - static_cast<qint32>(frame.top),
                     edges.Right + static_cast<qint32>(frame.right),
                     edges.Bottom + static_cast<qint32>(frame.bottom)};
}

// The last look at the desktop under an EWMH window manager, which holds for as long as no change
// notice comes in: the window manager announces every change of the active window on the root,
// and the window system every move, resize, reparenting and end of the watched windows and of
// the root's children. Without EWMH the active window follows the input focus, whose moves give
// no such notice, so every look asks.
class DesktopMemo {
 public:
  static DesktopMemo& Instance() {
    static DesktopMemo memo;
    return memo;
  }

  std::optional<DesktopView> View(quint64 changes, WindowHandle first, WindowHandle second) {
    std::lock_guard lock(_mutex);
    if (!_look || _look->Changes != changes || _look->First != first || _look->Second != second)
      return std::nullopt;
    return _look->View;
  }
  std::optional<WindowHandle> Active(quint64 changes) {
    std::lock_guard lock(_mutex);
    if (!_look || _look->Changes != changes) return std::nullopt;
    return _look->View.Active;
  }
  void Keep(quint64 changes, WindowHandle first, WindowHandle second, const DesktopView& view) {
    std::lock_guard lock(_mutex);
    _look = Look{changes, first, second, view};
  }
  void Forget() {
    std::lock_guard lock(_mutex);
    _look.reset();
  }

 private:
  struct Look {
    quint64 Changes;
    WindowHandle First;
    WindowHandle Second;
    DesktopView View;
  };
  std::mutex _mutex;
  std::optional<Look> _look;
};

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
                                          ActiveWindowQuestion(*x).Answer());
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
  if (const auto kept = DesktopMemo::Instance().Active(x->DesktopChanges())) return *kept;
  // One round trip for both questions while the same window manager runs and the same window is
  // active.
  const auto windowManager = x->AskWindowManager();
  ActiveWindowQuestion active(*x);
  if (!x->WindowManagerAnswer(windowManager)) {
    active.Discard();
    return FocusedClientWindow(*x);
  }
  return active.Answer();
}

std::optional<WindowEdges> WindowOuterEdges(WindowHandle window) {
  Connection* x = Connection::Get();
  if (x == nullptr || window == 0) return std::nullopt;
  const auto windowManager = x->AskWindowManager();
  EdgesQuestion edges(*x, window);
  return edges.Answer(x->WindowManagerAnswer(windowManager));
}

DesktopView ViewDesktop(WindowHandle first, WindowHandle second) {
  Connection* x = Connection::Get();
  if (x == nullptr) return {0, std::nullopt, std::nullopt};
  // Counted before the questions go out, so that a change the answers may miss is counted after.
  const quint64 changes = x->DesktopChanges();
  if (const auto kept = DesktopMemo::Instance().View(changes, first, second)) return *kept;
  x->WatchWindow(static_cast<xcb_window_t>(first));
  x->WatchWindow(static_cast<xcb_window_t>(second));
  const auto windowManager = x->AskWindowManager();
  ActiveWindowQuestion active(*x);
  EdgesQuestion firstEdges(*x, first);
  EdgesQuestion secondEdges(*x, second);
  const bool hasWindowManager = x->WindowManagerAnswer(windowManager);
  DesktopView view{0, firstEdges.Answer(hasWindowManager), secondEdges.Answer(hasWindowManager)};
  if (hasWindowManager) {
    view.Active = active.Answer();
    DesktopMemo::Instance().Keep(changes, first, second, view);
  } else {
    active.Discard();
    view.Active = FocusedClientWindow(*x);
    DesktopMemo::Instance().Forget();
  }
  return view;
}

bool MaximiseWindow(WindowHandle window, std::chrono::steady_clock::time_point settledBy) {
  Connection* x = Connection::Get();
  if (x == nullptr || window == 0) return false;
  const auto target = static_cast<xcb_window_t>(window);
  if (x->HasWindowManager()) {
    // Asked as a pager asks, like the activation; the window manager keeps the work area free.
    xcb_ewmh_request_change_wm_state(x->Ewmh(), x->ScreenNumber(), target, XCB_EWMH_WM_STATE_ADD,
                                     x->Ewmh()->_NET_WM_STATE_MAXIMIZED_VERT,
                                     x->Ewmh()->_NET_WM_STATE_MAXIMIZED_HORZ,
                                     XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    xcb_flush(x->Raw());
    return true;
  }

  // No window manager that keeps a maximised state: the window is sized so that it covers the
  // screen, its frame included.
  const auto before = PlacementOf(*x, target);
  const auto outer = WindowOuterEdges(window);
  if (!before || !outer) return false;
  const qint32 left = before->X - outer->Left, top = before->Y - outer->Top;
  const qint32 right = outer->Right - (before->X + before->Width);
  const qint32 bottom = outer->Bottom - (before->Y + before->Height);
  const qint32 width = x->Screen().width_in_pixels - left - right;
  const qint32 height = x->Screen().height_in_pixels - top - bottom;
  if (width <= 0 || height <= 0) return false;
  const auto place = [&](qint32 windowX, qint32 windowY) {
    const uint32_t values[] = {static_cast<uint32_t>(windowX), static_cast<uint32_t>(windowY),
                               static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    return Succeeded(x->Raw(), xcb_configure_window_checked(
                                   x->Raw(), target,
                                   XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                       XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                   values));
  };
  const qint32 requestX = left - before->Border, requestY = top - before->Border;
  if (!place(requestX, requestY)) return false;
  // Without a frame the server has carried the request out by now.
  if (TopLevelAncestor(*x, target) == target) return true;

  // A window manager without EWMH carries the request out in its own time and reads the asked
  // position by rules of its own (twm: where its frame's inside begins). Once it has moved the
  // window, a second request moves it by what the first missed.
  while (std::chrono::steady_clock::now() < settledBy) {
    const auto now = PlacementOf(*x, target);
    if (!now) return false;
    if (now->X != before->X || now->Y != before->Y || now->Width != before->Width ||
        now->Height != before->Height) {
      const auto edges = WindowOuterEdges(window);
      if (!edges) return false;
      return (edges->Left == 0 && edges->Top == 0) ||
             place(requestX - edges->Left, requestY - edges->Top);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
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
