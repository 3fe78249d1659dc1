// Threads started the runtime's way, abandoned threads, duplicated handles, opened
// processes, environment variables, and waits that are still blocked at process exit.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kernel/Environment.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"
#include "support/Eventually.h"
#include "support/ScopedEnv.h"

namespace {

using testing_support::Eventually;

// Turns the parameter into the exit code, so a test can tell that both the argument and the result
// passed through unchanged.
unsigned ReturnArgument(void* parameter) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(parameter)); }

TEST(Thread, BeginThreadExRunsTheRoutineAndGivesAWaitableHandle) {
  unsigned id = 0;
  const std::uintptr_t started = _beginthreadex(nullptr, 0, &ReturnArgument, reinterpret_cast<void*>(42), 0, &id);
  ASSERT_NE(started, 0u);
  HANDLE thread = reinterpret_cast<HANDLE>(started);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(GetThreadId(thread), id);
  ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_TRUE(CloseHandle(thread));
  // A thread cannot start suspended, and a null routine starts nothing.
  EXPECT_EQ(_beginthreadex(nullptr, 0, &ReturnArgument, nullptr, 4, nullptr), 0u);
  EXPECT_EQ(_beginthreadex(nullptr, 0, nullptr, nullptr, 0, nullptr), 0u);
}

// The lambda has to convert to a plain function pointer, so it cannot capture and reaches its
// event and flag through statics. Both are set again before the thread starts.
TEST(Thread, TerminateAbandonsTheThreadInsteadOfKillingIt) {
  static HANDLE release;
  static std::atomic<bool> finished;
  release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  finished = false;
  auto body = [](void*) -> DWORD {
    WaitForSingleObject(release, INFINITE);
    finished = true;
    return 7;
  };
  HANDLE thread = CreateThread(nullptr, 0, body, nullptr, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  // A wait of 0 only polls: the thread is held by the event, so its handle cannot be signalled
  // yet.
  EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  ASSERT_TRUE(TerminateThread(thread, 2));
  // The handle says the thread has ended with the given code at once ...
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 2u);
  // ... while the thread itself runs on, and its own end changes nothing.
  EXPECT_FALSE(finished);
  // Lets the thread return 7. The recorded code must stay 2, since the first end reported through
  // the handle is the one that counts. Waiting for the flag also ensures the thread has passed its
  // wait before the event is closed.
  SetEvent(release);
  EXPECT_TRUE(Eventually([] { return finished.load(); }));
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 2u);
  EXPECT_TRUE(CloseHandle(thread));
  EXPECT_FALSE(TerminateThread(release, 0));  // an event is no thread
  CloseHandle(release);
}

// Handles are counted references to one object: closing one makes that value invalid but leaves
// the object to the others. Setting the event through the copy after the original is closed shows
// this.
TEST(Handle, DuplicateKeepsTheObjectUntilBothHandlesAreClosed) {
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE copy = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &copy, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, event);
  EXPECT_TRUE(CloseHandle(event));
  // The object lives on behind the second handle.
  EXPECT_TRUE(SetEvent(copy));
  EXPECT_EQ(WaitForSingleObject(copy, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
  // Closing the source with the duplicate: one handle stays.
  HANDLE moved = nullptr;
  // The source is closed by the call itself, so the later CloseHandle on it must fail and only
  // "moved" is left to close.
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), copy, GetCurrentProcess(), &moved, 0, FALSE,
                              DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE));
  EXPECT_FALSE(CloseHandle(copy));
  EXPECT_EQ(WaitForSingleObject(moved, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(CloseHandle(moved));
  EXPECT_FALSE(CloseHandle(moved));

  // Starts as a non-null value so that the check can tell that a failed call clears the output.
  // The source is the event handle closed above.
  HANDLE none = reinterpret_cast<HANDLE>(1);
  EXPECT_FALSE(DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &none, 0, FALSE, 0));
  EXPECT_EQ(none, nullptr);
  EXPECT_FALSE(DuplicateHandle(nullptr, moved, GetCurrentProcess(), &none, 0, FALSE, 0));
}

