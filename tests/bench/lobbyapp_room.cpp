// The room view of the running client with 100 tables and 300 players: the enter reply
// 19/1 with the player list (18/4, 40 a message) and the table list (19/6) up to the
// tables drawn, and a page switch, each against a repaint of the same window with the
// room page shown but no tables drawn, in the same run ("x_repaint", aim within 3). The
// room's connection stands to a loopback peer that answers the handshake; the server's
// messages are handed to the room as the dispatcher hands them over. "room_kb" is the
// private memory the filled room adds.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/VFRNetBuffer.h"
#include "lobby/app/CLobbyClientApp.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/app/CLoginDlg.h"
#include "lobby/core/CGameManager.h"
#include "platform/sound/FakeSoundDevice.h"
#include "platform/user/Harness.h"
#include "room/CUIRoom.h"
#include "room/VFGameTree.h"
#include "room/VFGameTreeWire.h"
#include "room/VFTreeNode.h"
#include "socket_peer.h"
#include "support/Installation.h"
#include "tools/hall_server/core/DataWriter.h"

namespace {

namespace fs = std::filesystem;

// The seats in Entry come from these numbers: p / 3 and p % 3 spread 300 players over tables 0 to
// 99 with three at each. The table count and the table numbers travel as single bytes, so kTables
// cannot pass 255.
constexpr int kTables = 100;
constexpr int kPlayers = 300;
constexpr int kPerList = 40;

// The static initializer runs once per process, so the second benchmark keeps the same folder and
// sound device. Both benchmarks call this before they build a Client, which starts the program
// with that folder as the current one.
void UseInstallation() {
  static const bool done = [] {
    fs::current_path(testing_support::FreshInstallationCopy(HALL_INSTALL_DIR, "hall_bench_room"));
    platform::sound::UseFakeSoundDevice(std::make_shared<platform::sound::FakeSoundDevice>());
    return true;
  }();
  (void)done;
}

// One game holding one server, whose address is loopback and whose port is the caller's; EnterRoom
// therefore connects to the peer of this process.
std::string Tree(unsigned short port) {
  demohall::DataWriter w(0);
  w.Open("GameList", "VFListType");
  w.ListHead(1);
  w.Open("Game_ddz", "VFGameType");
  w.Int("SID", 1);
  w.Int("SType", 0);
  w.Text("Res", "ddz");
  w.Text("Name", "斗地主");
  w.Int("Category", 1);
  w.Int("Type", 0);
  w.Int("State", 0);
  w.Text("Url", "");
  w.Text("RuleUrl", "");
  w.OpenMember("Subs");
  w.ListHead(1);
  w.Open("Server_big", "VFServerType");
  w.Int("SID", 1);
  w.Int("SType", 0);
  w.Text("Res", "");
  w.OpenMember("GID");
  w.Int("Kind", 4);
  w.Int("Num", 1);
  w.Close();
  w.Text("OIp", "127.0.0.1");
  w.Int("OPort", port);
  w.Text("Module", "DouDiZhu/DouDiZhu");
  w.Text("SName", "大房间");
  w.Int("Count", kPlayers);
  w.Int("DskNum", kTables);
  w.Int("State", 0);
  w.Int("RoomMode", 0);
  w.Text("PStr", "");
  // From here the closes end Server_big, Subs, Game_ddz and GameList in that order; GID was closed
  // above.
  w.Close();
  w.Close();
  w.Close();
  w.Close();
  return w.Result();
}

using Bytes = std::vector<std::uint8_t>;

// Writes 11 bytes from at: the byte 6, the index in two bytes, then an eight-byte id. Index 100
// gives 6, 100, 20100. The caller's buffer must have room for all 11.
void Key(Bytes& b, std::size_t at, std::uint16_t index) {
  b[at] = 6;
  std::memcpy(&b[at + 1], &index, 2);
  const std::int64_t id = 20000 + index;
  std::memcpy(&b[at + 3], &id, 8);
}

// The server's messages of one entry: 19/1, the players 40 a message, the tables.
std::vector<Bytes> Entry(const VField::GSGlobalID& self) {
  // The zero fill of each buffer matters: the high byte of the message code, the ends of the
  // nicknames and the fields not set here all rely on it.
  std::vector<Bytes> messages;
  Bytes enter(724, 0);
  enter[0] = 19;
  enter[2] = 1;
  std::memcpy(&enter[3], &self, 11);
  const std::uint8_t address[4] = {127, 0, 0, 1};
  std::memcpy(&enter[36], address, 4);
  // A player's record begins with the key and has the nickname at offset 11; the list entries
  // below use the same layout from at + 14.
  std::memcpy(&enter[42], &self, 11);
  std::memcpy(&enter[42 + 11], "我", 3);
  enter[715] = 2;
  enter[722] = enter[723] = 255;
  messages.push_back(enter);
  // 300 players at 40 a message make eight messages: seven of 5846 bytes (6 + 146 * 40) and a last
  // one of 2926 with the remaining 20.
  for (int first = 0; first < kPlayers; first += kPerList) {
    const int n = std::min(kPerList, kPlayers - first);
    Bytes list(6 + 146 * static_cast<std::size_t>(n), 0);
    list[0] = 18;
    list[2] = 4;
    const auto count = static_cast<std::uint16_t>(n);
    std::memcpy(&list[4], &count, 2);
    for (int i = 0; i < n; ++i) {
      const int p = first + i;
      const std::size_t at = 6 + 146 * static_cast<std::size_t>(i);
      // The entry's key and the one in its record, 14 bytes on, must name the same player. Indexes
      // run from 100 to 399, clear of the own player's 7, and Departures builds the same keys to
      // take the players out again.
      Key(list, at, static_cast<std::uint16_t>(100 + p));
      // Player 299 gets 99 and 2, the last chair of the last table.
      list[at + 12] = static_cast<std::uint8_t>(p / 3);
      list[at + 13] = static_cast<std::uint8_t>(p % 3);
      Key(list, at + 14, static_cast<std::uint16_t>(100 + p));
      const std::string nick = "玩家" + std::to_string(p);
      std::memcpy(&list[at + 14 + 11], nick.data(), nick.size());
      list[at + 14 + 54] = static_cast<std::uint8_t>(p % 20);  // level
      list[at + 14 + 72] = static_cast<std::uint8_t>(p % 20);  // avatar
      list[at + 143] = static_cast<std::uint8_t>(p % 4 == 0 ? 5 : 2);
    }
    messages.push_back(list);
  }
  // Five bytes of head, then three for each table: its number and two values that vary the
  // picture. Tables 3, 13 and so on to 93 get the flag 1, and tables 2, 7, 12 and so on get 3
  // instead of 1; the two groups do not overlap.
  Bytes tables(5 + 3 * kTables, 0);
  tables[0] = 19;
  tables[2] = 6;
  tables[4] = kTables;
  for (int t = 0; t < kTables; ++t) {
    tables[5 + 3 * t] = static_cast<std::uint8_t>(t);
    tables[6 + 3 * t] = t % 10 == 3;
    tables[7 + 3 * t] = t % 5 == 2 ? 3 : 1;
  }
  messages.push_back(tables);
  return messages;
}

// The players' leaving (18/1), which empties the room again between two entries.
std::vector<Bytes> Departures() {
  std::vector<Bytes> messages;
  for (int p = 0; p < kPlayers; ++p) {
    Bytes left(14, 0);
    left[0] = 18;
    left[2] = 1;
    // The keys must match those Entry hands out. The own player's key is not among them.
    Key(left, 3, static_cast<std::uint16_t>(100 + p));
    messages.push_back(left);
  }
  return messages;
}

// Hands the messages to the room as the dispatcher does (a package each).
void Deliver(CUIRoom* room, const std::vector<Bytes>& messages) {
  // One buffer serves all messages and is overwritten by the next, so a payload holds its message
  // only during its own OnSocketEvent call. Both callers deliver on the UI thread, which keeps the
  // uses in turn.
  static auto package = std::make_unique<VField::VFRNetBuffer>();
  for (const Bytes& m : messages) {
    package->length = static_cast<std::uint32_t>(m.size());
    std::memcpy(package->payload, m.data(), m.size());
    // The code is the first two bytes, low byte first (19, 0 gives 19); the payload still starts
    // with it.
    room->OnSocketEvent(static_cast<std::uint16_t>(m[0] | m[1] << 8), package->payload);
  }
}

// Code 8, sub 2 and a byte 1, handed to the room between two entries, after the departures and
// ahead of the next 19/1.
Bytes Connected() { return Bytes{8, 0, 2, 1}; }

// Private memory of the process in kB (Private_Clean + Private_Dirty of every mapping).
long PrivateKb() {
  std::ifstream in("/proc/self/smaps_rollup");
  std::string line;
  long total = 0;
  // Both labels are 14 characters long, so one substr(14) reaches the number of either; stol skips
  // the blanks before it and stops at the unit. Without the file the loop does not run and the
  // result is 0.
  while (std::getline(in, line))
    if (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0) total += std::stol(line.substr(14));
  return total;
}

// The whole client on a thread of its own, driven from the benchmark's thread through the harness.
// The constructor returns once the main window is shown with the tree in it; the destructor ends
// the program before the members go.
struct Client {
  platform::user::Harness harness;
  std::unique_ptr<CLobbyClientApp> app = std::make_unique<CLobbyClientApp>();
  std::thread program;
  socket_bench::PosixPeer peer;
  // These three are filled in by the constructor and not freed here; they belong to the running
  // program and are of use only until the destructor.
  CLobbyClientDlg* main = nullptr;
  CUIRoom* room = nullptr;
  HWND window = nullptr;

