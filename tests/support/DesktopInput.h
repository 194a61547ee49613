#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "platform/WindowHandle.h"

class QWidget;

namespace test {

// The window's outer rectangle as the window system has it, the window manager's frame included;
// empty for a window that does not exist.
QRect OuterRect(WindowHandle window);
// The desktop's work area: the root's _NET_WORKAREA, or the whole screen without one.
QRect WorkArea();
// Whether the window manager keeps the window maximised both ways (_NET_WM_STATE).
bool IsMaximisedState(WindowHandle window);

// Runs xdotool, another program of the desktop, with the arguments; throws when it fails.
void Xdotool(const QStringList& arguments);

// Input as a person gives it, through the X server (xdotool), so that the window manager sees it.
void ClickWithMouse(const QWidget& widget);
// Moves the pointer onto the widget's centre, the last step a pixel long, as a hand arrives.
void MoveMouseOnto(const QWidget& widget);
void TypeText(const QString& text);
void PressKey(const QString& keyName);

// Takes the window out of the window manager's maximised state, back to the size it had before;
// false if it stays maximised.
bool Unmaximise(WindowHandle window);

// Moves and sizes a top-level window until its outer rectangle, the window manager's frame
// included, is `outer`, restoring it first when it is maximised; false if the window manager does
// not let it get there.
bool SetOuterRect(WindowHandle window, const QRect& outer);

// Waits until the window is the desktop's foreground window; false if it does not become it.
bool BecomesForeground(WindowHandle window);
// Whether no other window takes the foreground from the window for the given time. While it
// moves the focus, openbox reports no active window for a moment; that takes nothing.
bool StaysForeground(WindowHandle window, int milliseconds);

}  // namespace test
