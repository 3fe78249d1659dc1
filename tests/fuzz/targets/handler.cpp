// Every handler of a package from the hall or a game server, fed from a logged-in state:
// the program runs on the installation, headless, and is taken into the demo hall and
// into a room as the main window's tests do it (once per process); then the hall is
// stopped and the connections forget their handlers, so that nothing but the input
// reaches the program. Each input is a list of packages, each one
//   flags (u8), length (u16), payload (length bytes: code u16, sub-command u8, the body)
// handed to the main window (the hall connection's handler: the tree, the log-in state,
// the pages of the services and the shell's dialogs through its router) or, with flag
// bit 0, to the room view (its game server connection). Bit 1 refuses the boxes and
// dialogs the package opens; without it they are accepted. Bits 2 to 7 all set show the
// main window (it stands hidden otherwise) and draw what the package changed. Code 8 is skipped: those are the connections' own events, never a
// peer's.
//
// After each input what a package can change is put back: the boxes are closed, pending
// messages handled (a quit is dropped), the user's record and the game manager's state
// restored, the tree sent again when a package changed it, and the room entered again
// when the user is out of it. With HALL_FUZZ_SEEDS=<folder> the packages the program got
// from the demo hall are written there as seeds, one file each.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppTestSupport.h"
#include "FuzzSupport.h"
#include "HallEntry.h"
#include "HallFixture.h"
#include "framework/VFRNetBuffer.h"
#include "lobby/app/CLobbyClientApp.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/CMessageBox.h"
#include "lobby/core/LobbyWire.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFPayload.h"
#include "lobby/core/GSNPCObject.h"
#include "lobby/core/VFSocketEventHandle.h"
#include "platform/shell/ProcessLauncher.h"
#include "platform/user/Harness.h"
#include "room/CUIRoom.h"
#include "room/VFGameTree.h"
#include "room/VFGameTreeWire.h"
#include "room/VFTreeNode.h"

namespace {

using Package = std::vector<std::uint8_t>;

constexpr int kMaxPackages = 16;
constexpr std::uint8_t kToRoom = 1;
constexpr std::uint8_t kRefuse = 2;
// All six bits: drawing is the slow part of a package, so that random flags seldom ask
// for it.
constexpr std::uint8_t kPaint = 0xFC;
constexpr char kRoomName[] = "新手房";

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "handler target: %s\n", what);
  std::abort();
}

// Runs posted functions on the UI thread from whatever loop takes its messages.
class Poster {
 public:
  void Create() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "HallFuzzPoster";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "HallFuzzPoster", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  }
  void Post(std::function<void()> fn) {
    PostMessageA(window_, kRun, 0, reinterpret_cast<LPARAM>(new std::function<void()>(std::move(fn))));
  }

 private:
  static constexpr UINT kRun = WM_USER + 0x2F1;
  static LRESULT Proc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m != kRun) return DefWindowProcA(hwnd, m, w, l);
    std::unique_ptr<std::function<void()>> fn(reinterpret_cast<std::function<void()>*>(l));
    (*fn)();
    return 0;
  }
  HWND window_ = nullptr;
};

// Hands a connection's packages on to their handler (if any) and keeps a copy of each.
class Recorder : public VFSocketEventHandle {
 public:
  explicit Recorder(VFSocketEventHandle* to) : to_(to) {}
  int OnSocketEvent(std::uint16_t code, std::uint8_t* payload) override {
    const VFPayload package = VFPayload::OfPackage(payload);
    got.emplace_back(package.Bytes(), package.Bytes() + package.Length());
    return to_ ? to_->OnSocketEvent(code, payload) : 0;
  }
  std::vector<Package> got;

 private:
  VFSocketEventHandle* to_;
};

VFServer* FindServer(VFTreeNode* node, const MTS::_String& name) {
  if (!node) return nullptr;
  auto* server = dynamic_cast<VFServer*>(node);
  if (server && server->GetServerName() == name) return server;
  for (unsigned i = 0; i < node->GetChildCount(); ++i)
    if (VFServer* found = FindServer(node->GetChild(i), name)) return found;
  return nullptr;
}

