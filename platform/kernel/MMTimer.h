#pragma once
// The periodic (multimedia) timer service. One service thread runs every timer's
// callbacks, so callbacks never overlap. timeKillEvent returns only when the timer's
// callback neither runs nor will run again; called from inside a callback (on the service
// thread) it does not wait. A one-shot timer is gone once its callback has returned. An
// exception escaping a callback is dropped. A periodic timer that falls behind (a long
// callback) resumes one period after it caught up instead of firing the missed periods.
// The service uses the real monotonic clock. Threads: any.

#include "platform/kernel/WinTypes.h"

using MMRESULT = UINT;
using LPTIMECALLBACK = void (*)(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1,
                                DWORD_PTR reserved2);

struct TIMECAPS {
  UINT wPeriodMin;
  UINT wPeriodMax;
};

inline constexpr MMRESULT TIMERR_NOERROR = 0;
inline constexpr MMRESULT TIMERR_NOCANDO = 97;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr UINT TIME_ONESHOT = 0x0000;
inline constexpr UINT TIME_PERIODIC = 0x0001;
inline constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);
// Starts a timer; returns its id (never 0, and not handed out again before the counter
// wraps), or 0 when the delay is outside the capabilities, the callback is null or the
// flags ask for another kind of callback than a function. The resolution is accepted and
// not used.
MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user,
                      UINT flags);
// TIMERR_NOERROR when the timer existed, MMSYSERR_INVALPARAM when it does not (any more).
MMRESULT timeKillEvent(UINT timerId);

namespace platform {

// Returns when no timer is due at the monotonic clock's current reading and no callback
// runs: every timer that had become due has fired (once; see the catch-up rule above)
// and its callback has returned. For tests that move a test clock. Not from inside a
// timer callback.
void WaitForDueTimers();

}  // namespace platform