TEST(Handle, DuplicateOfTheCurrentThreadIsSignalledWhenItEnds) {
  static HANDLE own;
  own = nullptr;
  auto body = [](void*) -> DWORD {
    // GetCurrentThread gives a pseudo handle that means whichever thread uses it. Duplicating it
    // gives a real handle to this thread, which the test thread can then wait on.
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &own, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    return 5;
  };
  HANDLE thread = CreateThread(nullptr, 0, body, nullptr, 0, nullptr);
  // Waiting first makes it certain that the body has stored its handle before this thread reads
  // it.
  ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  CloseHandle(thread);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(WaitForSingleObject(own, 0), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(own, &code));
  EXPECT_EQ(code, 5u);
  CloseHandle(own);
}

// Uses a real child that only sleeps, so its end comes from the kill below and at no other time.
TEST(Process, OpenedProcessIsSignalledWhenItEnds) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pause();
    // _exit leaves without running the exit handlers and stdio flushes that the child copied from
    // the test process.
    _exit(0);
  }
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(child));
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  kill(child, SIGKILL);
  // The child has not been reaped yet, so the handle must become signalled when the process ends
  // and not only once waitpid has collected it.
  EXPECT_EQ(WaitForSingleObject(process, 5000), WAIT_OBJECT_0);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(CloseHandle(process));

  HANDLE self = OpenProcess(SYNCHRONIZE, FALSE, GetCurrentProcessId());
  ASSERT_NE(self, nullptr);
  // A running process is not signalled, and this one is still running. Process id 0 is refused
  // below.
  EXPECT_EQ(WaitForSingleObject(self, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  CloseHandle(self);
  EXPECT_EQ(OpenProcess(SYNCHRONIZE, FALSE, 0), nullptr);
}

// On success the return value is the length without the NUL; when the buffer is missing or too
// small it is the size needed with the NUL. The value here has 5 ASCII bytes and two double-byte
// characters, 9 bytes in all, so a buffer of 9 gives 10 and a buffer of 10 gives 9.
TEST(Environment, GetSetAndRemoveWithTheWindowsSizes) {
  testing_support::ScopedEnv scope("HALL_TEST_VALUE", nullptr);
  char buffer[64];
  SetLastError(0);
  EXPECT_EQ(GetEnvironmentVariableA("HALL_TEST_VALUE", buffer, sizeof buffer), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));

  ASSERT_TRUE(SetEnvironmentVariableA("HALL_TEST_VALUE", "C:\\A;游戏"));
  // UTF-8 outside the program.
  EXPECT_STREQ(std::getenv("HALL_TEST_VALUE"), reinterpret_cast<const char*>(u8"C:\\A;游戏"));
  const DWORD length = static_cast<DWORD>(std::strlen("C:\\A;游戏"));
  EXPECT_EQ(GetEnvironmentVariableA("HALL_TEST_VALUE", nullptr, 0), length + 1);
  EXPECT_EQ(GetEnvironmentVariableA("HALL_TEST_VALUE", buffer, length), length + 1);  // no room for the NUL
  EXPECT_EQ(GetEnvironmentVariableA("HALL_TEST_VALUE", buffer, length + 1), length);
  EXPECT_STREQ(buffer, "C:\\A;游戏");

  EXPECT_TRUE(SetEnvironmentVariableA("HALL_TEST_VALUE", nullptr));
  EXPECT_EQ(GetEnvironmentVariableA("HALL_TEST_VALUE", buffer, sizeof buffer), 0u);
  // An environment entry is stored as NAME=value, so a name that is empty or holds '=' cannot be
  // represented.
  EXPECT_FALSE(SetEnvironmentVariableA("", "x"));
  EXPECT_FALSE(SetEnvironmentVariableA("A=B", "x"));
  EXPECT_EQ(kPathListSeparator, ':');
}

// EXPECT_EXIT runs the block in a child process and checks its exit code. Closing the thread
// handles does not end the threads, so four of them are still blocked when std::exit runs the
// static destructors. A teardown that waited for them would hang instead of ending with 3.
TEST(WaitDeathTest, ThreadsStillWaitingDoNotHoldTheProcessAtExit) {
  EXPECT_EXIT(
      {
        static std::atomic<int> waiting{0};
        HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        auto waiter = [](void* event) -> DWORD {
          // Counted just before the wait, so a count of 4 tells that all the threads have started
          // and are at their wait.
          ++waiting;
          return WaitForSingleObject(static_cast<HANDLE>(event), INFINITE);
        };
        for (int i = 0; i < 4; ++i) CloseHandle(CreateThread(nullptr, 0, waiter, never, 0, nullptr));
        Eventually([] { return waiting.load() == 4; });
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