class Session {
 public:
  Session();
  void Run(const std::uint8_t* data, std::size_t size);

 private:
  void Enter();
  void AskServices(halltest::Hall& hall, Recorder& recorder);
  void Deliver(VFSocketEventHandle* to, VFCliConnector* source, const std::uint8_t* payload, std::size_t size);
  void CloseBoxes();
  void Drain();
  void Restore(bool treeChanged, bool roomTouched);
  void EnterRoomAgain();
  void WriteSeeds(const char* folder) const;

  CUIRoom* Room() const { return dynamic_cast<CUIRoom*>(main_->FindNamedControl(MTS::_String("房间"))); }

  platform::user::Harness h_;
  Poster poster_;
  HDC screen_ = nullptr;
  std::unique_ptr<CLobbyClientApp> app_;
  CLobbyClientDlg* main_ = nullptr;
  CUIRoom* room_ = nullptr;
  VFCliConnector* hall_ = nullptr;
  // What the hall sent after the entry (the tree), and the room's way in.
  std::vector<Package> treePackages_;
  std::vector<Package> roomEntry_;
  std::vector<Package> hallPackages_;
  // The state a package may change, as the entry left it.
  VFUserInfo self_{};
  GSServerID currentServer_{};
  std::int32_t drawsLeft_ = 0;
  std::uint8_t locked_ = 0;
  VFLoginInfo loginInfo_{};
  // Boxes opened while a package is handled are answered by the closer.
  bool delivering_ = false;
  bool refuse_ = false;
  // Windows are drawn only for a package that asks for it.
  bool paint_ = false;
};

// Game programs do not start: a started one would end at a moment of its own.
class NoPrograms : public platform::ProcessLauncher {
 public:
  std::shared_ptr<platform::SimulatedProcess> StartProcess(const platform::ProcessStart&) override { return nullptr; }
};

Session::Session() {
  apptest::PrepareInstallation();
  platform::SetProcessLauncher(std::make_shared<NoPrograms>());
  h_.Run([&] {
    poster_.Create();
    // The screen's surface lives while a DC of the screen does, and every dialog and font
    // asks the screen for its metrics: held here, it is made once, not for every dialog.
    screen_ = GetDC(nullptr);
  });
  Enter();
  if (const char* folder = std::getenv("HALL_FUZZ_SEEDS")) WriteSeeds(folder);
}