  Client() {
    program = std::thread([this] { harness.Run([] { AfxWinMain(nullptr, nullptr, const_cast<char*>(""), SW_SHOWDEFAULT); }); });
    // The dialog pointer can still be null while the program starts, hence the test before
    // IsWindowVisible.
    while (!harness.Call([&] { return app->GetLoginDlg() && app->GetLoginDlg()->IsWindowVisible(); }))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    main = harness.Call([&] { return app->GetMainDlg(); });
    const std::string tree = Tree(peer.Port());
    // Nobody logs in: the dialog is only hidden, and the tree and the player's key that the room
    // needs are put in place by hand.
    harness.Run([&] {
      app->GetLoginDlg()->ShowWindow(SW_HIDE);
      main->GetGameTree().OnTreeText(MTS::_String(tree.c_str(), static_cast<int>(tree.size())),
                                     TreeMsg::kFirstChunk | TreeMsg::kLastChunk, MTS::_String());
      main->ShowWindow(SW_SHOW);
      // Must equal the key passed to Entry, which marks the own player in 19/1.
      CGameManager::GetInstance().userKey = VField::GSGlobalID{6, 7, 10007};
      room = dynamic_cast<CUIRoom*>(main->FindNamedControl(MTS::_String("房间")));
      window = main->GetSafeHwnd();
    });
  }
  ~Client() {
    // PostQuitMessage acts on the calling thread's queue, so it has to run on the UI thread. The
    // join then waits for AfxWinMain to return, and only after that is the application object
    // destroyed.
    harness.Run([] { PostQuitMessage(0); });
    program.join();
    app.reset();
  }
  VFServer* Server() {
    // Root, then its first game, then that game's first server: the only ones Tree writes.
    return harness.Call([&] { return dynamic_cast<VFServer*>(main->GetGameTree().GetRoot()->GetChild(0)->GetChild(0)); });
  }
  // Connected to the peer, in state 3 (waiting for the enter reply), the room page shown.
  bool Connect() {
    VFServer* server = Server();
    harness.Run([&] { room->EnterRoom(server); });
    // Waits up to about 5 seconds (500 times 10 ms). Each look at the state is a short call on the
    // UI thread, which stays free in between to handle the connection's events.
    for (int i = 0; i < 500 && harness.Call([&] { return room->GetState(); }) != CUIRoom::kEntering; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Shown and left to settle here, so that the first painting of the page does not fall into the
    // baseline.
    harness.Run([&] { room->Show(); });
    harness.WaitIdle();
    return harness.Call([&] { return room->GetState(); }) == CUIRoom::kEntering;
  }
  // Seconds for one full repaint, to be called on the UI thread. RDW_UPDATENOW has the painting
  // done before RedrawWindow returns, so the clock covers it.
  double Repaint() {
    const auto start = std::chrono::steady_clock::now();
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Connected, and the repaint of the window without tables measured; false (the
  // benchmark skipped) when the room does not connect.
  bool Ready(benchmark::State& state, double* baseline) {
    // The order matters: the baseline is taken after the room page is up but before any 19/6 has
    // brought tables.
    if (!Connect()) {
      state.SkipWithError("the room did not connect to the loopback peer");
      return false;
    }
    *baseline = BaselineRepaint(50);
    return true;
  }
  double BaselineRepaint(int times) {
    double total = 0;
    // The clock runs inside Repaint, so the hand-over to the UI thread is not counted.
    for (int i = 0; i < times; ++i) harness.Run([&] { total += Repaint(); });
    return total / times;
  }
};

void BM_RoomEnterToTablesDrawn(benchmark::State& state) {
  UseInstallation();
  Client client;
  double baseline = 0;
  if (!client.Ready(state, &baseline)) return;
  const auto entry = Entry(VField::GSGlobalID{6, 7, 10007});
  const auto departures = Departures();
  long before = 0, after = 0;
  double total = 0;
  bool first = true;
  for (auto _ : state) {
    // The pause keeps the emptying of the room out of the framework's own time; the counters use
    // total, which is measured separately below.
    state.PauseTiming();
    if (first) before = PrivateKb();
    client.harness.Run([&] {
      // In the first round no player has come in yet; from the second on this undoes the entry of
      // the round before.
      Deliver(client.room, departures);
      Deliver(client.room, {Connected()});
    });
    state.ResumeTiming();
    client.harness.Run([&] {
      const auto start = std::chrono::steady_clock::now();
      Deliver(client.room, entry);
      // Forces the drawing into the measured span instead of leaving it to a later paint message.
      RedrawWindow(client.window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    // Memory is compared across the first round only, when the room goes from never filled to
    // filled.
    if (first) {
      after = PrivateKb();
      first = false;
    }
  }
  const double each = total / static_cast<double>(state.iterations());
  state.counters["ms"] = each * 1000;
  // Both are seconds for one round: 6 ms against a baseline of 2 ms would give 3.
  state.counters["x_repaint"] = each / baseline;
  state.counters["repaint_ms"] = baseline * 1000;
  state.counters["players"] = client.harness.Call([&] { return static_cast<double>(client.room->GetPlayerCount()); });
  state.counters["room_kb"] = static_cast<double>(after - before);
}
// With a fixed count the framework need not call the function repeatedly to find one; each call
// would start a whole client.
BENCHMARK(BM_RoomEnterToTablesDrawn)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_RoomPageSwitch(benchmark::State& state) {
  UseInstallation();
  Client client;
  double baseline = 0;
  if (!client.Ready(state, &baseline)) return;
  client.harness.Run([&] { Deliver(client.room, Entry(VField::GSGlobalID{6, 7, 10007})); });
  const int pages = client.harness.Call([&] { return client.room->GetPageCount(); });
  int page = 0;
  double total = 0;
  for (auto _ : state) {
    // With three pages the rounds show 1, 2, 0, 1 and so on, so with two or more pages each round
    // asks for another page than the round before.
    page = (page + 1) % pages;
    client.harness.Run([&] {
      const auto start = std::chrono::steady_clock::now();
      client.room->ShowPage(page);
      // Paints only what ShowPage has left invalid, while the baseline it is compared with
      // repaints the whole window.
      UpdateWindow(client.window);
      total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
  }
  const double each = total / static_cast<double>(state.iterations());
  state.counters["ms"] = each * 1000;
  state.counters["x_repaint"] = each / baseline;
  state.counters["pages"] = pages;
}
BENCHMARK(BM_RoomPageSwitch)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
