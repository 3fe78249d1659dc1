#pragma once
// The fixture of the framework tests: a harness whose UI thread can also be handed work
// that runs later from its message loop (Post), so a test can start a modal loop there
// and go on driving it with input from the test's thread.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "platform/app/Afx.h"
#include "platform/user/Harness.h"

namespace apptest {

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Run([&] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = PosterProc;
      wc.lpszClassName = "AppTestPoster";
      RegisterClassA(&wc);
      poster_ = CreateWindowExA(0, "AppTestPoster", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, this);
      SetWindowLongPtrA(poster_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    });
  }
  void TearDown() override {
    h.Run([&] { DestroyWindow(poster_); });
  }

  // Runs fn on the UI thread from its message loop (or a nested one), after returning.
  void Post(std::function<void()> fn) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      work_.push_back(std::move(fn));
    }
    PostMessageA(poster_, kRun, 0, 0);
    h.WaitIdle();
  }

  // The visible top-level window of a class and caption (null when there is none).
  HWND FindTop(const char* className, const char* caption) {
    return h.Call([&] { return FindWindowA(className, caption); });
  }

  platform::user::Harness h;

 private:
  static constexpr UINT kRun = WM_USER + 0x2F0;
  static LRESULT PosterProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == kRun) {
      auto* self = reinterpret_cast<AppTest*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
      std::function<void()> fn;
      {
        std::lock_guard<std::mutex> guard(self->lock_);
        if (self->work_.empty()) return 0;
        fn = std::move(self->work_.front());
        self->work_.pop_front();
      }
      fn();
      return 0;
    }
    return DefWindowProcA(hwnd, m, w, l);
  }

  HWND poster_ = nullptr;
  std::mutex lock_;
  std::deque<std::function<void()>> work_;
};

// A template in pixels-friendly units: a popup dialog with a caption and the given items.
inline platform::app::DialogTemplate SimpleTemplate(std::vector<platform::app::DialogItem> items = {},
                                                    DWORD extraStyle = 0) {
  platform::app::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | extraStyle;
  t.cx = 200;
  t.cy = 100;
  t.caption = "测试对话框";
  t.fontFace = "宋体";
  t.pointSize = 9;
  t.items = std::move(items);
  return t;
}

}  // namespace apptest
