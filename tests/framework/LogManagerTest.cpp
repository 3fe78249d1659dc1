/*
 * Checks the daily log file and the watchers that receive log lines over a device. A
 * LogManagerTest works in a temporary folder under a local time the test sets, so file names and
 * line stamps can be compared exactly. WatchTest uses the manager's shared main log on the real
 * date instead, and sends lines through LogPrintf to fake devices that keep what they are given.
 * Buffered or not, tests flush before they read a file, unless the flushing itself is under test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "framework/VFGSManager.h"
#include "framework/VFLogManager.h"
#include "platform/kernel/Time.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempDir.h"
#include "tests/framework/RuntimeTestSupport.h"

namespace {

using runtime_test::FakeDevice;
using runtime_test::TestManager;
using VField::VFLogManager;

SYSTEMTIME At(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(day);
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  t.wSecond = static_cast<WORD>(second);
  return t;
}

class LogManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Enter();
    // Makes sure the folder Log exists, because opening a log in a folder that is not there fails,
    // as the Missing/Client test shows.
    folder_.Write("Log/.keep", "");
    SetNow(At(2011, 3, 3, 10, 11, 12));
    // The time may be asked for on a thread other than the test's, so both this callback and
    // SetNow take lock_ around now_.
    platform::SetLocalTimeOverride([this] {
      std::lock_guard<std::mutex> guard(lock_);
      return now_;
    });
  }
  // The callback holds this and must be gone before the fixture is destroyed.
  void TearDown() override { platform::SetLocalTimeOverride(nullptr); }
  void SetNow(const SYSTEMTIME& t) {
    std::lock_guard<std::mutex> guard(lock_);
    now_ = t;
  }

  testing_support::TempDir folder_;
  std::mutex lock_;
  SYSTEMTIME now_{};
};

TEST_F(LogManagerTest, DailyFileUnderTheCurrentFolderIsAppendedTo) {
  folder_.Write("Log/Client_20110303.log", "old line\r\n");
  {
    VFLogManager log;
    ASSERT_TRUE(log.Open("Log/Client", true));
    EXPECT_TRUE(log.IsBuffered());
    log.WriteLine("hello");
    log.Printf("%d apples", 3);
    log.Flush();
  }
  EXPECT_EQ(folder_.Read("Log/Client_20110303.log"),
            "old line\r\n//20110303-101112\tText:hello\r\n//20110303-101112\t3 apples\r\n");
}

TEST_F(LogManagerTest, MidnightMovesTheNextLineToTheNewDaysFile) {
  SetNow(At(2011, 12, 31, 23, 59, 59));
  VFLogManager log;
  ASSERT_TRUE(log.Open("Log/Client", false));
  log.WriteLine("last of the year");
  // Nothing happens to the file at midnight itself; the next line written notices the new date and
  // switches.
  SetNow(At(2012, 1, 1, 0, 0, 1));
  log.WriteLine("first of the year");
  log.Flush();
  EXPECT_EQ(folder_.Read("Log/Client_20111231.log"), "//20111231-235959\tText:last of the year\r\n");
  EXPECT_EQ(folder_.Read("Log/Client_20120101.log"), "//20120101-000001\tText:first of the year\r\n");
}

TEST_F(LogManagerTest, DebugTextsAreReturnedButNotWritten) {
  VFLogManager log;
  ASSERT_TRUE(log.Open("Log/Client", false));
  struct Caller {
    // Format takes a va_list, which only a variadic function can build, hence this wrapper.
    static MTS::_String Run(VFLogManager& log, const char* fmt, ...) {
      MTS::_String out;
      va_list args;
      va_start(args, fmt);
      log.Format(out, fmt, args);
      va_end(args);
      return out;
    }
  };
  // The marker arrives through %s, so it is looked for in the finished text and not in the format
  // string.
  EXPECT_EQ(std::string(Caller::Run(log, "%s %d", "调试 step", 1).GetString()), "调试 step 1");
  EXPECT_EQ(std::string(Caller::Run(log, "%s", "kept").GetString()), "kept");
  log.Flush();
  EXPECT_EQ(folder_.Read("Log/Client_20110303.log"), "//20110303-101112\tText:kept\r\n");
}

TEST_F(LogManagerTest, BufferIsWrittenAboveTheThresholdAndByTheTimer) {
  VFLogManager log;
  ASSERT_TRUE(log.Open("Log/Client", true));
  log.WriteLine("short");
  EXPECT_EQ(folder_.Read("Log/Client_20110303.log"), "");  // waits in the buffer
  // Calls the timer's procedure directly, with the log's address as its argument, so the test need
  // not wait for a timer.
  VFLogManager::FlushTimerProc(reinterpret_cast<DWORD_PTR>(&log));
  EXPECT_EQ(folder_.Read("Log/Client_20110303.log"), "//20110303-101112\tText:short\r\n");

  const std::string longText(0x4000, 'x');
  // With its 23-character head and line end this entry has 23 + 16384 + 2 = 16409 characters,
  // above the threshold of 16384.
  log.WriteLine(longText.c_str());  // above 0x4000 characters: written at once
  EXPECT_EQ(log.GetBufferedLength(), 0);
  const std::size_t head = std::string("//20110303-101112\tText:").size();
  EXPECT_EQ(folder_.Read("Log/Client_20110303.log").size(), (head + 5 + 2) + (head + 0x4000 + 2));
}

TEST_F(LogManagerTest, OpenFailureShowsOneBoxAndDropsLines) {
  testing_support::MessageBoxRecorder boxes;
  VFLogManager log;
  EXPECT_FALSE(log.Open("Missing/Client", false));
  EXPECT_EQ(boxes.Count(), 1u);
  log.WriteLine("lost");
  log.Flush();
  SetNow(At(2011, 3, 4, 0, 0, 0));
  log.WriteLine("next day");
  log.WriteLine("same day again");
  EXPECT_EQ(boxes.Count(), 2u);  // one try per day, not one per line
}

class WatchTest : public LogManagerTest {
 protected:
  // The main log outlives the test's folder: it runs on the real date, so that no later
  // line changes its day and tries to open a file in the folder that is gone.
  void SetUp() override {
    LogManagerTest::SetUp();
    platform::SetLocalTimeOverride(nullptr);
    ASSERT_TRUE(VField::VFGSManager::GetMainLog().Open("Log/Client", false));
    file_ = std::string("Log/Client_") + VField::VFGSManager::GetMainLog().GetDateText().GetString() + ".log";
  }
  void TearDown() override {
    // Closed here because the folder member goes away only after TearDown, so the log lets go of
    // its file while the folder is still there.
    VField::VFGSManager::GetMainLog().Close();
    LogManagerTest::TearDown();
  }
  std::string Written() {
    VField::VFGSManager::GetMainLog().Flush();
    return folder_.Read(file_);
  }

  std::string file_;
};

TEST_F(WatchTest, FiltersSelectLinesForWatchers) {
  TestManager manager;
  FakeDevice words;
  FakeDevice everything;
  manager.AddWatch("room 12", 7, 3, 9, VField::GSGlobalID{}, &words);
  manager.AddWatch("room 12", 7, 3, 9, VField::GSGlobalID{}, &words);  // present already
  manager.AddWatch("", 8, 3, 9, VField::GSGlobalID{}, &everything);
  EXPECT_EQ(manager.GetWatchList().GetCount(), 2u);

  manager.LogPrintf("enter room %d ok", 12);
  manager.LogPrintf("enter room %d", 1);
  manager.LogPrintf("调试 room 12");  // sent, not written
  ASSERT_EQ(words.Sent().size(), 2u);
  // The head is built from the numbers given to AddWatch: 3 as two bytes with the low one first,
  // then 9 as one byte, then 7 as two bytes. The finished text and two zero bytes follow.
  const runtime_test::Bytes expected = {3, 0, 9, 7, 0, 'e', 'n', 't', 'e', 'r', ' ', 'r', 'o', 'o', 'm',
                                        ' ', '1', '2', ' ', 'o', 'k', 0, 0};
  EXPECT_EQ(words.Sent()[0], expected);
  // An empty filter matches every line, so this watcher also got "enter room 1", which lacks the
  // words "room 12".
  EXPECT_EQ(everything.Sent().size(), 3u);
  const std::string written = Written();
  EXPECT_NE(written.find("enter room 12 ok"), std::string::npos);
  EXPECT_EQ(written.find("调试"), std::string::npos);

  const std::string longLine(1000, 'y');
  manager.LogPrintf("%s", longLine.c_str());
  ASSERT_EQ(everything.Sent().size(), 4u);
  // A long line is cut: 806 bytes leave room for the 5-byte head, 799 characters and the two
  // closing zeros.
  EXPECT_EQ(everything.Sent()[3].size(), 806u);
  EXPECT_EQ(everything.Sent()[3][804], 0);

  manager.SetWatchingPaused(true);
  manager.LogPrintf("while paused");
  EXPECT_EQ(everything.Sent().size(), 4u);
  EXPECT_NE(Written().find("while paused"), std::string::npos);
  manager.SetWatchingPaused(false);

  // 0xFFFF takes out the watches of both 7 and 8. The watches hold pointers to devices declared
  // after the manager, which are destroyed before it, so they are removed first.
  manager.RemoveWatches(0xFFFF);
  EXPECT_EQ(manager.GetWatchList().GetCount(), 0u);
}

TEST_F(WatchTest, SendingHappensOutsideTheLogLock) {
  // A watcher whose send logs again (as a socket's error path does) must not find the
  // log held by the line that is being sent.
  struct LoggingDevice : FakeDevice {
    TestManager* manager = nullptr;
    std::atomic<bool> lockFree{false};
    int SendData(const unsigned char* data, int length, unsigned int user) override {
      // The lock is tried from a second thread because a lock that its owner may take again would
      // let the sending thread in even while held. If the log were still locked, join would not
      // return and the test would hang instead of reporting a failure.
      std::thread other([this] {
        MTS::_AutoLock guard(VField::VFGSManager::GetMainLog().GetLock());
        lockFree = true;
      });
      other.join();
      return FakeDevice::SendData(data, length, user);
    }
  };
  TestManager manager;
  LoggingDevice device;
  manager.AddWatch("", 1, 3, 0, VField::GSGlobalID{}, &device);
  manager.LogPrintf("line");
  EXPECT_TRUE(device.lockFree.load());
  manager.RemoveWatches(1);
}

}  // namespace
