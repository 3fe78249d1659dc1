// The stop of the program: the tick thread ends while a message it sends to the main
// window is under way, and under a flood of packages from a server the log-in dialog
// closes and the program ends without a hang.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "AppTestSupport.h"
#include "TestPeer.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/core/LobbyWire.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFSocketEventHandle.h"
#include "platform/net/WinSock.h"

namespace {

// A tick thread whose first cycle waits for the stop, then sends to the main window: the
// stop's wait must serve that message for the tick thread to end. The send gives up after
// a while, so a wait that does not serve shows as a failure, not as a hang.
class SendingDuringTheStop : public CLobbyClientApp {
 public:
  std::atomic<bool> served{false};
  std::atomic<bool> sent{false};

 protected:
  void Tick() override {
    if (sent) return;
    if (WaitForSingleObject(GetStopEvent(), 20000) != WAIT_OBJECT_0) return;
    DWORD_PTR answer = 0;
    HWND main = CLobbyClientDlg::GetMainDlg() ? CLobbyClientDlg::GetMainDlg()->GetSafeHwnd() : nullptr;
    served = SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer) != FALSE;
    sent = true;
  }
};

using StopTest = apptest::ProgramTest<SendingDuringTheStop>;

TEST_F(StopTest, TheWaitForTheTickThreadServesWhatItSends) {
  Start();
  ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
  ClickClose(LoginWindow());
  ASSERT_TRUE(WaitEnded(20000));
  EXPECT_TRUE(app_->sent);
  EXPECT_TRUE(app_->served);
}

// Counts the packages that reach it, slowly, and notes those that arrive after the stop
// has begun.
class SlowCounter : public VFSocketEventHandle {
 public:
  explicit SlowCounter(CLobbyClientApp& app) : app_(app) {}
  int OnSocketEvent(std::uint16_t code, std::uint8_t*) override {
    if (code != LobbyCode::kLobby) return 0;
    ++count;
    if (app_.GetStopEvent() && WaitForSingleObject(app_.GetStopEvent(), 0) == WAIT_OBJECT_0) ++duringStop;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    return 0;
  }
  std::atomic<int> count{0};
  std::atomic<int> duringStop{0};

 private:
  CLobbyClientApp& app_;
};

using UnderLoadTest = apptest::ProgramTest<>;

TEST_F(UnderLoadTest, ClosingTheLogInDialogWhileAServerFloodsThePackagesEndsTheProgram) {
  testpeer::TestPeer peer;
  auto owned = std::make_unique<SlowCounter>(*app_);
  SlowCounter& counter = *owned;
  // A program that has not ended still calls the counter: should the test leave early, the
  // counter is left to the program.
  struct KeepWhileRunning {
    std::unique_ptr<SlowCounter>& counter;
    std::atomic<bool>& ended;
    ~KeepWhileRunning() {
      if (!ended) counter.release();
    }
  } keep{owned, ended_};
  Start();
  ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
  VFCliConnector* login = VFCliManager::GetInstance()->GetLoginConnector();
  ASSERT_TRUE(h.Call([&] {
    login->SetEventHandle(&counter);
    return login->ConnectAsync(inet_addr("127.0.0.1"), peer.Port());
  }));
  ASSERT_TRUE(peer.WaitConnected(5000));

  // Hall packages (5/1), fifty to a write, as fast as the connection takes them.
  testpeer::Bytes burst;
  for (int i = 0; i < 50; ++i) {
    const testpeer::Bytes frame = testpeer::MakeFrame(0, testpeer::Bytes{5, 0, 1, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    burst.insert(burst.end(), frame.begin(), frame.end());
  }
  std::atomic<bool> flooding{true};
  std::thread flood([&] {
    while (flooding && peer.Send(burst)) {
    }
  });
  EXPECT_TRUE(apptest::WaitUntil([&] { return counter.count > 500; }, 20000));

  ClickClose(LoginWindow());
  const bool ended = WaitEnded(20000);
  flooding = false;
  peer.CloseFin();
  flood.join();
  ASSERT_TRUE(ended);
  EXPECT_EQ(code_, 0);
  EXPECT_EQ(app_->GetTickThread(), nullptr);
  // The stop leaves the batch under way: only what was handled as it began is counted,
  // not the thousands of packages a cycle's batch holds under this flood.
  EXPECT_LE(counter.duringStop.load(), 20);
  RecordProperty("packages", counter.count.load());
  RecordProperty("packages_during_stop", counter.duringStop.load());
  h.Run([&] {
    if (login->GetState() == 2) login->Close(CECloseMode_Program);
  });
}

}  // namespace
