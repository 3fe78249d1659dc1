/*
 * Drives the running program from a test: state of its windows is read through h, clicks are sent
 * to window handles, and results are awaited by polling with a time limit. Enter has to come
 * first, since it starts the hall and the program and sets the main_ that ClickControl uses. Boxes
 * and notices are found by their C++ class among the visible top-level windows, read, then closed
 * by a click on their button. TearDown closes leftovers before it ends the program.
 */
#include "ServiceFixture.h"

#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/core/CMessageBox.h"
#include "services/ResultNotices.h"
#include "ui/controls/UIStatic.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "support/Text.h"
#include "ui/core/UIMgr.h"

namespace servicetest {

void ServiceTest::TearDown() {
  // Boxes left open would hold the program's end.
  while (CMessageBox* box = WaitBox(100)) ClickOk(box);
  while (!TakeNotice("", 100).empty()) {
  }
  if (!ended_) {
    // PostQuitMessage acts on the calling thread's queue, so it has to be posted to run there.
    Post([] { PostQuitMessage(0); });
    WaitEnded();
  }
  apptest::DropLobbyConnections(h);
  // The hall goes only after the program has ended and the lobby's connections are dropped.
  hall_.reset();
  ProgramTest::TearDown();
}

CLobbyClientDlg* ServiceTest::Main() { return h.Call([&] { return app_->GetMainDlg(); }); }

void ServiceTest::Enter(const char* account, const char* password, const std::string& scenario) {
  hall_ = std::make_unique<halltest::Hall>(scenario);
  Start();
  ASSERT_TRUE(apptest::WaitUntil([&] { return LoginWindow() != nullptr; }, 10000));
  main_ = Main();
  ASSERT_NE(main_, nullptr);
  entry_ = std::make_unique<apptest::HallEntry>(account, password, hall_->LoginPort(), main_);
  h.Run([&] { entry_->Begin(); });
  // Failure ends the wait too, so a refused login is reported at once and not after ten seconds.
  ASSERT_TRUE(apptest::WaitUntil([&] { return entry_->Entered() || entry_->Failed(); }, 10000));
  ASSERT_FALSE(entry_->Failed());
  ASSERT_TRUE(apptest::WaitUntil([&] { return h.Call([&] { return main_->IsWindowVisible() != FALSE; }); }, 10000));
}

namespace {

// The first visible top-level window of the class T, waited for.
template <class T>
T* WaitWindow(platform::user::Harness& h, int milliseconds) {
  T* found = nullptr;
  apptest::WaitUntil(
      [&] {
        found = h.Call([&]() -> T* {
          T* window = nullptr;
          EnumWindows(
              [](HWND hwnd, LPARAM out) -> BOOL {
                // Windows without a permanent CWnd give null here, which dynamic_cast passes on as
                // null, so they are skipped.
                T* candidate = IsWindowVisible(hwnd) ? dynamic_cast<T*>(CWnd::FromHandlePermanent(hwnd)) : nullptr;
                if (!candidate) return TRUE;
                *reinterpret_cast<T**>(out) = candidate;
                return FALSE;
              },
              reinterpret_cast<LPARAM>(&window));
          return window;
        });
        return found != nullptr;
      },
      milliseconds);
  return found;
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace

CMessageBox* ServiceTest::WaitBox(int milliseconds) { return WaitWindow<CMessageBox>(h, milliseconds); }

std::string ServiceTest::TakeNotice(const char* label, int milliseconds) {
  CResultNotice* notice = WaitWindow<CResultNotice>(h, milliseconds);
  if (!notice) return std::string();
  const std::string text = h.Call([&] {
    CUIStatic* shown = notice->FindLabel(label);
    // A missing label gets a text of its own, because an empty string means that no notice came.
    return shown ? testing_support::Str(shown->GetText()) : std::string("(no label)");
  });
  // The handle is taken before the click; the wait afterwards uses it alone, as the notice may be
  // gone by then.
  const HWND hwnd = h.Call([&] { return notice->GetSafeHwnd(); });
  const POINT at = h.Call([&] {
    CUIWnd* ok = notice->GetUIMgr().GetRoot()->FindByCtrlID(CResultNotice::kFirstId);
    return ok ? Centre(ok->GetAbsRect()) : POINT{0, 0};
  });
  h.Click(hwnd, at);
  apptest::WaitUntil([&] { return h.Call([&] { return !IsWindow(hwnd) || !IsWindowVisible(hwnd); }); }, 5000);
  return text;
}

void ServiceTest::ClickControl(const char* name) {
  const POINT at = h.Call([&] {
    CUIWnd* control = main_->GetUIMgr().GetRoot()->FindByName(MTS::_String(name));
    // A negative x marks a missing control, so the assertion below stops before any click.
    return control ? Centre(control->GetAbsRect()) : POINT{-1, -1};
  });
  ASSERT_GE(at.x, 0) << name;
  h.Click(h.Call([&] { return main_->GetSafeHwnd(); }), at);
}

std::string ServiceTest::BoxText(CMessageBox* box) {
  return h.Call([&] { return testing_support::Str(box->GetMessageText()); });
}

void ServiceTest::ClickOk(CMessageBox* box) {
  const POINT at = h.Call([&] { return Centre(box->GetOkButton()->GetAbsRect()); });
  const HWND hwnd = h.Call([&] { return box->GetSafeHwnd(); });
  h.Click(hwnd, at);
  apptest::WaitUntil([&] { return h.Call([&] { return !IsWindow(hwnd) || !IsWindowVisible(hwnd); }); }, 5000);
}

std::string ServiceTest::TakeBox(int milliseconds) {
  CMessageBox* box = WaitBox(milliseconds);
  if (!box) return std::string();
  // Read before ClickOk, after which the box may no longer exist.
  const std::string text = BoxText(box);
  ClickOk(box);
  return text;
}

// A pass takes the whole time; a box that is found stays open.
bool ServiceTest::NoBox(int milliseconds) { return WaitBox(milliseconds) == nullptr; }

}  // namespace servicetest
