/*
 * Alternates looks and waits through the callables passed in; a window found at the first look
 * costs no wait, and failure comes after 15 intervals.
 */
#include "clients/WindowPoll.h"

#include <thread>

#include "platform/Exception.h"

WindowHandle WindowPoll::WaitForWindow(const Lookup& lookup, const Wait& wait) {
  for (int waits = 0;;) {
    if (const WindowHandle window = lookup(); window != 0) return window;
    wait(Interval);
    if (++waits == MaxWaits) throw ApplicationException(WindowNotFoundMessage);
  }
}

void WindowPoll::BlockingWait(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}
