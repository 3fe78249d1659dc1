/*
 * Drives a headless window system from a test by running a real message loop on a second thread.
 * The constructor resets the window manager, installs the recording launcher and message box
 * handler, then starts the thread and waits for its message-only runner window. Code reaches that
 * thread as a sent message carrying a function pointer, while input goes through InjectInput and
 * is followed by a wait for idleness. Window lookups and pixel reads happen on the caller's thread
 * under the window manager's lock. The destructor stops the thread before it removes the hooks,
 * because they refer to this object.
 */
#include "platform/user/Harness.h"

#include <chrono>
#include <condition_variable>

#include "platform/kernel/Dbcs.h"
#include "platform/kernel/Crt.h"
#include "platform/kernel/MessageBox.h"
#include "platform/user/DisplayBackend.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Time.h"
#include "platform/user/Internal.h"
#include "platform/user/ShellLauncher.h"

namespace platform::user {

namespace {

constexpr UINT kRunMessage = WM_USER + 0x3F0;
constexpr char kRunnerClass[] = "HallHarnessRunner";

// lParam is the address of the sender's std::function. It stays valid because Run sends the
// message and blocks until this procedure returns.
LRESULT RunnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunMessage) {
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Surface pixels hold red in bits 16 to 23, COLORREF holds it in the low byte: 0x00112233 becomes
// 0x00332211.
COLORREF FromPixel(std::uint32_t p) {
  return RGB(static_cast<BYTE>((p >> 16) & 0xFF), static_cast<BYTE>((p >> 8) & 0xFF), static_cast<BYTE>(p & 0xFF));
}

}  // namespace

// Starts nothing: it notes each request and answers with result. The lock is needed because
// requests and the test's reads can come from different threads.
class Harness::Recorder final : public platform::ShellLauncher {
 public:
  bool StartProcess(const std::string& application, const std::string& commandLine,
                    const std::string& folder) override {
    std::lock_guard<std::mutex> guard(lock);
    processes.push_back(StartedProcess{application, commandLine, folder});
    return result;
  }
  bool OpenAddress(const std::string& address) override {
    std::lock_guard<std::mutex> guard(lock);
    addresses.push_back(address);
    return result;
  }

