#include "platform/TaskbarState.h"

#include <algorithm>
#include <vector>

#include "platform/X11Connection_x11.h"

namespace platform {

bool KeepOffTaskbarAndPager(WindowHandle window) {
  x11::Connection* x = x11::Connection::Get();
  if (x == nullptr || window == 0) return false;
  const auto target = static_cast<xcb_window_t>(window);
  // EWMH's _NET_WM_STATE of a window not yet mapped is the client's to write. Qt merges its own
  // states into what it finds there when it maps the window, so the states already set are kept.
  std::vector<xcb_atom_t> states;
  xcb_ewmh_get_atoms_reply_t current;
  if (xcb_ewmh_get_wm_state_reply(x->Ewmh(), xcb_ewmh_get_wm_state(x->Ewmh(), target), &current,
                                  nullptr)) {
    states.assign(current.atoms, current.atoms + current.atoms_len);
    xcb_ewmh_get_atoms_reply_wipe(&current);
  }
  for (const xcb_atom_t wanted :
       {x->Ewmh()->_NET_WM_STATE_SKIP_TASKBAR, x->Ewmh()->_NET_WM_STATE_SKIP_PAGER}) {
    if (std::find(states.begin(), states.end(), wanted) == states.end()) states.push_back(wanted);
  }
  // Waited for: Qt reads the property on a connection of its own just before it maps the window,
  // and a write still on its way would be overwritten by Qt's merge.
  return x11::Succeeded(
      x->Raw(), xcb_ewmh_set_wm_state_checked(x->Ewmh(), target,
                                              static_cast<uint32_t>(states.size()), states.data()));
}

}  // namespace platform
