// Sent, posted and thread messages, message retrieval and dispatch, message waits, timers.

#include <algorithm>
#include <chrono>

#include "platform/kernel/Thread.h"
#include "platform/kernel/Time.h"
#include "platform/user/AtomTable.h"
#include "platform/user/DisplayBackend.h"
#include "platform/user/Internal.h"
#include "platform/user/PeerChannel.h"

using namespace platform::user;

namespace {

constexpr std::int64_t kMinTimerNs = 10'000'000;  // USER_TIMER_MINIMUM

// A pair of zeros means no filter. Any other pair is an inclusive range, so min 5 with max 0 lets
// nothing through.
bool InRange(UINT message, UINT min, UINT max) {
  if (min == 0 && max == 0) return true;
  return message >= min && message <= max;
}

// Lock held. True when a message for msgHwnd passes the window filter.
bool PassesWindowFilter(HWND msgHwnd, HWND filter) {
  // A null filter accepts everything. The handle value -1 accepts only messages without a window,
  // those posted to the thread itself. A window handle accepts that window and the windows below
  // it.
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) return msgHwnd == nullptr;
  if (msgHwnd == filter) return true;
  Window* f = WM().Find(filter);
  Window* w = WM().Find(msgHwnd);
  return f && w && WindowManager::IsDescendant(f, w);
}

// The backend's own events (SDL) are taken on the UI thread between messages.
void MaybePump() {
  // Runs on each message retrieval, so the checks come first: a negative interval means the
  // backend needs no pumping, and threads other than its UI thread must leave it alone. The time
  // of the last pump is kept per thread and set before Pump, so a nested retrieval does not pump
  // again at once.
  DisplayBackend& backend = WM().Backend();
  if (backend.PumpIntervalMs() < 0 || backend.UiThread() != GetCurrentThreadId()) return;
  thread_local std::chrono::steady_clock::time_point last{};
  const auto now = std::chrono::steady_clock::now();
  if (now - last < std::chrono::milliseconds(backend.PumpIntervalMs())) return;
  last = now;
  backend.Pump();
}

// How long a thread that expects a bit soon watches for it before it sleeps. A reply to a
// sent message, or the next message of a run, takes a few microseconds to come; a wake-up
// through the scheduler costs tens of them on each side.
constexpr auto kWatchTime = std::chrono::microseconds(30);

// Tells the processor that this is a spin loop. On other architectures it does nothing and the
// loop still works.
void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// True when one of the bits came within the watch time.
bool WatchForBits(MessageQueue* q, DWORD mask) {
  // Reads the clock once per 64 probes, as the bits are what changes quickly. The bits are left
  // set, so the caller still has to look for what they announce.
  const auto until = std::chrono::steady_clock::now() + kWatchTime;
  do {
    for (int i = 0; i < 64; ++i) {
      if (q->HasBits(mask)) return true;
      CpuRelax();
    }
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

// Hands out the oldest posted message that passes both filters. With remove false the match stays
// queued, but messages for vanished windows met on the way are erased even then. Thread messages
// have a null hwnd and skip that check.
bool FetchPosted(MessageQueue* q, MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
  auto guard = WM().Lock();
  for (auto it = q->posted.begin(); it != q->posted.end();) {
    // Messages for windows destroyed after posting are dropped.
    if (it->hwnd && !WM().Find(it->hwnd)) {
      it = q->posted.erase(it);
      continue;
    }
    if (InRange(it->message, min, max) && PassesWindowFilter(it->hwnd, filter)) {
      *msg = *it;
      if (remove) q->posted.erase(it);
      return true;
    }
    ++it;
  }
  return false;
}

// Quit is a flag on the queue and not a queued message, so WM_QUIT is built here on demand. No
// filter is applied: a caller asking for one window or a narrow range still gets it.
bool FetchQuit(MessageQueue* q, MSG* msg, bool remove) {
  auto guard = WM().Lock();
  if (!q->quit) return false;
  *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q->quitCode), 0, GetTickCount(), WM().cursorPos};
  if (remove) q->quit = false;
  return true;
}