void Session::Enter() {
  halltest::Hall hall;
  app_ = std::make_unique<CLobbyClientApp>();
  poster_.Post([] { AfxWinMain(nullptr, nullptr, const_cast<char*>(""), SW_SHOWDEFAULT); });
  if (!apptest::WaitUntil([&] { return apptest::VisibleLoginWindow(h_, *app_) != nullptr; }, 20000))
    Fail("no log-in window");
  main_ = h_.Call([&] { return app_->GetMainDlg(); });
  apptest::HallEntry entry("demo", "demo123", hall.LoginPort(), main_);
  h_.Run([&] { entry.Begin(); });
  if (!apptest::WaitUntil([&] { return entry.Entered() || entry.Failed(); }, 20000) || entry.Failed())
    Fail("the entry into the hall failed");
  VFServer* server = nullptr;
  if (!apptest::WaitUntil(
          [&] { return h_.Call([&] { return (server = FindServer(main_->GetGameTree().GetRoot(), MTS::_String(kRoomName))) != nullptr; }); },
          20000))
    Fail("no game tree");
  // The tree once more, kept: it is sent again after a package that changed it.
  Recorder hallRecorder(main_);
  h_.Run([&] {
    hall_ = VFCliManager::GetInstance()->GetHallConnector();
    hall_->SetEventHandle(&hallRecorder);
    main_->RequestHallData();
  });
  if (!apptest::WaitUntil([&] { return h_.Call([&] {
        for (const Package& p : hallRecorder.got)
          if (p.size() > 3 && p[0] == LobbyCode::kLobby && p[2] == TreeMsg::kTreeText && (p[3] & TreeMsg::kLastChunk))
            return true;
        return false;
      }); }, 20000))
    Fail("the tree did not come again");
  if (std::getenv("HALL_FUZZ_SEEDS")) AskServices(hall, hallRecorder);
  std::unique_ptr<Recorder> roomRecorder;
  h_.Run([&] {
    room_ = Room();
    server = FindServer(main_->GetGameTree().GetRoot(), MTS::_String(kRoomName));
    room_->EnterRoom(server);
    roomRecorder = std::make_unique<Recorder>(room_);
    room_->GetConnector()->SetEventHandle(roomRecorder.get());
  });
  if (!apptest::WaitUntil([&] { return h_.Call([&] { return room_->GetState() == CUIRoom::kInRoom; }); }, 20000))
    Fail("the room was not entered");
  h_.WaitIdle();
  // From here nothing but the inputs: the time stands still (no timer fires), the tick
  // thread (which hands the connections' packages over) ends, the connections forget
  // their handlers and the hall goes.
  h_.SetClock(h_.Clock());
  SetEvent(app_->GetStopEvent());
  WaitForSingleObject(app_->GetTickThread(), INFINITE);
  h_.Run([&] {
    hall_->SetEventHandle(nullptr);
    room_->GetConnector()->SetEventHandle(nullptr);
    for (Package& p : hallRecorder.got) {
      const bool tree = p.size() >= 3 && p[0] == LobbyCode::kLobby &&
                        (p[2] == TreeMsg::kTreeText || p[2] == TreeMsg::kNodeText || p[2] == TreeMsg::kServerState);
      (tree ? treePackages_ : hallPackages_).push_back(p);
    }
    roomEntry_ = roomRecorder->got;
    CGameManager& game = CGameManager::GetInstance();
    if (!game.ownPlayer) Fail("no own player");
    self_ = game.ownPlayer->Info();
    currentServer_ = game.currentServer;
    drawsLeft_ = game.lotteryDrawsLeft;
    locked_ = game.accountLocked;
    loginInfo_ = game.loginInfo;
  });
  hall.Stop();
  h_.WaitIdle();
  // Hidden, the windows are not drawn (a frame takes far longer than most handlers), also
  // where the program draws at once; a package with the paint flag shows them.
  h_.Run([&] { main_->ShowWindow(SW_HIDE); });
}

// The requests of the services' pages, for their replies as seeds: the lottery, the
// shop, the account's lock, the user's items and information, the bank.
void Session::AskServices(halltest::Hall& hall, Recorder& recorder) {
  CGameManager& game = CGameManager::GetInstance();
  const hallprobe::Key key{game.userKey.kind, game.userKey.index, game.userKey.id};
  const hallprobe::Digest bank = hallprobe::Md5("123456");
  const hallprobe::Digest wrong = hallprobe::Md5("654321");
  const std::vector<hallprobe::Bytes> requests = {
      hallprobe::HeadOnly(5, 7, key),       hallprobe::HeadOnly(5, 14, key),
      hallprobe::HeadOnly(5, 16, key),      hallprobe::HeadOnly(5, 18, key),
      hallprobe::Buy(key, 1, 1),            hallprobe::Buy(key, 9999, 1),
      hallprobe::Lock(key, 1, ""),          hallprobe::Lock(key, 0, ""),
      hallprobe::UseItem(key, 0),           hallprobe::UseItem(key, 200),
      hallprobe::ChangeInfo(key, "新昵称", 3, 1, 110000),
      hallprobe::BankOpen(key, wrong),      hallprobe::BankOpen(key, bank),
      hallprobe::Deposit(key, 100),         hallprobe::Withdraw(key, bank, 50),
      hallprobe::Withdraw(key, wrong, 50),  hallprobe::Deposit(key, 1LL << 40),
      hallprobe::PasswordChange(5, 12, key, wrong, bank),
      hallprobe::PasswordChange(17, 10, key, wrong, bank),
      hallprobe::BankRecover(key, bank, "demo", "demo@example.com"),
  };
  // The main window's boxes would wait for a click: the requests' replies are only kept.
  Recorder keep(nullptr);
  h_.Run([&] { hall_->SetEventHandle(&keep); });
  for (const hallprobe::Bytes& request : requests) {
    const std::size_t logged = hall.Log().Count(" REQ ");
    h_.Run([&] { hall_->SendData(request.data(), static_cast<int>(request.size()), 0); });
    hall.Log().WaitFor(" REQ ", logged + 1);
  }
  // The last replies are on their way once the hall has logged the last request.
  apptest::WaitUntil([&] { return h_.Call([&] { return keep.got.size() >= requests.size(); }); }, 3000);
  h_.Run([&] {
    hall_->SetEventHandle(&recorder);
    recorder.got.insert(recorder.got.end(), keep.got.begin(), keep.got.end());
  });
}

