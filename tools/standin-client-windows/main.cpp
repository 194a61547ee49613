// A stand-in for the game client as it really is, a Windows program: one Win32 window with the
// experience panel that the launcher reads, for the tests that run the client through Wine.
// Scripted like the Qt stand-in, through environment variables (Wine passes them on):
//   STANDIN_EXPERIENCE     the number shown in the panel (default 1234567)
//   STANDIN_EXIT_AFTER_MS  ends the program after this many milliseconds
// It adds a line to game\DravikOssel.cfg when it ends, as the real client rewrites its
// configuration then.
#include <windows.h>

#include <ExperiencePanel.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr wchar_t WindowClass[] = L"DravikOsselStandIn";
constexpr wchar_t WindowTitle[] = L"Dravik Ossel";
constexpr int ClientWidth = 1280;
constexpr int ClientHeight = 800;
constexpr UINT_PTR ExitTimer = 1;
constexpr COLORREF GameAreaColor = RGB(0x1e, 0x2a, 0x22);
constexpr long long DefaultExperience = 1'234'567;

long long g_experience = DefaultExperience;

// A whole number of at most nine digits (a timer's milliseconds and the launcher's 32-bit reading
// both hold it) from the environment; nothing when the variable is not set. Throws
// std::invalid_argument, naming the variable, when its value is not such a number.
std::optional<long long> NumberFromEnvironment(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr) return std::nullopt;
  const std::string value(text);
  if (value.empty() || value.size() > 9 ||
      value.find_first_not_of("0123456789") != std::string::npos)
    throw std::invalid_argument(std::string(name) + ": cannot read \"" + value + "\"");
  return std::stoll(value);
}

void AppendClosingLine() {
  CreateDirectoryW(L"game", nullptr);
  FILE* file = _wfopen(L"game\\DravikOssel.cfg", L"ab");
  if (file == nullptr) return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  std::fprintf(file, "Closed=%04u-%02u-%02uT%02u:%02u:%02u pid=%lu\n", now.wYear, now.wMonth,
               now.wDay, now.wHour, now.wMinute, now.wSecond, GetCurrentProcessId());
  std::fclose(file);
}

// The panel is drawn into a top-down 32-bit bitmap of its own and copied to the window's right
// edge, exactly as the Qt stand-in does.
void PaintPanel(HDC dc, const RECT& client) {
  const int width = pixelfont::PanelWidth, height = client.bottom - client.top;
  if (height <= 0) return;
  std::vector<DWORD> pixels(static_cast<std::size_t>(width) * height, 0);
  pixelfont::DrawExperiencePanel(g_experience, [&](int x, int y, int grey) {
    if (x >= 0 && x < width && y >= 0 && y < height)
      pixels[static_cast<std::size_t>(y) * width + x] = static_cast<DWORD>(grey) * 0x010101u;
  });
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, client.right - width, 0, width, height, 0, 0, 0, height, pixels.data(),
                    &info, DIB_RGB_COLORS);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      HBRUSH gameArea = CreateSolidBrush(GameAreaColor);
      FillRect(dc, &client, gameArea);
      DeleteObject(gameArea);
      PaintPanel(dc, client);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_TIMER:
      if (wParam == ExitTimer) DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  std::optional<long long> exitAfter;
  try {
    g_experience = NumberFromEnvironment("STANDIN_EXPERIENCE").value_or(DefaultExperience);
    exitAfter = NumberFromEnvironment("STANDIN_EXIT_AFTER_MS");
  } catch (const std::invalid_argument& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 2;
  }

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.lpszClassName = WindowClass;
  if (!RegisterClassExW(&windowClass)) return 1;

  RECT outer{0, 0, ClientWidth, ClientHeight};
  AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
  HWND window = CreateWindowExW(0, WindowClass, WindowTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top,
                                nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  if (exitAfter) SetTimer(window, ExitTimer, static_cast<UINT>(*exitAfter), nullptr);
  ShowWindow(window, showCommand);
  UpdateWindow(window);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  AppendClosingLine();
  return 0;
}