// Call with the lock held. Searches depth first, a parent before its children. A hidden window or
// a minimized top-level one ends the search of its whole subtree, while a window of another queue
// is only passed over, since its children may belong to this one.
Window* FindPaintCandidate(Window* w, MessageQueue* q, HWND filter) {
  if (!w->Visible()) return nullptr;
  if (!w->parent && (w->style & WS_MINIMIZE)) return nullptr;
  if (w->queue == q && (w->ncPaintPending || !w->update.IsEmpty() || w->internalPaint) &&
      !w->layered.updateMode && PassesWindowFilter(w->handle, filter))
    return w;
  for (Window* c : w->children)
    if (Window* found = FindPaintCandidate(c, q, filter)) return found;
  return nullptr;
}

// WM_PAINT is made up from window state and never queued. Nothing here clears the update region or
// internalPaint, so the same window is reported again until its painting does. A pending frame is
// different: its WM_NCPAINT is sent from here, even for a caller that only peeks.
bool FetchPaint(MessageQueue* q, MSG* msg, HWND filter, UINT min, UINT max) {
  if (!InRange(WM_PAINT, min, max)) return false;
  // The bound keeps a handler that marks its frame again on each WM_NCPAINT from holding the
  // thread here. After 64 rounds the caller goes on without a paint message.
  for (int guardCount = 0; guardCount < 64; ++guardCount) {
    HWND hwnd = nullptr;
    bool nc = false;
    POINT cursor;
    {
      auto guard = WM().Lock();
      cursor = WM().cursorPos;
      for (Window* top : WM().TopLevels()) {
        if (Window* w = FindPaintCandidate(top, q, filter)) {
          hwnd = w->handle;
          nc = w->ncPaintPending;
          // Cleared before the message is sent, or the next round would find the same frame again.
          // A window with both a frame and a client area to paint takes two rounds: WM_NCPAINT is
          // sent in the first, WM_PAINT returned in the second.
          if (nc) w->ncPaintPending = false;
          break;
        }
      }
      if (!hwnd) {
        return false;
      }
    }
    if (nc) {
      // Sent after the block above has released the lock, because the window procedure runs here
      // and may call back into functions that take it.
      SendMessageA(hwnd, WM_NCPAINT, 1, 0);
      continue;
    }
    *msg = MSG{hwnd, WM_PAINT, 0, 0, GetTickCount(), cursor};
    return true;
  }
  return false;
}

// Picks the timer that has been due longest, the earlier one in the list on a tie. WM_TIMER exists
// only from this moment, so a slow thread does not collect a backlog of them.
bool FetchTimer(MessageQueue* q, MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
  if (!InRange(WM_TIMER, min, max)) return false;
  const std::int64_t now = platform::MonotonicNanoseconds();
  auto guard = WM().Lock();
  Timer* best = nullptr;
  for (Timer& t : q->timers)
    if (t.dueNs <= now && PassesWindowFilter(t.hwnd, filter) && (!best || t.dueNs < best->dueNs)) best = &t;
  if (!best) return false;
  *msg = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), GetTickCount(), WM().cursorPos};
  // The next tick counts from now and not from the missed due time. A 10 ms timer due at 100 ms
  // but fetched at 135 ms is next due at 145 ms, and the ticks between are dropped.
  if (remove) best->dueNs = now + best->periodNs;
  return true;
}

// The order of the calls is the priority: posted messages, quit, input, paint, timers. Quit
// therefore waits until no matching posted message is left, and paint and timers wait while
// anything before them has a match.
bool Fetch(MessageQueue* q, MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
  if (FetchPosted(q, msg, filter, min, max, remove)) return true;
  if (FetchQuit(q, msg, remove)) return true;
  if (TakeInputMessage(q, msg, filter, min, max, remove)) return true;
  if (FetchPaint(q, msg, filter, min, max)) return true;
  return FetchTimer(q, msg, filter, min, max, remove);
}

