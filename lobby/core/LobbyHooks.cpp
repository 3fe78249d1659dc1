/*
 * Holds the main-window pointer and carries work over to that window's thread. Registering a
 * window also creates a relay window on the calling thread. RunOnMainWindowThread sends the relay
 * the address of the function, and RelayProc runs it there.
 */
#include "lobby/core/LobbyHooks.h"

#include <atomic>

#include "platform/kernel/Thread.h"
#include "platform/user/User.h"

namespace lobby {

namespace {

constexpr char kRelayClass[] = "LobbyMainWindowRelay";
constexpr UINT kRunMessage = WM_USER + 1;

ILobbyMainWindow* g_mainWindow = nullptr;
// A message-only window of the main window's thread: other threads send it the work
// that must run there.
std::atomic<HWND> g_relay{nullptr};

LRESULT CALLBACK RelayProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunMessage) {
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    // Nonzero reports that the function ran; a failed send gives 0, which the caller sees as
    // false.
    return 1;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND CreateRelay() {
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &RelayProc;
    wc.lpszClassName = kRelayClass;
    return RegisterClassA(&wc) != 0;
  }();
  if (!registered) return nullptr;
  return CreateWindowExA(0, kRelayClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

}  // namespace

void RegisterMainWindow(ILobbyMainWindow* window) {
  g_mainWindow = window;
  // Emptied before the window goes, so later callers find null. DestroyWindow works only on the
  // thread that created the relay.
  if (HWND old = g_relay.exchange(nullptr)) DestroyWindow(old);
  if (window) g_relay.store(CreateRelay());
}

ILobbyMainWindow* MainWindow() { return g_mainWindow; }

bool RunOnMainWindowThread(const std::function<void()>& fn) {
  const HWND relay = g_relay.load();
  if (!relay || !fn) return false;
  if (GetWindowThreadProcessId(relay, nullptr) == GetCurrentThreadId()) {
    fn();
    return true;
  }
  return SendMessageA(relay, kRunMessage, 0, reinterpret_cast<LPARAM>(&fn)) != 0;
}

}  // namespace lobby
