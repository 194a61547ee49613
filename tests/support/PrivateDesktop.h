#pragma once

#include <QString>

// Tests that must run on a desktop of their own: a private Xvfb with a chosen window manager,
// started by scripts/with-display, which tells its command the window manager through
// QUORVANE_WINDOW_MANAGER. The launcher keeps one X connection for its life, so such a test runs
// in a new copy of its test program on that desktop.
namespace test {

inline const QString Openbox = QStringLiteral("openbox");
// A reparenting window manager without EWMH.
inline const QString Twm = QStringLiteral("twm");
inline const QString NoWindowManager = QStringLiteral("none");

// Whether this program runs on a private desktop with that window manager ("openbox", "twm" or
// "none").
bool RunsUnder(const QString& windowManager);

// Runs the current test again in a new copy of this program on a private desktop with that window
// manager; its failure fails the current test, with the copy's output.
void RunCurrentTestUnder(const QString& windowManager);

}  // namespace test