// Milliseconds until the next timer is due (INFINITE without timers).
DWORD NextTimerTimeout(MessageQueue* q) {
  auto guard = WM().Lock();
  if (q->timers.empty()) return INFINITE;
  std::int64_t due = q->timers.front().dueNs;
  for (const Timer& t : q->timers) due = std::min(due, t.dueNs);
  const std::int64_t wait = due - platform::MonotonicNanoseconds();
  if (wait <= 0) return 0;
  // Rounds up to whole milliseconds: 1,500,000 ns gives 2. Rounding down would turn the last
  // fraction into 0 and make the caller spin until the timer is due. The cap keeps a distant timer
  // from reading as INFINITE.
  return static_cast<DWORD>(std::min<std::int64_t>((wait + 999'999) / 1'000'000, 0x7FFFFFFF));
}

// Common path of the sending functions. It returns false when the window does not exist, its queue
// is gone or the time ran out, and *result is then 0. A window of the calling thread has its
// procedure called directly, where the timeout has no effect. Otherwise the message goes into the
// other thread's queue and this thread waits for the reply.
bool SendInternal(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs, LRESULT* result) {
  *result = 0;
  if (hwnd == HWND_BROADCAST) {
    // The handles are copied first so that the lock is free while the handlers run. A window
    // destroyed meanwhile is simply not found. Each window gets the full timeout of its own, and
    // single failures and results are dropped.
    std::vector<HWND> tops;
    {
      auto guard = WM().Lock();
      for (Window* w : WM().TopLevels()) tops.push_back(w->handle);
    }
    for (HWND t : tops) {
      LRESULT ignored;
      SendInternal(t, message, wParam, lParam, timeoutMs, &ignored);
    }
    return true;
  }
  MessageQueue* me = WM().CurrentQueue();
  std::shared_ptr<SentMessage> sent;
  QueueRef target;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w) return false;
    if (w->queue == me) {
      // The procedure is read before unlocking, since the Window may be destroyed once the lock is
      // released.
      WNDPROC proc = w->proc;
      guard.unlock();
      *result = proc ? proc(hwnd, message, wParam, lParam) : DefWindowProcA(hwnd, message, wParam, lParam);
      return true;
    }
    if (!w->queue || !w->queue->alive) return false;
    target = QueueRef(w->queue);
    // Sender and receiver share the record. If the sender gives up on a timeout, a handler still
    // running has a valid place to write its result.
    sent = std::make_shared<SentMessage>();
    sent->hwnd = hwnd;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->sender = QueueRef(me);
    target->sent.push_back(sent);
  }
  target->Wake(QS_SENDMESSAGE);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    // The bits are cleared before done is read. A reply that arrives after the check sets its bit
    // again and ends the wait at once; clearing afterwards could wipe it out and leave this thread
    // asleep.
    me->ClearBits(QS_SENDMESSAGE | kWakeReply);
    {
      auto guard = WM().Lock();
      if (sent->done) {
        *result = sent->result;
        return true;
      }
    }
    // While waiting, this thread handles what others send to it, so two threads that
    // send to each other never deadlock.
    if (ServeSentMessages(me)) continue;
    DWORD wait = INFINITE;
    if (timeoutMs != INFINITE) {
      // Measured from the start of the send, so time spent serving other senders counts too. With
      // a timeout of 200 and 150 ms gone, the next wait is at most 50 ms.
      const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
      if (spent >= timeoutMs) {
        // Checked once more under the lock, because the reply may have come since the last look. A
        // message still queued is withdrawn, so the receiver will not run it after the sender has
        // reported failure.
        auto guard = WM().Lock();
        if (sent->done) {
          *result = sent->result;
          return true;
        }
        std::erase(target->sent, sent);  // abandoned; a handler already running finishes alone
        return false;
      }
      wait = static_cast<DWORD>(timeoutMs - spent);
    }
    WaitForQueue(me, 0, nullptr, wait, QS_SENDMESSAGE | kWakeReply, true);
  }
}

// Source of ids for timers without a window. All threads share it, and SetTimer advances it under
// the lock.
UINT_PTR g_nextThreadTimer = 0x7000;

}  // namespace

