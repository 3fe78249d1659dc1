/*
 * Exercises critical sections, events, waits and thread creation with real threads. Waits also
 * serve as the assertions: a zero timeout polls an object's state, and a ten-second one turns a
 * lost wake-up into a failure instead of a hang. Polling an auto-reset event takes its signal, so
 * the order of those checks matters. Thread bodies are lambdas without captures and reach shared
 * data through statics or the void* argument, which must stay alive until the thread ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>

#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"

namespace {

TEST(CriticalSection, RecursiveAndUninitialisedIsNoOp) {
  CRITICAL_SECTION zero;
  std::memset(&zero, 0, sizeof zero);
  EnterCriticalSection(&zero);  // returns at once
  LeaveCriticalSection(&zero);

  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EXPECT_NE(cs.Initialised, nullptr);
  EnterCriticalSection(&cs);
  // The owner can enter again without blocking, but each Enter needs its own Leave.
  EnterCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  DeleteCriticalSection(&cs);
  EXPECT_EQ(cs.Initialised, nullptr);
  EnterCriticalSection(&cs);  // deleted: nothing happens
}

TEST(CriticalSection, ExcludesOtherThreads) {
  static CRITICAL_SECTION cs;
  static int counter;
  // The static keeps its value if the test is repeated in the same process, so it is reset here.
  counter = 0;
  InitializeCriticalSection(&cs);
  auto body = [](void*) -> DWORD {
    for (int i = 0; i < 20000; ++i) {
      EnterCriticalSection(&cs);
      // A plain int: without the section, increments from the four threads could be lost and the
      // total fall short of 4 * 20000 = 80000.
      ++counter;
      LeaveCriticalSection(&cs);
    }
    return 0;
  };
  HANDLE threads[4];
  for (auto& t : threads) t = CreateThread(nullptr, 0, body, nullptr, 0, nullptr);
  EXPECT_EQ(WaitForMultipleObjects(4, threads, TRUE, 10000), WAIT_OBJECT_0);
  for (auto t : threads) CloseHandle(t);
  EXPECT_EQ(counter, 80000);
  DeleteCriticalSection(&cs);
}

TEST(Event, AutoResetReleasesOneWaitManualStaysSet) {
  // Auto-reset and initially set: the first wait takes the signal, so the second times out.
  HANDLE autoEvent = CreateEventA(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);

  HANDLE manual = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  SetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  ResetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

  // A named event is refused with null instead of silently becoming an unnamed one.
  EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, "named"), nullptr);
  EXPECT_TRUE(CloseHandle(autoEvent));
  EXPECT_TRUE(CloseHandle(manual));
  EXPECT_FALSE(CloseHandle(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED);
}

TEST(Wait, AnyReturnsFirstSignalledAllNeedsEvery) {
  HANDLE events[3];
  for (auto& e : events) e = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  SetEvent(events[2]);
  SetEvent(events[1]);
  // Index 1 is returned although events[2] was set first: the lowest signalled index wins, not the
  // earliest set.
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1);
  // Manual-reset events survive the wait above, so only events[0] is still missing here.
  EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_TIMEOUT);
  SetEvent(events[0]);
  EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_OBJECT_0);
  for (auto e : events) CloseHandle(e);
}

TEST(Wait, TimesOutAndWakesOnSetFromAnotherThread) {
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(event, 50), WAIT_TIMEOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));

  HANDLE setter = CreateThread(
      nullptr, 0,
      [](void* e) -> DWORD {
        Sleep(20);
        SetEvent(static_cast<HANDLE>(e));
        return 7;
      },
      event, 0, nullptr);
  // The 20 ms sleep lets this wait normally block first. If the set came earlier, the event would
  // hold the signal and the wait would still succeed.
  EXPECT_EQ(WaitForSingleObject(event, 10000), WAIT_OBJECT_0);
  // A thread handle is signalled when its thread ends, and only then is the exit code final.
  EXPECT_EQ(WaitForSingleObject(setter, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(setter, &code));
  EXPECT_EQ(code, 7u);
  CloseHandle(setter);
  CloseHandle(event);
}

// Each thread sleeps until one of its own objects changes: a set wakes the threads that
// wait on that event (through any of its handles) and leaves the others asleep.
TEST(Wait, ASetWakesTheThreadsThatWaitOnItAndNoOther) {
  struct Waiting {
    HANDLE handles[2];
  };
  constexpr int kThreads = 3;
  // Manual-reset, so a single set stays visible to whichever threads still wait on it.
  HANDLE shared = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE own[kThreads];
  // Each thread reads its element through a pointer, so the array must stay in place until the
  // threads have finished.
  Waiting waits[kThreads];
  HANDLE threads[kThreads];
  for (int i = 0; i < kThreads; ++i) {
    own[i] = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // The last thread waits on a second handle of its event.
    HANDLE mine = own[i];
    // The new handle names the same event, so setting own[2] must wake a wait made through mine.
    if (i == kThreads - 1) ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), own[i], GetCurrentProcess(), &mine, 0, FALSE, DUPLICATE_SAME_ACCESS));
    waits[i] = Waiting{{mine, shared}};
    threads[i] = CreateThread(
        nullptr, 0,
        [](void* w) -> DWORD { return WaitForMultipleObjects(2, static_cast<Waiting*>(w)->handles, FALSE, INFINITE); },
        &waits[i], 0, nullptr);
  }
  auto finished = [&](int i) { return WaitForSingleObject(threads[i], 0) == WAIT_OBJECT_0; };
  SetEvent(own[kThreads - 1]);
  ASSERT_EQ(WaitForSingleObject(threads[kThreads - 1], 10000), WAIT_OBJECT_0);
  SetEvent(own[0]);
  ASSERT_EQ(WaitForSingleObject(threads[0], 10000), WAIT_OBJECT_0);
  // Thread 1 has seen neither its own event nor shared set, so it must still be waiting.
  EXPECT_FALSE(finished(1));
  SetEvent(shared);
  ASSERT_EQ(WaitForSingleObject(threads[1], 10000), WAIT_OBJECT_0);
  // The exit code is the index that ended the wait: 0 for a thread's own event, 1 for shared,
  // which woke only thread 1.
  const DWORD expected[kThreads] = {WAIT_OBJECT_0, WAIT_OBJECT_0 + 1, WAIT_OBJECT_0};
  for (int i = 0; i < kThreads; ++i) {
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(threads[i], &code));
    EXPECT_EQ(code, expected[i]) << "thread " << i;
    CloseHandle(threads[i]);
    CloseHandle(own[i]);
  }
  // The duplicate needs its own close; the other two entries hold own[i] itself, closed in the
  // loop.
  CloseHandle(waits[kThreads - 1].handles[0]);
  CloseHandle(shared);
}

TEST(Thread, IdsAreDistinctAndKnownAtCreation) {
  static std::atomic<DWORD> seen{0};
  DWORD id = 0;
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](void*) -> DWORD {
        seen = GetCurrentThreadId();
        return 0;
      },
      nullptr, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(GetThreadId(thread), id);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  // The wait above guarantees that the thread has stored its id before it is read.
  EXPECT_EQ(seen.load(), id);
  EXPECT_NE(id, GetCurrentThreadId());
  CloseHandle(thread);
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
}

}  // namespace
