/*
 * Works on one fixed window handle and asks for the window's state afresh on each call. A capture
 * first checks for the foreground, then derives the strip from the current rectangle and reads
 * those screen pixels.
 */
#include "clients/ClientWindow.h"

#include "clients/WinApi.h"
#include "platform/ScreenCapture.h"

ClientWindow::ClientWindow(WindowHandle windowHandle) : _windowHandle(windowHandle) { Activate(); }

void ClientWindow::Activate() const { WinApi::SetForegroundWindow(_windowHandle); }

bool ClientWindow::IsActive() const {
  return _windowHandle != 0 && WinApi::GetForegroundWindow() == _windowHandle;
}

QRect ClientWindow::GetRect() const {
  if (_windowHandle == 0) return QRect(0, 0, 0, 0);
  WinApi::Rect rect{0, 0, 0, 0};
  WinApi::GetWindowRect(_windowHandle, rect);
  return QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
}

QRect ClientWindow::GetRightPanelScanRect() const {
  const QRect window = GetRect();
  const int windowRight = window.x() + window.width();
  // With the window's left edge at 100 and a width of 1000, the strip starts at 1100 - 160 - 24 =
  // 916.
  return QRect(windowRight - ScanWidth - ScanRightMargin, window.y(), ScanWidth,
               window.height() - ScanBottomMargin);
}

std::optional<QImage> ClientWindow::CaptureRightPanel() const {
  QImage capture;
  if (!CaptureRightPanel(capture)) return std::nullopt;
  return capture;
}

bool ClientWindow::CaptureRightPanel(QImage& into) const {
  if (_windowHandle == 0 || !IsActive()) return false;
  const QRect scan = GetRightPanelScanRect();
  // A window at most 10 pixels high leaves no strip; an all-zero rectangle gives height -10.
  if (scan.height() <= 0) return false;
  platform::CaptureScreen(scan, into);
  return true;
}
