// Messages: cross-thread sends into modal loops and waits, re-entrancy, posting to dead
// windows, timers under the test clock, WM_QUIT, destruction order, registered messages.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Time.h"
#include "platform/user/Harness.h"
#include "platform/user/User.h"

namespace {

using platform::user::Harness;

// A window class whose procedure forwards to a std::function kept in GWLP_USERDATA.
using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Checks how messages travel between threads, queues and windows: nested sends, posts, timers,
// quitting and destruction. MakeWindow hands the address of a Handler to CreateWindowExA; this
// procedure stores it when WM_NCCREATE arrives and calls it for that message and later ones.
// Messages that come before the pointer is stored go to DefWindowProcA. The window keeps only the
// address, so the Handler must outlive it. A window belongs to the thread that creates it, which
// is why tests create and destroy windows through h.Run, h.Call or their own worker thread.
LRESULT CALLBACK_Proc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  auto* h = reinterpret_cast<Handler*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (m == WM_NCCREATE) {
    h = static_cast<Handler*>(reinterpret_cast<CREATESTRUCTA*>(l)->lpCreateParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(h));
  }
  if (h && *h) return (*h)(hwnd, m, w, l);
  return DefWindowProcA(hwnd, m, w, l);
}

// A repeated RegisterClassA for the same name fails and its result is ignored, so the classStyle
// of the first call stays in force for that name. The rectangle holds edges, not sizes: the
// default 100,100,300,250 gives a window of 200 x 150. Without WS_CHILD in style, parent becomes
// the owner.
HWND MakeWindow(Handler* handler, DWORD style = WS_POPUP | WS_VISIBLE, RECT r = {100, 100, 300, 250},
                HWND parent = nullptr, UINT classStyle = 0, const char* cls = "TestWindow") {
  WNDCLASSA wc{};
  wc.style = classStyle;
  wc.lpfnWndProc = CALLBACK_Proc;
  wc.lpszClassName = cls;
  RegisterClassA(&wc);
  return CreateWindowExA(0, cls, "test", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                         nullptr, nullptr, handler);
}

constexpr UINT kPing = WM_USER + 1;
constexpr UINT kEnterModal = WM_USER + 2;
constexpr UINT kPlainWait = WM_USER + 3;