namespace platform::user {

// Runs the messages other threads have sent to this queue, oldest first, until none is left, and
// returns whether there were any. It must run on the queue's own thread, as the window procedures
// are called from here.
bool ServeSentMessages(MessageQueue* queue) {
  bool any = false;
  for (;;) {
    std::shared_ptr<SentMessage> sent;
    WNDPROC proc = nullptr;
    bool alive = false;
    {
      auto guard = WM().Lock();
      if (queue->sent.empty()) break;
      sent = queue->sent.front();
      // Taken off before the handler runs, so a handler that retrieves messages or sends one
      // itself, and so comes back here, does not meet the same message again.
      queue->sent.pop_front();
      if (Window* w = WM().Find(sent->hwnd)) {
        proc = w->proc;
        alive = true;
      }
    }
    LRESULT result = 0;
    if (alive) {
      // Lets InSendMessage answer TRUE inside the handler. It is a count because a handler can
      // serve further sent messages before it returns.
      ++queue->sendDepth;
      result = proc ? proc(sent->hwnd, sent->message, sent->wParam, sent->lParam)
                    : DefWindowProcA(sent->hwnd, sent->message, sent->wParam, sent->lParam);
      --queue->sendDepth;
    }
    // The sender is answered even when the window is gone, with result 0, or it would wait on. The
    // result is stored and done set under the lock before the wake, so a woken sender finds both.
    QueueRef sender;
    {
      auto guard = WM().Lock();
      sent->result = result;
      sent->done = true;
      sender = sent->sender;
    }
    if (sender) sender->Wake(kWakeReply);
    any = true;
  }
  return any;
}

// Sleeps until a handle is signalled, a queue bit of the mask is set or the time is up. The
// queue's handle follows the caller's, so WAIT_OBJECT_0 + count means the queue: with two handles,
// results 0 and 1 are theirs and 2 is the queue.
DWORD WaitForQueue(MessageQueue* queue, DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD mask,
                   bool soon) {
  HANDLE all[MAXIMUM_WAIT_OBJECTS];
  if (count >= MAXIMUM_WAIT_OBJECTS) return WAIT_FAILED;
  // This shortcut reports the queue without looking at the handles. The callers that pass soon
  // wait on no handles.
  if (soon && milliseconds != 0 && WatchForBits(queue, mask)) return WAIT_OBJECT_0 + count;
  for (DWORD i = 0; i < count; ++i) all[i] = handles[i];
  all[count] = queue->Handle();
  DisplayBackend& backend = WM().Backend();
  const bool pumps = backend.PumpIntervalMs() >= 0 && backend.UiThread() == GetCurrentThreadId();
  // The mask is in force only during the wait. Both branches below meet again at the end, where it
  // is withdrawn.
  queue->SetWaitMask(mask, true);
  DWORD result;
  if (!pumps) {
    result = WaitForMultipleObjects(count + 1, all, FALSE, milliseconds);
  } else {
    // The display's events come without a kernel handle of ours: wait on the backend's
    // wake event when it has one, else in slices, and take them between.
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
      // Pumped before each sleep, since events the backend already holds would not end the wait by
      // themselves.
      backend.Pump();
      HANDLE wake = count + 1 < MAXIMUM_WAIT_OBJECTS ? backend.WakeEvent() : nullptr;
      // With a wake event the slice is only a safety net for a notice that never came.
      constexpr DWORD kWokenSlice = 250;
      DWORD slice = wake ? kWokenSlice : static_cast<DWORD>(backend.PumpIntervalMs());
      if (milliseconds != INFINITE) {
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        if (spent >= milliseconds) {
          result = WAIT_TIMEOUT;
          break;
        }
        // The last slice is cut to the time left: with 100 ms asked for and 90 gone, it is at most
        // 10, so the wait does not run over by a whole slice.
        slice = std::min<DWORD>(slice, static_cast<DWORD>(milliseconds - spent));
      }
      all[count + 1] = wake;
      result = WaitForMultipleObjects(wake ? count + 2 : count + 1, all, FALSE, slice);
      // The wake event is not one of the caller's objects. It only means that the backend has
      // something, so the loop goes round to pump it.
      if (wake && result == WAIT_OBJECT_0 + count + 1) continue;
      if (result != WAIT_TIMEOUT) break;
    }
  }
  queue->SetWaitMask(0, false);
  return result;
}

}  // namespace platform::user

