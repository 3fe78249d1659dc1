// The client's way into the hall, each against the platform demonstration's start to its
// first paint, measured in the same run (a fresh process each time, headless):
// - the client started as a process until its log-in dialog stands painted;
// - a log-in click until the hall's answer 5/8 has been handled, on loopback against the
//   demo hall in this process (the program running on the harness's UI thread).
// Both report milliseconds and x_demo, the ratio to the demonstration's start. Where the
// program does not yet ask for the hall's data after entering the hall, this benchmark
// asks for the current server (5/7) itself the moment the entry has been handled, as the
// main window does; hall_data_by_program tells which of the two asked.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "lobby/app/CLobbyClientApp.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/app/CLoginDlg.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFPayload.h"
#include "platform/sound/FakeSoundDevice.h"
#include "platform/user/Harness.h"
#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/Installation.h"
#include "tools/hall_server/core/HallServer.h"
#include "ui/controls/UIBtn.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLogIns = 10;

constexpr const char* kFolderName = "hall_bench_login";
fs::path Folder() { return fs::temp_directory_path() / kFolderName; }

// The installation copied into a folder of its own, which becomes the current folder;
// config.ini names the log-in server's port.
void UseInstallation(unsigned loginPort) {
  const fs::path folder = testing_support::FreshInstallationCopy(HALL_INSTALL_DIR, kFolderName);
  std::error_code error;
  fs::remove(folder / "Dynamic" / "Account.cfg", error);
  testing_support::WriteFile((folder / "config.ini").string(), testing_support::LoginServersConfig({loginPort}));
  fs::current_path(folder);
}

// ---- the start of a program as a process ----