  mutable std::mutex lock;
  std::vector<StartedProcess> processes;
  std::vector<std::string> addresses;
  bool result = true;
};

Harness::Harness(Options options) {
  // The reset has to precede the UI thread, or it would drop the runner window as well.
  WM().ResetForTests(options.screenWidth, options.screenHeight);
  recorder_ = std::make_shared<Recorder>();
  platform::SetShellLauncher(recorder_);
  // Runs on whichever thread shows the box, hence lock_. The box is recorded before its answer is
  // picked, and null strings are stored as empty ones.
  platform::SetMessageBoxHandler([this](HWND owner, const char* text, const char* caption, UINT type) {
    std::lock_guard<std::mutex> guard(lock_);
    boxes_.push_back(Box{owner, text ? text : "", caption ? caption : "", type});
    if (answers_.empty()) return platform::DefaultMessageBoxAnswer(type);
    const int answer = answers_.front();
    answers_.erase(answers_.begin());
    return answer;
  });
  std::mutex startLock;
  std::condition_variable started;
  bool ready = false;
  ui_ = std::thread([&] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = RunnerProc;
    wc.lpszClassName = kRunnerClass;
    RegisterClassA(&wc);
    // A message-only window receives sent messages but is no part of the visible screen.
    HWND runner = CreateWindowExA(0, kRunnerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    {
      std::lock_guard<std::mutex> guard(startLock);
      runner_ = runner;
      uiThreadId_ = GetCurrentThreadId();
      ready = true;
      started.notify_all();  // under the lock: the constructor destroys the condition after it
    }
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  });
  std::unique_lock<std::mutex> guard(startLock);
  // The predicate covers a thread that became ready before this wait began, as well as spurious
  // wakeups.
  started.wait(guard, [&] { return ready; });
}

Harness::~Harness() {
  // PostQuitMessage ends the loop of the thread that calls it, so it must run on the UI thread.
  // The hooks are removed only after the join, since code on that thread may use them until then.
  Run([] { PostQuitMessage(0); });
  ui_.join();
  platform::SetMessageBoxHandler(nullptr);
  platform::SetShellLauncher(nullptr);
  if (clockInstalled_) platform::SetMonotonicClockOverride(nullptr);
}

// Already on the UI thread, fn is called directly. From elsewhere the send blocks, which lets fn
// be passed by address without a copy.
void Harness::Run(const std::function<void()>& fn) {
  if (GetCurrentThreadId() == uiThreadId_) {
    fn();
    return;
  }
  SendMessageA(runner_, kRunMessage, 0, reinterpret_cast<LPARAM>(&fn));
}

bool Harness::WaitIdle(int timeoutMs) {
  // Measured with steady_clock, so a clock frozen by SetClock cannot stop the timeout from
  // expiring.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  QueueRef queue = WM().QueueOf(uiThreadId_);
  if (!queue) return false;
  int quiet = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    // Idle twice in a row: a message handled in between would have cleared it.
    quiet = queue->IsIdle() ? quiet + 1 : 0;
    if (quiet >= 2) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return false;
}

namespace {

// Tests w before its children and goes depth first, so an ancestor wins over its descendants. The
// caller holds the window manager's lock.
Window* FindIn(Window* w, const std::function<bool(Window*)>& match) {
  if (match(w)) return w;
  for (Window* c : w->children)
    if (Window* found = FindIn(c, match)) return found;
  return nullptr;
}

// The first pass looks at top-level windows alone. A matching top-level window is therefore found
// even if a window above it has a matching child.
HWND FindAny(const std::function<bool(Window*)>& match) {
  auto guard = WM().Lock();
  for (Window* top : WM().TopLevels())
    if (match(top)) return top->handle;
  for (Window* top : WM().TopLevels())
    if (Window* found = FindIn(top, match)) return found->handle;
  return nullptr;
}

}  // namespace

HWND Harness::FindByClass(const char* className) const {
  return FindAny([&](Window* w) { return lstrcmpiA(w->cls->name.c_str(), className) == 0; });
}

HWND Harness::FindByText(const char* text) const {
  return FindAny([&](Window* w) { return w->text == text; });
}

HWND Harness::FindById(HWND parent, int id) const {
  auto guard = WM().Lock();
  Window* p = WM().Find(parent);
  if (!p) return nullptr;
  // The search starts at the children, so parent itself is never returned.
  for (Window* c : p->children)
    if (Window* found = FindIn(c, [&](Window* w) { return w->parent && static_cast<int>(w->id) == id; }))
      return found->handle;
  return nullptr;
}

void Harness::Inject(const InputEvent& e) {
  InjectInput(e);
  WaitIdle();
}

void Harness::MoveTo(POINT screen) {
  InputEvent e;
  e.kind = InputEvent::Kind::MouseMove;
  e.pt = screen;
  Inject(e);
}

void Harness::MoveTo(HWND hwnd, POINT client) {
  ClientToScreen(hwnd, &client);
  MoveTo(client);
}

void Harness::Press(int button) {
  InputEvent e;
  e.kind = InputEvent::Kind::MouseButton;
  // Buttons act at the present cursor position, so a test moves the pointer first, as ClickAt
  // does.
  GetCursorPos(&e.pt);
  e.button = button;
  e.down = true;
  Inject(e);
}

void Harness::Release(int button) {
  InputEvent e;
  e.kind = InputEvent::Kind::MouseButton;
  GetCursorPos(&e.pt);
  e.button = button;
  e.down = false;
  Inject(e);
}

void Harness::ClickAt(POINT screen, int button) {
  MoveTo(screen);
  Press(button);
  Release(button);
}

void Harness::Click(HWND hwnd, POINT client, int button) {
  ClientToScreen(hwnd, &client);
  ClickAt(client, button);
}

void Harness::DoubleClick(HWND hwnd, POINT client) {
  // Both presses hit the same point. The second becomes a double-click message if the window's
  // class has CS_DBLCLKS and it arrives within the double-click time.
  Click(hwnd, client);
  Click(hwnd, client);
}

void Harness::Wheel(int notches) {
  InputEvent e;
  e.kind = InputEvent::Kind::MouseWheel;
  GetCursorPos(&e.pt);
  // One notch is WHEEL_DELTA (120), so 2 gives 240 and -1 gives -120.
  e.wheel = notches * WHEEL_DELTA;
  Inject(e);
}

void Harness::KeyDown(int vk) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.vk = vk;
  e.down = true;
  Inject(e);
}