// Waits without limit. A window that does not exist gives 0, which the caller cannot tell from a
// handler that returned 0.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result;
  SendInternal(hwnd, message, wParam, lParam, INFINITE, &result);
  return result;
}

// The flags argument is not used. On failure *result is set to 0, so only the return value tells a
// timeout from a real answer of 0.
LRESULT SendMessageTimeoutA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs,
                            DWORD_PTR* result) {
  LRESULT r;
  const bool ok = SendInternal(hwnd, message, wParam, lParam, timeoutMs, &r);
  if (result) *result = static_cast<DWORD_PTR>(r);
  return ok ? TRUE : FALSE;
}

// Queues the message and returns without waiting for it to be handled. A null window makes it a
// thread message for the caller. A broadcast reports TRUE even when single windows could not be
// reached.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam);
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> tops;
    {
      auto guard = WM().Lock();
      for (Window* w : WM().TopLevels()) tops.push_back(w->handle);
    }
    for (HWND t : tops) PostMessageA(t, message, wParam, lParam);
    return TRUE;
  }
  QueueRef target;
  {
    auto guard = WM().Lock();
    Window* w = WM().Find(hwnd);
    if (!w || !w->queue || !w->queue->alive) return FALSE;
    // The reference is taken under the lock because Wake is called after the lock is released.
    target = QueueRef(w->queue);
    target->posted.push_back(MSG{hwnd, message, wParam, lParam, GetTickCount(), WM().cursorPos});
  }
  target->Wake(QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
  return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  if (threadId == GetCurrentThreadId()) WM().CurrentQueue();  // the caller's own queue exists from now on
  QueueRef target = WM().QueueOf(threadId);
  // A thread without a queue here is tried through the peer channel, whose answer becomes the
  // result.
  if (!target) return PeerChannel::Get().Post(threadId, message, wParam, lParam) ? TRUE : FALSE;
  {
    auto guard = WM().Lock();
    target->posted.push_back(MSG{nullptr, message, wParam, lParam, GetTickCount(), WM().cursorPos});
  }
  target->Wake(QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
  return TRUE;
}

// Sets a flag, so messages already posted are still delivered first. A second call before the quit
// is fetched replaces the exit code and does not produce a second WM_QUIT.
void PostQuitMessage(int exitCode) {
  MessageQueue* q = WM().CurrentQueue();
  {
    auto guard = WM().Lock();
    q->quit = true;
    q->quitCode = exitCode;
  }
  q->Wake(QS_POSTMESSAGE);
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  MessageQueue* q = WM().CurrentQueue();
  for (;;) {
    // Cleared before looking, so anything that arrives during the search sets its bit again and
    // the wait below returns at once. Clearing after the search could lose a message that came in
    // between.
    q->ClearBits(QS_ALLINPUT | QS_ALLPOSTMESSAGE | kWakeReply);
    MaybePump();
    // A thread that sends one message usually sends the next right after the answer.
    const bool served = ServeSentMessages(q);
    if (Fetch(q, msg, hwnd, filterMin, filterMax, true)) {
      auto guard = WM().Lock();
      q->lastMessage = *msg;
      return msg->message == WM_QUIT ? FALSE : TRUE;
    }
    // Sleeps no longer than to the next timer, because a timer coming due sets no bit itself. Any
    // wake leads to a new search, so one without a matching message does no harm.
    WaitForQueue(q, 0, nullptr, NextTimerTimeout(q), QS_ALLINPUT | QS_ALLPOSTMESSAGE, served);
  }
}

// Never sleeps, but still runs sent messages and pending frame painting. The message found becomes
// the last message even when it stays in the queue.
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) return FALSE;
  MessageQueue* q = WM().CurrentQueue();
  q->ClearBits(QS_ALLINPUT | QS_ALLPOSTMESSAGE | kWakeReply);
  MaybePump();
  ServeSentMessages(q);
  if (!Fetch(q, msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0)) return FALSE;
  auto guard = WM().Lock();
  q->lastMessage = *msg;
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  // A timer with a callback carries the procedure in lParam and goes straight to it, past the
  // window procedure. This is also how a timer without a window gets handled, since other messages
  // without one are dropped below.
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WaitMessage() {
  MessageQueue* q = WM().CurrentQueue();
  for (;;) {
    MaybePump();
    // Handling a sent message is no reason to return, but the handler may have posted something,
    // so the search starts over.
    if (ServeSentMessages(q)) continue;
    MSG msg;
    if (Fetch(q, &msg, nullptr, 0, 0, false)) return TRUE;
    // The first search ran without clearing the bits, so one that arrived before this line is lost
    // here. The second search finds its message; without it the wait could sleep over a waiting
    // message.
    q->ClearBits(QS_ALLINPUT | QS_ALLPOSTMESSAGE);
    if (Fetch(q, &msg, nullptr, 0, 0, false)) return TRUE;
    WaitForQueue(q, 0, nullptr, NextTimerTimeout(q), QS_ALLINPUT | QS_ALLPOSTMESSAGE);
    return TRUE;
  }
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                                  DWORD flags) {
  MessageQueue* q = WM().CurrentQueue();
  if ((wakeMask & QS_SENDMESSAGE) && ServeSentMessages(q)) return WAIT_OBJECT_0 + count;
  // Without this flag only the queue's wake bits end the wait. With it, a message that is already
  // waiting counts as well, and looking leaves it in the queue.
  if (flags & MWMO_INPUTAVAILABLE) {
    MSG msg;
    if ((wakeMask & (QS_ALLINPUT & ~QS_SENDMESSAGE)) && Fetch(q, &msg, nullptr, 0, 0, false))
      return WAIT_OBJECT_0 + count;
  }
  DWORD timeout = milliseconds;
  // The wait is cut short at the next timer. With 500 ms asked for and a timer due in 120, it
  // sleeps 120 ms; the branch for WAIT_TIMEOUT below then tells a due timer from the end of the
  // caller's time.
  if (wakeMask & QS_TIMER) timeout = std::min(timeout, NextTimerTimeout(q));
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const DWORD r = WaitForQueue(q, count, handles, timeout, wakeMask);
    if (r == WAIT_OBJECT_0 + count) {
      if (wakeMask & QS_SENDMESSAGE) ServeSentMessages(q);
      q->ClearBits(wakeMask);
      return r;
    }
    if (r == WAIT_TIMEOUT && timeout != milliseconds) {
      // A timer came due: that is input of the mask when the timer is.
      MSG msg;
      // Only looked at, not consumed, so the caller's next retrieval delivers the WM_TIMER. If the
      // timer was killed or restarted meanwhile, the wait goes on with the time that is left.
      if (FetchTimer(q, &msg, nullptr, 0, 0, false)) return WAIT_OBJECT_0 + count;
      if (milliseconds != INFINITE) {
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        if (spent >= milliseconds) return WAIT_TIMEOUT;
        timeout = std::min<DWORD>(static_cast<DWORD>(milliseconds - spent), NextTimerTimeout(q));
      } else {
        timeout = NextTimerTimeout(q);
      }
      continue;
    }
    return r;
  }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL, DWORD milliseconds, DWORD wakeMask) {
  return MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wakeMask, 0);
}