TEST(Messages, CrossThreadSendIsServedInModalLoopsAndMessageWaitsButNotInPlainWaits) {
  Harness h;
  std::atomic<bool> leaveModal{false};
  std::atomic<DWORD> servedOn{0};
  std::atomic<bool> inPlainWait{false};
  std::atomic<bool> servedDuringPlainWait{false};
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  Handler handler = [&](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    switch (m) {
      case kPing:
        servedOn = GetCurrentThreadId();
        if (inPlainWait) servedDuringPlainWait = true;
        return static_cast<LRESULT>(w) * 2;
      case kEnterModal: {
        // A modal loop of the kind dialogs and message boxes run.
        MSG msg;
        while (!leaveModal) {
          while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
          // Setting leaveModal posts no message, so the 20 ms timeout is what lets the loop notice
          // it.
          MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
        return 1;
      }
      case kPlainWait:
        inPlainWait = true;
        WaitForSingleObject(release, INFINITE);
        inPlainWait = false;
        return 1;
    }
    return DefWindowProcA(hwnd, m, w, l);
  };
  HWND hwnd = h.Call([&] { return MakeWindow(&handler); });
  ASSERT_TRUE(hwnd);

  // Posted, not sent: a send would block this thread until the modal loop ends, and this thread is
  // the one that ends it.
  PostMessageA(hwnd, kEnterModal, 0, 0);
  ASSERT_TRUE(h.WaitIdle());
  EXPECT_EQ(SendMessageA(hwnd, kPing, 21, 0), 42);
  EXPECT_EQ(servedOn.load(), h.UiThreadId());
  leaveModal = true;
  ASSERT_TRUE(h.WaitIdle());

  // In a plain wait the send stays pending until the wait ends.
  PostMessageA(hwnd, kPlainWait, 0, 0);
  while (!inPlainWait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The send blocks until the wait is over, so it needs its own thread; this one must stay free to
  // call SetEvent.
  std::thread sender([&] { EXPECT_EQ(SendMessageA(hwnd, kPing, 1, 0), 2); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(servedDuringPlainWait.load());
  SetEvent(release);
  sender.join();
  EXPECT_FALSE(servedDuringPlainWait.load());

  // MsgWaitForMultipleObjects with QS_SENDMESSAGE serves a send while the handle stays unset.
  HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> waiting{false};
  std::atomic<DWORD> result{0};
  // h.Run returns only when the UI thread's wait does, so it is called from a separate thread
  // while this one sends.
  std::thread waiter([&] {
    h.Run([&] {
      waiting = true;
      result = MsgWaitForMultipleObjects(1, &never, FALSE, 5000, QS_SENDMESSAGE);
    });
  });
  while (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(SendMessageA(hwnd, kPing, 5, 0), 10);
  waiter.join();
  // With one handle, WAIT_OBJECT_0 + 1 means that queue input ended the wait; the handle would
  // give WAIT_OBJECT_0 and the timeout WAIT_TIMEOUT.
  EXPECT_EQ(result.load(), WAIT_OBJECT_0 + 1);
  CloseHandle(never);
  CloseHandle(release);
  h.Run([&] { DestroyWindow(hwnd); });
}

TEST(Messages, SendsBetweenTwoThreadsNestWithoutDeadlock) {
  Harness h;
  // A window on a second thread; its handler sends back to the UI thread's window while
  // the UI thread is itself waiting for the first send.
  HWND uiWindow = nullptr;
  std::vector<std::string> trace;
  Handler uiHandler = [&](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == kPing) {
      trace.push_back("ui " + std::to_string(w));
      return static_cast<LRESULT>(w) + 100;
    }
    return DefWindowProcA(hwnd, m, w, l);
  };
  uiWindow = h.Call([&] { return MakeWindow(&uiHandler); });
  std::atomic<HWND> other{nullptr};
  std::atomic<bool> stop{false};
  Handler otherHandler = [&](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // Runs on the worker while the UI thread is blocked in its own send. A ping of 1 goes back as
    // 2, returns 2 + 100 = 102, and this adds 1000 to make 1102.
    if (m == kPing) return SendMessageA(uiWindow, kPing, w + 1, 0) + 1000;
    return DefWindowProcA(hwnd, m, w, l);
  };
  std::thread worker([&] {
    other = MakeWindow(&otherHandler, WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0, "OtherThreadWindow");
    MSG msg;
    while (!stop) {
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    // Only the thread that created a window can destroy it, so the worker does this before it
    // ends.
    DestroyWindow(other);
  });
  while (!other) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const LRESULT r = h.Call([&] { return SendMessageA(other, kPing, 1, 0); });
  EXPECT_EQ(r, 1102);
  EXPECT_EQ(trace, std::vector<std::string>{"ui 2"});
  stop = true;
  worker.join();
  // The window died with its work: a send to it now returns 0 at once.
  EXPECT_EQ(SendMessageA(other, kPing, 1, 0), 0);
  h.Run([&] { DestroyWindow(uiWindow); });
}

TEST(Messages, PostingToADestroyedWindowFailsAndPendingPostsAreDropped) {
  Harness h;
  std::vector<UINT> seen;
  Handler handler = [&](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m >= WM_USER) seen.push_back(m);
    return DefWindowProcA(hwnd, m, w, l);
  };
  // Everything runs in one h.Run so that the posts stay queued until the loop below; otherwise the
  // UI thread could dispatch them first.
  h.Run([&] {
    HWND a = MakeWindow(&handler);
    HWND b = MakeWindow(&handler);
    EXPECT_TRUE(PostMessageA(a, WM_USER + 10, 0, 0));
    EXPECT_TRUE(PostMessageA(b, WM_USER + 11, 0, 0));
    DestroyWindow(a);
    EXPECT_FALSE(PostMessageA(a, WM_USER + 12, 0, 0));
    EXPECT_EQ(SendMessageA(a, WM_USER + 13, 0, 0), 0);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    EXPECT_EQ(seen, std::vector<UINT>{WM_USER + 11});
    DestroyWindow(b);
  });
}

TEST(Messages, TimersFollowTheTestClockAndRestartWithTheSameId) {
  Harness h;
  h.SetClock(1'000'000'000);
  std::vector<UINT_PTR> ticks;
  Handler handler = [&](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_TIMER) ticks.push_back(w);
    return DefWindowProcA(hwnd, m, w, l);
  };
  HWND hwnd = h.Call([&] {
    HWND w = MakeWindow(&handler);
    SetTimer(w, 7, 100, nullptr);
    return w;
  });
  h.AdvanceClock(99);
  EXPECT_TRUE(ticks.empty());
  h.AdvanceClock(1);
  EXPECT_EQ(ticks, std::vector<UINT_PTR>{7});
  // A late timer delivers once, not once per missed period.
  h.AdvanceClock(350);
  // 350 ms covers three periods of 100 ms, yet the count rises by one.
  EXPECT_EQ(ticks.size(), 2u);

  // SetTimer with the same id restarts the period.
  h.Run([&] { SetTimer(hwnd, 7, 100, nullptr); });
  h.AdvanceClock(60);
  h.Run([&] { SetTimer(hwnd, 7, 100, nullptr); });
  h.AdvanceClock(60);
  // The restart came 60 ms in, so 60 ms later the new period is still 40 ms short. Without it 120
  // ms would have passed and the timer would have fired.
  EXPECT_EQ(ticks.size(), 2u);
  h.AdvanceClock(40);
  EXPECT_EQ(ticks.size(), 3u);

  h.Run([&] { EXPECT_TRUE(KillTimer(hwnd, 7)); });
  h.AdvanceClock(500);
  EXPECT_EQ(ticks.size(), 3u);
  EXPECT_EQ(GetTickCount(), static_cast<DWORD>(h.Clock() / 1'000'000));
  h.Run([&] { DestroyWindow(hwnd); });
}

TEST(Messages, QuitComesAfterPostedMessagesWithItsExitCode) {
  std::vector<UINT> order;
  // A thread of its own keeps the quit request out of the queue of the thread that runs the tests.
  std::thread t([&] {
    PostThreadMessageA(GetCurrentThreadId(), WM_USER + 5, 0, 0);
    // WM_QUIT does not queue in turn: it is held back until no posted messages remain, so WM_USER
    // + 6 still comes first.
    PostQuitMessage(7);
    PostThreadMessageA(GetCurrentThreadId(), WM_USER + 6, 0, 0);
    MSG msg;
    BOOL r;
    while ((r = GetMessageA(&msg, nullptr, 0, 0)) > 0) order.push_back(msg.message);
    // GetMessageA gives 0 for WM_QUIT and -1 for an error; the loop stops at both, so this tells
    // them apart.
    EXPECT_EQ(r, 0);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
  });
  t.join();
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 5, WM_USER + 6}));
}

TEST(Messages, DestroyWindowDestroysOwnedWindowsFirstThenParentsBeforeChildren) {
  Harness h;
  std::vector<std::string> events;
  Handler parentH, childH, ownedH;
  auto recorder = [&](const char* name) {
    return [&events, name](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_DESTROY) events.push_back(std::string(name) + " destroy");
      if (m == WM_NCDESTROY) events.push_back(std::string(name) + " ncdestroy");
      return DefWindowProcA(hwnd, m, w, l);
    };
  };
  parentH = recorder("parent");
  childH = recorder("child");
  ownedH = recorder("owned");
  h.Run([&] {
    HWND parent = MakeWindow(&parentH);
    HWND child = MakeWindow(&childH, WS_CHILD | WS_VISIBLE, RECT{0, 0, 20, 20}, parent);
    HWND owned = MakeWindow(&ownedH, WS_POPUP | WS_VISIBLE, RECT{0, 0, 20, 20}, parent);
    // A failed ASSERT in a lambda leaves only the lambda, so the check after h.Run is still made.
    ASSERT_TRUE(child && owned);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), parent);
    EXPECT_TRUE(DestroyWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(owned));
  });
  // The parent's WM_DESTROY comes before the child's, but its WM_NCDESTROY comes last, so the
  // child still exists while the parent handles WM_DESTROY. The owned window is completely gone
  // before that.
  EXPECT_EQ(events, (std::vector<std::string>{"owned destroy", "owned ncdestroy", "parent destroy", "child destroy",
                                              "child ncdestroy", "parent ncdestroy"}));
}

TEST(Messages, RegisteredMessagesAreStableAndCaseInsensitive) {
  const UINT a = RegisterWindowMessageA("Lobby-And-Game-Register-Name");
  // Registered messages take numbers from 0xC000 to 0xFFFF, which keeps them apart from private
  // ones counted up from WM_USER.
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessageA("lobby-and-game-register-name"), a);
  EXPECT_NE(RegisterWindowMessageA("Another-Name"), a);
  EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

}  // namespace