void Harness::KeyUp(int vk) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.vk = vk;
  e.down = false;
  Inject(e);
}

void Harness::Key(int vk) {
  KeyDown(vk);
  KeyUp(vk);
}

void Harness::Type(const std::string& gbk) {
  for (size_t i = 0; i < gbk.size(); ++i) {
    InputEvent e;
    e.kind = InputEvent::Kind::Char;
    const auto lead = static_cast<unsigned char>(gbk[i]);
    // A lead byte and its successor form one character: bytes 0xB0 0xA1 become 0xB0A1. A lead byte
    // at the very end has no partner and is sent as a single byte.
    if (IsDBCSLeadByte(lead) && i + 1 < gbk.size()) {
      e.chr = static_cast<WORD>((lead << 8) | static_cast<unsigned char>(gbk[++i]));
    } else {
      e.chr = lead;
    }
    InjectInput(e);
  }
  // One wait serves the whole string, since the events keep their order in the queue.
  WaitIdle();
}

COLORREF Harness::ScreenPixel(int x, int y) {
  const SIZE s = WM().Backend().ScreenSize();
  gdi::Surface screen(s.cx, s.cy);
  ComposeScreen(screen);
  return FromPixel(screen.PixelAt(x, y));
}

COLORREF Harness::WindowPixel(HWND hwnd, int x, int y) {
  gdi::SurfacePtr surface;
  POINT at;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return CLR_INVALID;
    Window* top = WindowManager::TopLevelOf(w);
    surface = top->surface;
    const POINT off = WindowManager::OffsetInTopLevel(w);
    // The surface belongs to the top-level window, so the client point is shifted by the window's
    // offset and its client origin. With offset (10,20), client origin (2,2) and point (5,5),
    // pixel (17,27) is read.
    at = POINT{off.x + w->client.left + x, off.y + w->client.top + y};
  }
  if (!surface) return CLR_INVALID;
  return FromPixel(surface->PixelAt(at.x, at.y));
}

bool Harness::SaveScreenshot(const std::string& nativePath) {
  const SIZE s = WM().Backend().ScreenSize();
  gdi::Surface screen(s.cx, s.cy);
  ComposeScreen(screen);
  return gdi::SaveSurfacePng(screen, nativePath.c_str(), false);
}

std::vector<RECT> Harness::WindowRegion(HWND hwnd) {
  auto guard = WM().Lock();
  Window* w = WM().Find(hwnd);
  if (!w || !w->windowRegion) return {};
  return w->windowRegion->Rects();
}

void Harness::AnswerBox(int button) {
  std::lock_guard<std::mutex> guard(lock_);
  answers_.push_back(button);
}

std::vector<Harness::Box> Harness::Boxes() const {
  std::lock_guard<std::mutex> guard(lock_);
  return boxes_;
}

void Harness::InstallClock() {
  if (clockInstalled_) return;
  // The clock takes the real reading before the override is installed, so time stops where it was
  // instead of jumping to 0.
  clock_ = platform::MonotonicNanoseconds();
  platform::SetMonotonicClockOverride([this] { return clock_.load(); });
  clockInstalled_ = true;
}

void Harness::SetClock(std::int64_t nanoseconds) {
  InstallClock();
  clock_ = nanoseconds;
  // Changing clock_ signals nobody, so the queues are woken to look at their timers again.
  WM().WakeAll(QS_TIMER);
  WaitIdle();
}

void Harness::AdvanceClock(int milliseconds) {
  InstallClock();
  // Widened before multiplying: 3000 ms is 3,000,000,000 ns, too much for a 32-bit int.
  clock_ += static_cast<std::int64_t>(milliseconds) * 1'000'000;
  WM().WakeAll(QS_TIMER);
  WaitIdle();
}

std::vector<Harness::StartedProcess> Harness::StartedProcesses() const {
  std::lock_guard<std::mutex> guard(recorder_->lock);
  return recorder_->processes;
}

std::vector<std::string> Harness::OpenedAddresses() const {
  std::lock_guard<std::mutex> guard(recorder_->lock);
  return recorder_->addresses;
}

void Harness::SetLaunchResult(bool started) {
  std::lock_guard<std::mutex> guard(recorder_->lock);
  recorder_->result = started;
}

}  // namespace platform::user
