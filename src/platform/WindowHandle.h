#pragma once

#include <QtGlobal>

// A top-level window of the desktop, as the window system names it; 0 stands for no window.
using WindowHandle = quintptr;