// Built from what the queue and its windows hold now, not from the wake bits. Nothing is cleared,
// so the call does not disturb a later wait.
DWORD GetQueueStatus(UINT flags) {
  MessageQueue* q = WM().CurrentQueue();
  DWORD bits = 0;
  {
    auto guard = WM().Lock();
    if (!q->posted.empty() || q->quit) bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    if (!q->sent.empty()) bits |= QS_SENDMESSAGE;
    for (const InputEvent& e : q->input)
      bits |= (e.kind == InputEvent::Kind::Key || e.kind == InputEvent::Kind::Char) ? QS_KEY
              : e.kind == InputEvent::Kind::MouseMove                                 ? QS_MOUSEMOVE
                                                                                      : QS_MOUSEBUTTON;
    const std::int64_t now = platform::MonotonicNanoseconds();
    for (const Timer& t : q->timers)
      if (t.dueNs <= now) bits |= QS_TIMER;
    for (Window* top : WM().TopLevels())
      if (FindPaintCandidate(top, q, nullptr)) bits |= QS_PAINT;
  }
  bits &= flags;
  return (bits << 16) | bits;
}

LONG GetMessageTime() {
  MessageQueue* q = WM().CurrentQueue();
  auto guard = WM().Lock();
  return static_cast<LONG>(q->lastMessage.time);
}

