/*
 * Drives the running program from a test: it starts the program, enters a test hall, feeds in
 * packages, clicks controls and reads message boxes. The test runs beside the program's own
 * thread, so window objects are touched through h.Call, h.Run or Post, and results are awaited by
 * polling with a time limit. A test normally calls EnterHall first, since the later helpers use
 * the main window and the hall connection. The byte builder at the end composes the payloads.
 */
#include "AccountPagesFixture.h"

#include <cstring>

#include "framework/VFRNetBuffer.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/core/CMessageBox.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "support/Text.h"
#include "ui/core/UIMgr.h"

namespace servicetest {

// The order matters: the program ends first, then its lobby connections are dropped, and only then
// does the hall they lead to go away.
void AccountPagesTest::TearDown() {
  if (!ended_) {
    // PostQuitMessage acts on the thread that calls it, so it has to run inside the program's
    // message loop.
    Post([] { PostQuitMessage(0); });
    WaitEnded();
  }
  apptest::DropLobbyConnections(h);
  hall_.reset();
  ProgramTest::TearDown();
}

void AccountPagesTest::StartProgram() {
  Start();
  ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
}

CLobbyClientDlg* AccountPagesTest::Main() { return h.Call([&] { return app_->GetMainDlg(); }); }

void AccountPagesTest::EnterHall(const char* account, const char* password, const std::string& scenario) {
  // The hall must exist before the entry is made, because the entry takes its login port.
  hall_ = std::make_unique<halltest::Hall>(scenario);
  StartProgram();
  CLobbyClientDlg* main = Main();
  entry_ = std::make_unique<apptest::HallEntry>(account, password, hall_->LoginPort(), main);
  h.Run([&] { entry_->Begin(); });
  // Waiting for either outcome lets a refused login fail at once instead of using up the ten
  // seconds.
  ASSERT_TRUE(apptest::WaitUntil([&] { return entry_->Entered() || entry_->Failed(); }, 10000));
  ASSERT_FALSE(entry_->Failed());
  // The hall's answer 5/8 shows the window; clicks count from then on.
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return main->IsWindowVisible() != FALSE; }); }, 10000));
}

CUIWnd* AccountPagesTest::Page(const char* name) {
  return h.Call([&] { return app_->GetMainDlg()->FindNamedControl(MTS::_String(name)); });
}

// Clicks the middle of the control: edges at 100 and 180 give 140. The rectangle is read at the
// moment of the call, so the control must already be laid out.
void AccountPagesTest::ClickControl(CUIWnd* control) {
  const POINT at = h.Call([&] {
    const RECT r = control->GetAbsRect();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  });
  h.Click(Main()->GetSafeHwnd(), at);
}

void AccountPagesTest::Deliver(const std::vector<std::uint8_t>& payload) {
  // The payload is captured by value because the posted work may run after the caller's vector is
  // gone.
  Post([this, payload] {
    auto package = std::make_unique<VField::VFRNetBuffer>();
    package->PrepareHead();
    package->length = static_cast<std::uint32_t>(payload.size());
    package->source = VFCliManager::GetInstance()->GetHallConnector();
    std::memcpy(package->payload, payload.data(), payload.size());
    app_->GetMainDlg()->OnSocketEvent(package->GetCode(), package->payload);
  });
}

// Returns an empty string when no box opens within three seconds. The text is read before OK is
// clicked, while the box still exists, and the wait for closing keeps the next call from finding
// this same box.
std::string AccountPagesTest::DeliverBox(const std::vector<std::uint8_t>& payload) {
  Deliver(payload);
  CMessageBox* box = nullptr;
  if (!apptest::WaitUntil([&] { return (box = OpenBox()) != nullptr; }, 3000)) return "";
  const std::string text = BoxText(box);
  ClickOk(box);
  apptest::WaitUntil([&] { return OpenBox() == nullptr; }, 3000);
  return text;
}

void AccountPagesTest::SendHall(const std::vector<std::uint8_t>& request) {
  h.Run([&] {
    VFCliManager::GetInstance()->GetHallConnector()->SendData(request.data(), static_cast<int>(request.size()), 0);
  });
}

// Must look from the program's thread: MFC keeps its permanent handle map per thread, and a window
// missing from it yields null, which the cast passes on.
CMessageBox* AccountPagesTest::OpenBox() {
  return h.Call([&]() -> CMessageBox* {
    HWND box = nullptr;
    EnumWindows(
        [](HWND hwnd, LPARAM found) -> BOOL {
          // A callback lambda cannot capture, so the result travels through the LPARAM. Returning
          // FALSE stops the enumeration at the first visible box.
          if (IsWindowVisible(hwnd) && dynamic_cast<CMessageBox*>(CWnd::FromHandlePermanent(hwnd))) {
            *reinterpret_cast<HWND*>(found) = hwnd;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&box));
    return box ? static_cast<CMessageBox*>(CWnd::FromHandlePermanent(box)) : nullptr;
  });
}

std::string AccountPagesTest::BoxText(CMessageBox* box) {
  return h.Call([&] { return testing_support::Str(box->GetMessageText()); });
}

void AccountPagesTest::ClickOk(CMessageBox* box) {
  const POINT at = h.Call([&] {
    const RECT r = box->GetOkButton()->GetAbsRect();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  });
  h.Click(box->GetSafeHwnd(), at);
}

// A box may hold fn up until it is answered, so the wait ends either when fn returns or when a box
// appears. After OK it waits for fn again, because the posted work refers to locals of this
// function.
std::string AccountPagesTest::BoxOf(std::function<void()> fn) {
  std::atomic<bool> done{false};
  Post([&] {
    fn();
    done = true;
  });
  CMessageBox* box = nullptr;
  apptest::WaitUntil([&] { return done.load() || (box = OpenBox()) != nullptr; }, 5000);
  if (!box) return "";
  const std::string text = BoxText(box);
  ClickOk(box);
  apptest::WaitUntil([&] { return done.load(); }, 5000);
  return text;
}

// The integers are copied as they lie in memory, low byte first on Windows: U16(0x0105) appends 05
// 01.
Bytes& Bytes::U8(std::uint8_t v) { return Raw(&v, 1); }
Bytes& Bytes::U16(std::uint16_t v) { return Raw(&v, 2); }
Bytes& Bytes::I32(std::int32_t v) { return Raw(&v, 4); }
Bytes& Bytes::Raw(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + size);
  return *this;
}
Bytes& Bytes::Zeros(std::size_t size) {
  bytes_.insert(bytes_.end(), size, 0);
  return *this;
}
// Starts a reply with a 14-byte head: two bytes of code, one of sub and eleven zeros. Fields
// appended by the caller begin at offset 14.
Bytes Bytes::Reply(std::uint16_t code, std::uint8_t sub) {
  Bytes b;
  b.U16(code).U8(sub).Zeros(11);
  return b;
}
VFPayload Bytes::View() const { return VFPayload(bytes_.data(), static_cast<int>(bytes_.size())); }

}  // namespace servicetest
