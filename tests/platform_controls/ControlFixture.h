#pragma once
// The fixture of the control tests: a harness with the control classes registered and a
// visible parent window that records the notifications its children send and can answer
// any message through a hook. Record and hook belong to the UI thread: tests read them
// inside Run or Call.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/user/Harness.h"

namespace ctltest {

struct Command {
  int id;
  WORD code;
  bool operator==(const Command&) const = default;
};

// The parent's record and hook.
struct Host {
  std::vector<Command> commands;
  std::vector<UINT> notifications;  // WM_NOTIFY codes in arrival order
  std::vector<UINT> scrolls;        // WM_VSCROLL / WM_HSCROLL codes (LOWORD of wParam)
  std::vector<HWND> scrollFrom;     // their lParam
  // Runs first; an answer ends the message there.
  std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> hook;
};

inline LRESULT HostProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  auto* host = reinterpret_cast<Host*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (m == WM_NCCREATE) {
    host = static_cast<Host*>(reinterpret_cast<CREATESTRUCTA*>(l)->lpCreateParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(host));
  }
  if (!host) return DefWindowProcA(hwnd, m, w, l);
  if (host->hook)
    if (auto answer = host->hook(hwnd, m, w, l)) return *answer;
  switch (m) {
    case WM_COMMAND: host->commands.push_back(Command{LOWORD(w), HIWORD(w)}); return 0;
    case WM_NOTIFY: host->notifications.push_back(reinterpret_cast<NMHDR*>(l)->code); return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
      host->scrolls.push_back(LOWORD(w));
      host->scrollFrom.push_back(reinterpret_cast<HWND>(l));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcA(hwnd, m, w, l);
  }
}

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Run([&] {
      InitCommonControls();
      platform::controls::InitRichEdit();
      WNDCLASSA wc{};
      wc.lpfnWndProc = HostProc;
      wc.lpszClassName = "ControlTestHost";
      wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
      RegisterClassA(&wc);
      parent = CreateWindowExA(0, "ControlTestHost", "host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 480,
                               nullptr, nullptr, nullptr, &host);
      // Single-byte characters 6 x 12, double-byte characters 12 x 12.
      font = CreateFontA(-12, 6, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                         platform::gdi::kFixedTestFontFace);
    });
  }
  void TearDown() override {
    h.Run([&] {
      DestroyWindow(parent);
      DeleteObject(font);
    });
  }

  // A child control of the host with the test font.
  HWND Make(const char* cls, DWORD style, RECT r, int id, const char* text = "", DWORD exStyle = 0) {
    return h.Call([&] {
      HWND hwnd = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                  r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)),
                                  nullptr, nullptr);
      if (hwnd) SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
      return hwnd;
    });
  }

  std::string Text(HWND hwnd) {
    return h.Call([&] {
      char buffer[512] = {};
      GetWindowTextA(hwnd, buffer, sizeof buffer);
      return std::string(buffer);
    });
  }

  LRESULT Send(HWND hwnd, UINT m, WPARAM w = 0, LPARAM l = 0) {
    return h.Call([&] { return SendMessageA(hwnd, m, w, l); });
  }

  std::vector<Command> Commands() {
    return h.Call([&] { return host.commands; });
  }
  void ClearRecord() {
    h.Run([&] {
      host.commands.clear();
      host.notifications.clear();
      host.scrolls.clear();
      host.scrollFrom.clear();
    });
  }

  // Ctrl plus a key.
  void CtrlKey(int vk) {
    h.KeyDown(VK_CONTROL);
    h.Key(vk);
    h.KeyUp(VK_CONTROL);
  }
  void ShiftKey(int vk) {
    h.KeyDown(VK_SHIFT);
    h.Key(vk);
    h.KeyUp(VK_SHIFT);
  }

  platform::user::Harness h;
  Host host;
  HWND parent = nullptr;
  HFONT font = nullptr;
};

}  // namespace ctltest
