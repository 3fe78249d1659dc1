// Packages per second from a loopback socket to the handler of the connection's window:
// the lobby connector's receive step, the dispatcher, the lobby command class, the
// WM_NETEVENT sent from the tick thread to the UI thread and the main window's routing to
// the connection's handler. The baseline in the same run: the same frames from the same
// peer through the framework's connector and dispatcher to a command object alone; and,
// to show where the difference goes, the bare cross-thread send of one message per package.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <filesystem>

#include "framework/VFClientConnector.h"
#include "framework/VFNCBase.h"
#include "framework/VFRNetBuffer.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFNCLobbyCommands.h"
#include "lobby/core/VFSocketEventHandle.h"
#include "platform/user/Harness.h"
#include "socket_peer.h"

namespace {

constexpr int kPayload = 64;
constexpr int kBatch = 2000;
// The peer's frames are filled with 0x5A, so their command code is 0x5A5A.
constexpr std::uint16_t kPeerCode = 0x5A5A;

std::atomic<long long> g_handled{0};

class CountingHandler : public VFSocketEventHandle {
 public:
  int OnSocketEvent(std::uint16_t, std::uint8_t* payload) override {
    benchmark::DoNotOptimize(payload[3]);
    g_handled.fetch_add(1, std::memory_order_relaxed);
    return 0;
  }
};

class CountingCommand : public VField::VFNCBase {
 public:
  static constexpr std::uint16_t kCode = kPeerCode;
  using VFNCBase::VFNCBase;
  int OnReceive(VFNetDispatcher*, std::uint8_t* payload, int) override {
    benchmark::DoNotOptimize(payload[3]);
    g_handled.fetch_add(1, std::memory_order_relaxed);
    return kResultRecycle;
  }
};

LRESULT NotifyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NETEVENT) return VFCliConnector::RouteNetEvent(wParam, lParam);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// What both benchmarks share: the UI thread with the notify window, the manager, the peer.
struct Rig {
  Rig() {
    // The manager writes its log into Log/ of the current folder: not into the checkout.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "hall_bench_lobby";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    window = harness.Call([] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &NotifyProc;
      wc.lpszClassName = "BenchNotify";
      RegisterClassA(&wc);
      return CreateWindowExA(0, "BenchNotify", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    });
    manager = VFCliManager::GetInstance();
    manager->RegisterCommands();
  }
  static Rig& Get() {
    static Rig rig;
    return rig;
  }

  platform::user::Harness harness;
  HWND window = nullptr;
  VFCliManager* manager = nullptr;
  socket_bench::PosixPeer peer;
};

// The manager's tick on this thread (standing for the tick thread) until the batch is in.
template <class Connector>
void Pump(benchmark::State& state, Connector& connector) {
  Rig& rig = Rig::Get();
  if (connector.Init(1) != 0 ||
      connector.ConnectToServer(reinterpret_cast<const unsigned char*>("127.0.0.1"), rig.peer.Port(), 0xFFFF) != 0) {
    state.SkipWithError("no connection to the peer");
    return;
  }
  for (auto _ : state) {
    const long long target = g_handled.load() + kBatch;
    rig.peer.SendFrames(kPayload, kBatch);
    while (g_handled.load() < target) rig.manager->Run(0);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  connector.Close(CECloseMode_Program);
}

void BM_LobbySocketToHandlerWindow(benchmark::State& state) {
  Rig& rig = Rig::Get();
  // The lobby command class's receive step serves the peer's code.
  VField::VFNCBase::AllocAt<VFNCLobbyCmd>(kPeerCode);
  CountingHandler handler;
  VFCliConnector connector;
  connector.SetNotifyWnd(rig.window);
  connector.SetEventHandle(&handler);
  Pump(state, connector);
}

void BM_FrameworkSocketToDispatcherAlone(benchmark::State& state) {
  Rig::Get();
  VField::VFNCBase::AllocAt<CountingCommand>(kPeerCode);
  VField::VFClientConnector connector;
  Pump(state, connector);
}

// What one package's hop to the UI thread costs by itself: a WM_NETEVENT sent to the
// notify window, whose routing finds no source and returns.
void BM_SendMessageToUiThreadAlone(benchmark::State& state) {
  Rig& rig = Rig::Get();
  std::uint8_t payload[VField::VFRNetBuffer::kPayloadSize + VField::kNetHeadSize] = {};
  for (auto _ : state)
    for (int i = 0; i < kBatch; ++i)
      SendMessageA(rig.window, WM_NETEVENT, kPeerCode, reinterpret_cast<LPARAM>(payload + VField::kNetHeadSize));
  state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK(BM_FrameworkSocketToDispatcherAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LobbySocketToHandlerWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SendMessageToUiThreadAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
