#pragma once
// CFTimer: a periodic timer on the multimedia timer service. The callback runs on the
// service's thread with the user value; callbacks of all timers are serialised there.
//
// Threads: Start, Stop and the destructor are called by the owner (one thread at a time),
// or from inside this timer's own callback. After Stop or the destructor returns, the
// callback neither runs nor will run again; from inside the callback they return without
// waiting (the running callback is the caller itself). The object may even be destroyed
// from inside its own callback.

#include <atomic>
#include <mutex>

#include "platform/kernel/MMTimer.h"
#include "platform/kernel/WinTypes.h"

class CFTimer {
 public:
  using Callback = void (*)(DWORD_PTR user);

  CFTimer();
  ~CFTimer();
  CFTimer(const CFTimer&) = delete;
  CFTimer& operator=(const CFTimer&) = delete;

  // Starts the timer (flags: TIME_PERIODIC or TIME_ONESHOT); false when the service
  // refuses it. A timer that is already running is stopped first, so that no service
  // timer is ever left without an owner.
  bool Start(UINT period, UINT resolution, DWORD_PTR user, Callback callback, UINT flags);
  // Stops a running timer; nothing when idle.
  void Stop();

  // The service's callback; user is the CFTimer.
  static void TimerProc(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1,
                        DWORD_PTR reserved2);

 private:
  bool InOwnCallback() const;
  void WaitForCallback();

  // Guards the four values and the identifier between the owner and the callback, so
  // that a callback that fires at once finds the identifier stored by Start. Never held
  // while waiting for a callback.
  std::mutex state_;
  Callback callback_ = nullptr;
  DWORD_PTR user_ = 0;
  UINT period_ = 0;
  UINT resolution_ = 0;
  UINT timerId_ = 0;  // 0 = not running
  UINT periodMin_ = 0;
  UINT periodMax_ = 0;
  // Manual reset, signalled while no callback runs.
  HANDLE completion_ = nullptr;

  // The thread running this timer's callback (0 when none), so that Stop and the
  // destructor know they are called from inside it.
  std::atomic<DWORD> callbackThread_{0};
  // Set by a destructor that runs inside the callback; the callback's frame owns the flag
  // and stops touching the object once it is set.
  bool* destroyedFlag_ = nullptr;
};
