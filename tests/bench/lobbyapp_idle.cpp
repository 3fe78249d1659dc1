// What the running client costs while nobody uses it: the program started on the
// installation (the log-in frame shown, the log-in connection up to a loopback peer that
// stays silent), its whole process's CPU time over 10 seconds of wall time, in percent of
// one core. The baseline in the same run: the same program whose tick thread keeps its
// 25 ms rhythm but does none of the cycle's work.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>

#include "lobby/app/CLobbyClientApp.h"
#include "lobby/app/CLoginDlg.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "platform/net/WinSock.h"
#include "platform/sound/FakeSoundDevice.h"
#include "support/Installation.h"
#include "platform/user/Harness.h"
#include "socket_peer.h"

namespace {

namespace fs = std::filesystem;

constexpr auto kIdle = std::chrono::seconds(10);

// The installation copied into a folder of its own, which becomes the current folder.
void UseInstallation() {
  static const bool done = [] {
    fs::current_path(testing_support::FreshInstallationCopy(HALL_INSTALL_DIR, "hall_bench_idle"));
    platform::sound::UseFakeSoundDevice(std::make_shared<platform::sound::FakeSoundDevice>());
    return true;
  }();
  (void)done;
}

class IdleTickApp : public CLobbyClientApp {
 protected:
  void Tick() override {}
};

template <class App>
void MeasureIdle(benchmark::State& state) {
  UseInstallation();
  platform::user::Harness harness;
  socket_bench::PosixPeer peer;
  for (auto _ : state) {
    auto app = std::make_unique<App>();
    std::atomic<bool> ended{false};
    std::thread program([&] {
      harness.Run([&] { AfxWinMain(nullptr, nullptr, const_cast<char*>(""), SW_SHOWDEFAULT); });
      ended = true;
    });
    auto shown = [&] {
      return harness.Call([&] {
        CLoginDlg* login = app->GetLoginDlg();
        return login && login->GetSafeHwnd() && login->IsWindowVisible();
      });
    };
    while (!shown()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    VFCliConnector* connector = VFCliManager::GetInstance()->GetLoginConnector();
    harness.Run([&] { connector->ConnectAsync(inet_addr("127.0.0.1"), peer.Port()); });
    while (harness.Call([&] { return connector->GetState(); }) != 2)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Settled: the frame painted, the connect result delivered.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const std::clock_t cpuStart = std::clock();
    const auto wallStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(kIdle);
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    state.SetIterationTime(wall);
    state.counters["cpu_percent_of_a_core"] = 100.0 * cpu / wall;

    harness.Run([&] {
      if (connector->GetState() == 2) connector->Close(CECloseMode_Program);
      app->GetLoginDlg()->OnCancel();
    });
    program.join();
  }
}

void BM_IdleClient(benchmark::State& state) { MeasureIdle<CLobbyClientApp>(state); }
void BM_IdleClientWithoutTickWork(benchmark::State& state) { MeasureIdle<IdleTickApp>(state); }

BENCHMARK(BM_IdleClientWithoutTickWork)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleClient)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
