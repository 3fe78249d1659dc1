// The stand-in of the web window program "WebWin.exe" that the lobby starts for a web
// game: a window with a web view that shows the address it was given.
//
//   WebWin.exe <address>,<number>
//
// The address is everything before the last ","; the number is only shown in the title.
// Closing the window ends the program.

#include <string>

#include "platform/app/Afx.h"
#include "platform/app/CHtmlView.h"
#include "platform/kernel/Charset.h"

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 640;

LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
    DestroyWindow(hwnd);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  std::string argument = argc >= 2 ? platform::Utf8ToGbk(argv[1]) : "";
  std::string address = argument, number = "0";
  if (const std::size_t comma = argument.rfind(','); comma != std::string::npos) {
    address = argument.substr(0, comma);
    number = argument.substr(comma + 1);
  }
  WNDCLASSA wc{};
  wc.lpfnWndProc = FrameProc;
  wc.lpszClassName = "WebWinFrame";
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  RegisterClassA(&wc);
  const std::string title = "网页游戏 " + number + " - " + address;
  HWND frame = CreateWindowExA(0, "WebWinFrame", title.c_str(), WS_POPUP, 40, 40, kWidth, kHeight, nullptr, nullptr,
                               nullptr, nullptr);
  if (!frame) return 1;
  CHtmlView view;
  const RECT inside{0, 0, kWidth, kHeight};
  if (!view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, inside, CWnd::FromHandle(frame), 1)) return 1;
  view.Navigate(address.c_str());
  ShowWindow(frame, SW_SHOW);
  UpdateWindow(frame);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