void Session::Deliver(VFSocketEventHandle* to, VFCliConnector* source, const std::uint8_t* payload, std::size_t size) {
  auto package = std::make_unique<VField::VFRNetBuffer>();
  package->PrepareHead();
  size = std::min<std::size_t>(size, VField::VFRNetBuffer::kPayloadSize);
  package->length = static_cast<std::uint32_t>(size);
  package->source = source;
  package->sourceSerial = source ? source->GetSerial() : 0;
  std::memset(package->payload, 0, sizeof package->payload);
  if (size) std::memcpy(package->payload, payload, size);
  to->OnSocketEvent(package->GetCode(), package->payload);
}

// Answers every modal dialog that is open; while a package is handled it comes back
// after each message, for the boxes that open later.
void Session::CloseBoxes() {
  if (!delivering_) return;
  EnumWindows(
      [](HWND hwnd, LPARAM self) -> BOOL {
        auto* session = reinterpret_cast<Session*>(self);
        auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
        if (!dialog || !(dialog->m_nFlags & WF_CONTINUEMODAL)) return TRUE;
        if (auto* box = dynamic_cast<CMessageBox*>(dialog))
          box->EndDialog(session->refuse_ ? CMessageBox::kResultCancel : CMessageBox::kResultOk);
        else if (session->refuse_)
          dialog->OnCancel();
        else
          dialog->OnOK();
        return TRUE;
      },
      reinterpret_cast<LPARAM>(this));
  poster_.Post([this] { CloseBoxes(); });
}

