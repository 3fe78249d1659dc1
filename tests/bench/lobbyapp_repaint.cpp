// Repainting the whole main window of the running client (its frame, the left view, the
// notice line, the game grid with a full page of twelve games and the web views) against
// a memcpy of the window's surface in the same run. "ms" is one repaint, "x_memcpy" the
// ratio; the aim is a repaint within 4 ms.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Baselines.h"
#include "lobby/app/CLobbyClientApp.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/app/CLoginDlg.h"
#include "platform/sound/FakeSoundDevice.h"
#include "support/Installation.h"
#include "platform/user/Harness.h"
#include "room/CUIGameTree.h"
#include "room/VFGameTreeWire.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGames = 12;

void UseInstallation() {
  static const bool done = [] {
    fs::current_path(testing_support::FreshInstallationCopy(HALL_INSTALL_DIR, "hall_bench_repaint"));
    platform::sound::UseFakeSoundDevice(std::make_shared<platform::sound::FakeSoundDevice>());
    return true;
  }();
  (void)done;
}

// A full page of games with the demo hall's pictures, as the hall writes the tree.
std::string FullPage() {
  const char* pictures[] = {"ddz", "xq", "wzq", "llk"};
  std::string t = "GameList = [VFListType]\r\n{\r\n\tCount = " + std::to_string(kGames) +
                  "\r\n\tObjectType = VFNullType\r\n\tEnumName = \"\"\r\n";
  for (int g = 0; g < kGames; ++g) {
    t += "\tGame_" + std::to_string(g) + " = [VFGameType]\r\n\t{\r\n\t\tRes = \"" + pictures[g % 4] +
         "\"\r\n\t\tName = \"游戏" + std::to_string(g) + "\"\r\n\t\tType = " + (g % 4 == 3 ? "1" : "0") +
         "\r\n\t\tRuleUrl = \"http://www.example.com/rules.html\"\r\n\t}\r\n";
  }
  return t + "}\r\n";
}

void BM_MainWindowRepaint(benchmark::State& state) {
  UseInstallation();
  platform::user::Harness harness;
  auto app = std::make_unique<CLobbyClientApp>();
  std::atomic<bool> ended{false};
  std::thread program([&] {
    harness.Run([&] { AfxWinMain(nullptr, nullptr, const_cast<char*>(""), SW_SHOWDEFAULT); });
    ended = true;
  });
  while (!harness.Call([&] { return app->GetLoginDlg() && app->GetLoginDlg()->IsWindowVisible(); }))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  CLobbyClientDlg* main = harness.Call([&] { return app->GetMainDlg(); });
  const std::string tree = FullPage();
  RECT client{};
  harness.Run([&] {
    app->GetLoginDlg()->ShowWindow(SW_HIDE);
    main->GetGameTree().OnTreeText(MTS::_String(tree.c_str(), static_cast<int>(tree.size())),
                                   TreeMsg::kFirstChunk | TreeMsg::kLastChunk, MTS::_String());
    main->GetGameGrid()->SetRoot(main->GetGameTree().GetRoot());
    main->ShowWindow(SW_SHOW);
    main->GetClientRect(&client);
  });
  harness.WaitIdle();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the web views' pages are in
  harness.WaitIdle();

  const HWND window = main->GetSafeHwnd();
  const double copy = bench::MemcpySeconds(static_cast<std::size_t>(client.right) * client.bottom * 4);
  double repaint = 0;
  for (auto _ : state) {
    harness.Run([&] {
      const auto start = std::chrono::steady_clock::now();
      RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      repaint += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
  }
  repaint /= static_cast<double>(state.iterations());
  state.counters["ms"] = repaint * 1000;
  state.counters["x_memcpy"] = repaint / copy;
  state.counters["cells"] = kGames;

  harness.Run([] { PostQuitMessage(0); });
  program.join();
  app.reset();
}
BENCHMARK(BM_MainWindowRepaint)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
