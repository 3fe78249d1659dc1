#pragma once
// A registered window class (RegisterClassA).
//
// Threads: guarded by the window manager's lock; a window keeps its class alive.

#include <string>
#include <vector>

#include "platform/user/UserTypes.h"

namespace platform::user {

struct WindowClass {
  std::string name;  // GBK, compared without regard to ASCII case
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::vector<unsigned char> extra;
};

}  // namespace platform::user
