/*
 * Locates the cam player in the launcher folder and polls its process for a main window to
 * maximise.
 */
#include "clients/CamPlayer.h"

#include <thread>

#include "platform/ChildProcess.h"
#include "platform/DesktopWindows.h"
#include "platform/FileSystem.h"

QString CamPlayer::ClientFullPath() {
  return platform::JoinPath(ClientDirectoryFullPath(), FileName);
}

CamPlayer::CamPlayer() : Client(ClientFullPath()) {}

void CamPlayer::MaximiseFirstWindow(std::chrono::steady_clock::time_point deadline) {
  using Clock = std::chrono::steady_clock;
  for (;;) {
    if (const WindowHandle window = _process->MainWindowHandle(); window != 0) {
      platform::MaximiseWindow(window, deadline);
      return;
    }
    // Gives up when the next sleep would reach the deadline: with 30 ms left, no 50 ms sleep
    // begins.
    if (Clock::now() + WindowPollInterval >= deadline) return;
    std::this_thread::sleep_for(WindowPollInterval);
  }
}