// Milliseconds from the start of the program to the moment its first window stood painted
// (it writes that moment into a file, tools/common/FirstPaint.h); -1 when it never did.
double StartToFirstPaint(const std::string& program,
                         const std::vector<std::string>& display = {"HALL_DISPLAY=headless"}) {
  const fs::path stamp = Folder() / "first_paint";
  std::error_code error;
  fs::remove(stamp, error);
  std::vector<std::string> env = display;
  env.push_back("HALL_SOUND=fake");
  const auto start = Clock::now();
  testing_support::Child child = testing_support::Child::Start({program, "--first-paint", stamp.string()}, env);
  if (!child.Started()) return -1;
  while (!fs::exists(stamp)) {
    if (Clock::now() - start > std::chrono::seconds(20)) return -1;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  long long painted = 0;
  std::ifstream(stamp) >> painted;
  child.Stop();
  const long long began = std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
  return static_cast<double>(painted - began) / 1e6;
}

double DemonstrationStart() { return StartToFirstPaint(HALL_DEMO_PROGRAM); }

void BM_StartToLogInDialogPainted(benchmark::State& state) {
  UseInstallation(1);
  double client = 0, demo = 0;
  for (auto _ : state) {
    const double d = DemonstrationStart();
    const double c = StartToFirstPaint((fs::path(HALL_INSTALL_DIR) / "hall").string());
    if (c < 0 || d < 0) {
      state.SkipWithError("a program did not paint");
      return;
    }
    state.SetIterationTime(c / 1000);
    client += c;
    demo += d;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ms"] = client / n;
  state.counters["demo_ms"] = demo / n;
  state.counters["x_demo"] = client / demo;
}

// The client's start to its painted log-in dialog on a desktop display (a fresh Xvfb, the
// sdl display) against the same start headless, in turns.
void BM_StartToLogInDialogDesktop(benchmark::State& state) {
  if (!testing_support::OnPath("Xvfb")) {
    state.SkipWithError("Xvfb is not installed");
    return;
  }
  std::string number;
  testing_support::Child xvfb = testing_support::StartXvfb(&number);
  if (number.empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  UseInstallation(1);
  const std::string program = (fs::path(HALL_INSTALL_DIR) / "hall").string();
  double desktop = 0, headless = 0;
  for (auto _ : state) {
    const double h = StartToFirstPaint(program);
    const double d = StartToFirstPaint(program, {"DISPLAY=:" + number, "HALL_DISPLAY=sdl"});
    if (h < 0 || d < 0) {
      state.SkipWithError("a program did not paint");
      return;
    }
    state.SetIterationTime(d / 1000);
    desktop += d;
    headless += h;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ms"] = desktop / n;
  state.counters["headless_ms"] = headless / n;
  state.counters["x_headless"] = desktop / headless;
}

// ---- a log-in click until 5/8 ----

// The hall's messages as the main window receives them: the moment 5/8 has been handled,
// and, when the program itself asks for nothing after the entry, the request for it.
struct HallWatch {
  static inline WNDPROC original = nullptr;
  static inline std::atomic<long long> answered{0};  // steady clock ns of 5/8 handled
  static inline std::atomic<bool> askForIt{false};

  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const VFPayload payload = message == WM_NETEVENT ? VFPayload::OfPackage(reinterpret_cast<void*>(lParam))
                                                     : VFPayload(nullptr, 0);
    const LRESULT result = CallWindowProcA(original, hwnd, message, wParam, lParam);
    if (payload.Code() == LobbyCode::kLobby && payload.Sub() == 8 && answered == 0)
      answered = Clock::now().time_since_epoch().count();
    if (payload.Code() == LobbyCode::kLobby && payload.Sub() == 1 && askForIt && CGameManager::GetInstance().ownPlayer) {
      LobbyRequestHead request = CGameManager::GetInstance().MakeRequestHead(LobbyCode::kLobby, 7);
      VFCliManager::GetInstance()->GetHallConnector()->SendData(reinterpret_cast<const unsigned char*>(&request),
                                                                 sizeof request, 0);
    }
    return result;
  }
};

void BM_LogInClickToHallAnswer(benchmark::State& state) {
  demohall::Scenario scenario = demohall::DefaultScenario();
  for (int i = 0; i <= kLogIns; ++i) {
    demohall::AccountDef account;
    account.account = "bench" + std::to_string(i);
    account.password = demohall::Md5Of("bench123");
    account.nickname = "测试" + std::to_string(i);
    scenario.accounts.push_back(account);
  }
  demohall::HallLog log;
  log.Silence();
  log.Keep();
  demohall::HallServer hall(scenario, log);
  std::string error;
  if (!hall.Start(demohall::HallPorts::Any(), &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  UseInstallation(hall.LoginPort());
  platform::sound::UseFakeSoundDevice(std::make_shared<platform::sound::FakeSoundDevice>());

  platform::user::Harness h;
  h.SetClock(10'000'000'000);
  auto app = std::make_unique<CLobbyClientApp>();
  std::thread program([&] { h.Run([&] { AfxWinMain(nullptr, nullptr, const_cast<char*>(""), SW_SHOWDEFAULT); }); });
  auto login = [&] { return app->GetLoginDlg(); };
  while (!h.Call([&] { return login() && login()->GetSafeHwnd() && login()->IsWindowVisible(); }))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  h.Run([&] {
    HWND main = app->GetMainDlg()->GetSafeHwnd();
    HallWatch::original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HallWatch::Proc)));
  });
  const POINT button = h.Call([&] {
    const RECT r = login()->GetLoginButton()->GetAbsRect();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  });

  // One log-in with the account of the round; false when the hall did not answer.
  auto logIn = [&](int round, double* ms) {
    h.Run([&] {
      // Back at the log-in, as the exit dialog brings the player there: the main window
      // lets the hall connection go without taking its end for a lost hall.
      if (VFCliConnector* hall = VFCliManager::GetInstance()->GetHallConnector()) hall->SetEventHandle(nullptr);
      login()->CloseConnections();
      login()->ShowWindow(SW_SHOW);
      login()->GetAccountBox().SetWindowText(("bench" + std::to_string(round)).c_str());
      login()->GetPasswordField().SetWindowText("bench123");
    });
    h.AdvanceClock(static_cast<int>(CLoginDlg::kClickIntervalMs));
    HallWatch::answered = 0;
    const auto start = Clock::now();
    h.Click(login()->GetSafeHwnd(), button);
    while (HallWatch::answered == 0) {
      if (Clock::now() - start > std::chrono::seconds(10)) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    *ms = static_cast<double>(HallWatch::answered - start.time_since_epoch().count()) / 1e6;
    return true;
  };

  // The first log-in shows whether the program asks for the hall's data by itself.
  double ms = 0;
  const auto firstStart = Clock::now();
  HallWatch::askForIt = false;
  HallWatch::answered = 0;
  h.Run([&] {
    login()->GetAccountBox().SetWindowText("bench0");
    login()->GetPasswordField().SetWindowText("bench123");
  });
  h.Click(login()->GetSafeHwnd(), button);
  const bool byProgram = log.WaitFor("REQ 5/7", 1, std::chrono::milliseconds(2000));
  (void)firstStart;
  HallWatch::askForIt = !byProgram;
  // Its 5/8 is handled before the rounds begin: arriving later, it would end the first
  // round's wait early.
  if (byProgram) {
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (HallWatch::answered == 0 && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  double total = 0, demo = 0;
  int round = 1;
  for (auto _ : state) {
    if (round > kLogIns || !logIn(round++, &ms)) {
      state.SkipWithError("the hall did not answer");
      break;
    }
    state.SetIterationTime(ms / 1000);
    total += ms;
  }
  h.Run([&] { login()->OnCancel(); });
  program.join();
  hall.Stop();
  for (int i = 0; i < 3; ++i) demo += DemonstrationStart();
  const double n = static_cast<double>(state.iterations());
  state.counters["ms"] = total / n;
  state.counters["demo_ms"] = demo / 3;
  state.counters["x_demo"] = (total / n) / (demo / 3);
  state.counters["hall_data_by_program"] = byProgram ? 1 : 0;
}

BENCHMARK(BM_StartToLogInDialogPainted)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToLogInDialogDesktop)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogInClickToHallAnswer)->Iterations(kLogIns)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