DWORD GetMessagePos() {
  MessageQueue* q = WM().CurrentQueue();
  auto guard = WM().Lock();
  // Packs x into the low and y into the high 16 bits. Negative coordinates keep only their low
  // half, -1 becoming 0xFFFF, so callers must read each half as signed.
  return static_cast<DWORD>(MAKELONG(q->lastMessage.pt.x, q->lastMessage.pt.y));
}

// Counts only messages served for other threads. A procedure called directly by a send from its
// own thread does not raise the depth.
BOOL InSendMessage() { return WM().CurrentQueue()->sendDepth > 0 ? TRUE : FALSE; }

// The first success also starts the peer channel, the one PostThreadMessageA uses for threads
// without a queue here. A result of 0 means no number was given and starts nothing.
UINT RegisterWindowMessageA(const char* name) {
  const UINT number = AtomTable::Get().Register(name);
  if (number) PeerChannel::Get().Start();
  return number;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  // Widened to 64 bits before multiplying, as 5000 ms is already 5,000,000,000 ns. Shorter periods
  // are raised to the minimum: 1 ms becomes 10 ms, while 15 ms stays.
  const std::int64_t period = std::max<std::int64_t>(kMinTimerNs, static_cast<std::int64_t>(elapseMs) * 1'000'000);
  QueueRef queue;
  UINT_PTR result;
  {
    auto guard = WM().Lock();
    if (hwnd) {
      Window* w = WM().Find(hwnd);
      if (!w || !w->queue) return 0;
      // The timer goes on the queue of the window's thread, which need not be the caller's, so
      // WM_TIMER arrives where the window's other messages do.
      queue = QueueRef(w->queue);
    } else {
      queue = QueueRef(WM().CurrentQueue());
    }
    // A timer with neither window nor id matches nothing, so each such call makes a new one. An
    // unknown id without a window is replaced by a generated one, and the caller must keep the
    // returned id for KillTimer.
    auto it = std::find_if(queue->timers.begin(), queue->timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id && (hwnd || id); });
    if (!hwnd && it == queue->timers.end()) id = g_nextThreadTimer++;
    // The same window and id restarts the timer with the new period.
    if (it == queue->timers.end()) {
      queue->timers.push_back(Timer{hwnd, id, period, 0, proc});
      it = queue->timers.end() - 1;
    }
    it->periodNs = period;
    it->proc = proc;
    it->dueNs = platform::MonotonicNanoseconds() + period;
    // A window timer may have id 0, but 0 as a result means failure, so 1 is returned. The timer
    // itself keeps id 0, and KillTimer needs that value.
    result = hwnd ? (id ? id : 1) : id;
  }
  // The owning thread may be asleep with a timeout worked out before this timer existed. The wake
  // makes it look again and take the new due time into account.
  queue->Wake(QS_TIMER);
  return result;
}

// Since WM_TIMER is made only at retrieval, no tick is left queued after the timer is removed.
// Without a window only timers of the calling thread can be found.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto guard = WM().Lock();
  MessageQueue* q;
  if (hwnd) {
    Window* w = WM().Find(hwnd);
    if (!w || !w->queue) return FALSE;
    q = w->queue;
  } else {
    q = WM().CurrentQueue();
  }
  const auto before = q->timers.size();
  std::erase_if(q->timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  return q->timers.size() != before ? TRUE : FALSE;
}