void Session::Drain() {
  MSG msg;
  for (int i = 0; i < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_QUIT) continue;
    if (msg.message == WM_PAINT && !paint_) {
      ValidateRect(msg.hwnd, nullptr);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void Session::EnterRoomAgain() {
  VFServer* server = FindServer(main_->GetGameTree().GetRoot(), MTS::_String(kRoomName));
  if (!server || room_->GetState() != CUIRoom::kIdle) return;
  room_->EnterRoom(server);
  VFCliConnector* connector = room_->GetConnector();
  if (!connector) return;
  connector->SetEventHandle(nullptr);
  // The connect attempt to the hall that went fails at once on its own thread; it is
  // waited for, so that it does not run into the next input (its thread is not ours to
  // join: once its result is in, only its last steps are left).
  for (int i = 0; i < 100000 && connector->IsConnectThreadRunning(); ++i) std::this_thread::yield();
  for (const Package& p : roomEntry_) Deliver(room_, connector, p.data(), p.size());
}

void Session::Restore(bool treeChanged, bool roomTouched) {
  CGameManager& game = CGameManager::GetInstance();
  if (game.ownPlayer) game.ownPlayer->Info() = self_;
  game.currentServer = currentServer_;
  game.lotteryDrawsLeft = drawsLeft_;
  game.accountLocked = locked_;
  game.loginInfo = loginInfo_;
  if (treeChanged)
    for (const Package& p : treePackages_) Deliver(main_, hall_, p.data(), p.size());
  // The room's players, tables and chat are what the room's packages (and the hall's
  // chat and announcements) change: the room is left and entered again as it was.
  if (roomTouched || room_->GetState() != CUIRoom::kInRoom) {
    if (room_->GetState() != CUIRoom::kIdle) room_->ExitRoom();
    EnterRoomAgain();
  }
}

void Session::Run(const std::uint8_t* data, std::size_t size) {
  h_.Run([&] {
    bool treeChanged = false;
    bool roomTouched = false;
    std::size_t at = 0;
    for (int n = 0; n < kMaxPackages && at + 3 <= size; ++n) {
      const std::uint8_t flags = data[at];
      std::size_t length = data[at + 1] | (data[at + 2] << 8);
      at += 3;
      length = std::min(length, size - at);
      const std::uint8_t* payload = data + at;
      at += length;
      const std::uint16_t code = length >= 2 ? static_cast<std::uint16_t>(payload[0] | (payload[1] << 8)) : 0;
      if (code == LobbyCode::kSocketEvent) continue;
      // A tree text without flags says the hall has no game list for the user: the main
      // window goes and the program ends, and every later package would need a new
      // process (a second to start). That path is the program's end, not a handler's.
      if (!(flags & kToRoom) && code == LobbyCode::kLobby && length >= sizeof(VFTreeTextMsg) &&
          payload[2] == TreeMsg::kTreeText && payload[offsetof(VFTreeTextMsg, flags)] == 0)
        continue;
      if (!(flags & kToRoom) && length >= 3 && (payload[0] | (payload[1] << 8)) == LobbyCode::kLobby &&
          (payload[2] == TreeMsg::kTreeText || payload[2] == TreeMsg::kNodeText || payload[2] == TreeMsg::kServerState))
        treeChanged = true;
      if ((flags & kToRoom) || code == LobbyCode::kChat || code == LobbyCode::kServerText) roomTouched = true;
      refuse_ = (flags & kRefuse) != 0;
      const bool paint = (flags & kPaint) == kPaint;
      if (paint) main_->ShowWindow(SW_SHOWNA);
      delivering_ = true;
      poster_.Post([this] { CloseBoxes(); });
      if (flags & kToRoom)
        Deliver(room_, room_->GetConnector(), payload, length);
      else
        Deliver(main_, hall_, payload, length);
      delivering_ = false;
      paint_ = paint;
      Drain();
      paint_ = false;
      if (!main_->GetSafeHwnd() || !::IsWindow(main_->GetSafeHwnd())) {
        // The main window went: the program ends here, and so does this process (AFL++
        // starts the next); a replay says that the inputs after this one were not run.
        std::fprintf(stderr, "handler target: the main window went; the process ends here\n");
        std::_Exit(0);
      }
    }
    // A package may have shown the main window (a box brings it forward): it is hidden
    // before the restore, which would draw it otherwise.
    if (main_->IsWindowVisible()) main_->ShowWindow(SW_HIDE);
    Restore(treeChanged, roomTouched);
    Drain();
  });
  // The UI thread goes on a little after its answer (out of the sent message, back into its
  // wait): the input ends only when it waits again, or that tail would fall at random into
  // this input's coverage or the next one's.
  h_.WaitIdle();
}

void Session::WriteSeeds(const char* folder) const {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  int n = 0;
  const auto write = [&](std::uint8_t flags, const std::vector<Package>& packages, const char* name) {
    for (const Package& p : packages) {
      if (p.size() >= 2 && (p[0] | (p[1] << 8)) == LobbyCode::kSocketEvent) continue;
      char file[256];
      std::snprintf(file, sizeof file, "%s/%s_%02u_%u_%03d", folder, name, p.size() > 1 ? p[0] : 0u,
                    p.size() > 2 ? p[2] : 0u, n++);
      std::ofstream out(file, std::ios::binary);
      const std::uint8_t head[3] = {flags, static_cast<std::uint8_t>(p.size()), static_cast<std::uint8_t>(p.size() >> 8)};
      out.write(reinterpret_cast<const char*>(head), 3);
      out.write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(p.size()));
    }
  };
  write(0, hallPackages_, "hall");
  write(0, treePackages_, "tree");
  write(kToRoom, roomEntry_, "room");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The inputs name the servers the program connects to (a tree's rooms, a log-in's hall):
  // kept off the network of the tests and programs running beside this one.
  static const bool isolated = [] {
    if (fuzz::IsolateNetwork()) return true;
    std::fprintf(stderr, "handler target: no network of its own; connections reach this machine's servers\n");
    return false;
  }();
  (void)isolated;
  fuzz::Setup();
  static Session* session = [] {
    auto* made = new Session();  // lives as long as the process
    fuzz::ForgetCoverage();
    return made;
  }();
  session->Run(data, size);
  return 0;
}
