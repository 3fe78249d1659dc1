#include "base/FTimer.h"

#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"

namespace {

// One less than an unlimited wait.
constexpr DWORD kCallbackWait = 0xFFFFFFFEu;

}  // namespace

CFTimer::CFTimer() : completion_(CreateEventA(nullptr, TRUE, TRUE, nullptr)) {}

CFTimer::~CFTimer() {
  Stop();
  if (InOwnCallback()) {
    // The callback that runs now is the caller: let its frame know the object is gone.
    if (destroyedFlag_) *destroyedFlag_ = true;
  } else {
    WaitForCallback();
  }
  if (completion_) CloseHandle(completion_);
}

bool CFTimer::Start(UINT period, UINT resolution, DWORD_PTR user, Callback callback, UINT flags) {
  // A second service timer would lose the first one, whose callbacks would outlive this
  // object; stop it first (outside the state lock: Stop may wait for a callback).
  Stop();
  std::lock_guard<std::mutex> guard(state_);
  callback_ = callback;
  user_ = user;
  period_ = period;
  resolution_ = resolution;
  TIMECAPS caps{};
  if (timeGetDevCaps(&caps, sizeof caps) == TIMERR_NOERROR) {
    periodMin_ = caps.wPeriodMin;
    periodMax_ = caps.wPeriodMax;
  }
  timerId_ = timeSetEvent(period, resolution, &CFTimer::TimerProc, reinterpret_cast<DWORD_PTR>(this), flags);
  return timerId_ != 0;
}

void CFTimer::Stop() {
  UINT id;
  {
    std::lock_guard<std::mutex> guard(state_);
    id = timerId_;
  }
  if (id == 0) return;
  // The first kill succeeds; the next one reports that the identifier is gone. Off the
  // service thread, the kill returns only once no callback of the timer runs any more.
  while (timeKillEvent(id) == TIMERR_NOERROR) {
  }
  if (!InOwnCallback()) WaitForCallback();
  std::lock_guard<std::mutex> guard(state_);
  if (timerId_ == id) {
    user_ = 0;
    timerId_ = 0;
  }
}

void CFTimer::TimerProc(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* self = reinterpret_cast<CFTimer*>(user);
  Callback callback;
  DWORD_PTR value;
  {
    std::lock_guard<std::mutex> guard(self->state_);
    callback = self->callback_;
    value = self->user_;
  }
  ResetEvent(self->completion_);
  bool destroyed = false;
  self->destroyedFlag_ = &destroyed;
  self->callbackThread_.store(GetCurrentThreadId(), std::memory_order_release);
  try {
    if (callback) callback(value);
  } catch (...) {
    // Dropped: the completion event must be set again whatever the callback did.
  }
  if (destroyed) return;  // the callback destroyed this timer
  self->destroyedFlag_ = nullptr;
  self->callbackThread_.store(0, std::memory_order_release);
  SetEvent(self->completion_);
}

bool CFTimer::InOwnCallback() const {
  return callbackThread_.load(std::memory_order_acquire) == GetCurrentThreadId();
}

void CFTimer::WaitForCallback() {
  if (completion_) WaitForSingleObject(completion_, kCallbackWait);
}
