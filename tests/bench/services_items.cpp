// The services' drawing, each against its baseline in the same run:
//  - a full bag page (18 places with their pictures and counts) repainted in its window,
//    against a blit of the same area to the window (aim: within 3 times);
//  - the bag's layered tooltip shown and moved (hidden, then shown at a new point through
//    its show message), against a plain window of its size hidden and shown at the same
//    points (reported).
// The scripts are the installation's (UIConfig.ini), read from the installation folder.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "framework/DataFile.h"
#include "framework/VFFileVarBase.h"
#include "framework/VFTypeManager.h"
#include "lobby/core/LobbyTemplates.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFPlayerPack.h"
#include "platform/app/DialogTemplate.h"
#include "platform/controls/Control.h"
#include "platform/kernel/Path.h"
#include "services/bag/CUIBag.h"
#include "services/items/CItemCatalogue.h"
#include "services/items/CTipDlg.h"
#include "ui/core/ScriptNode.h"
#include "ui/core/UIMgr.h"
#include "ui/frames/VarDialog.h"
#include "ui/util/DcState.h"

namespace {

// Scene registers the dialog template under this id and Host passes the same id to its base, so
// the two must stay equal.
constexpr UINT kTemplate = 9601;

class Host : public CVarDialog {
 public:
  Host() : CVarDialog(kTemplate, nullptr) {}
};

// Everything both benchmarks draw on, built in one go. The tip is declared after host, which it is
// created on, so it is destroyed first.
struct Scene {
  VField::VFFileVarBase* scripts = nullptr;
  Host host;
  CUIBagPage* grid = nullptr;
  CTipDlg tip;
  HWND plain = nullptr;

  Scene() {
    // This comes first because the script name and the item pictures below are relative paths,
    // looked up from the working directory.
    SetCurrentDirectoryA(HALL_INSTALL_DIR);
    VField::VFTypeManager::GetInstance();
    VField::LoadDataFile(MTS::_String("UIConfig.ini"), &scripts);
    RegisterLobbyTemplates();
    platform::app::DialogTemplate t;
    t.style = WS_POPUP | DS_SETFONT;
    t.cx = 600;
    t.cy = 300;
    t.fontFace = "宋体";
    platform::app::DialogTemplates::Register(kTemplate, t);
    host.Create(kTemplate);
    // Sets the window to 600 by 300 pixels whatever size the template's own units gave it, so the
    // page has the same room on each machine.
    host.SetWindowPos(nullptr, 0, 0, 600, 300, SWP_NOZORDER);
    host.ShowWindow(SW_SHOW);
    // Both classes have to be registered before CreateFromNode builds the page from its script
    // node further down.
    CUIMgr::Registry().Register<CUIItemSlot>(CUIItemSlot::StaticClassName());
    CUIMgr::Registry().Register<CUIBagPage>(CUIBagPage::StaticClassName());
    // The demo items, each with its picture.
    CItemCatalogue& catalogue = CItemCatalogue::GetInstance();
    // The same eight ids fill the bag's places below. Id 16, for instance, gets the picture
    // Res/Prop/16.png.
    for (std::uint16_t id : {1, 2, 3, 4, 6, 16, 17, 50}) {
      VFPropInfo* item = catalogue.Add(id);
      item->Name = "小喇叭";
      item->Commentary = "在大厅里向所有玩家喊话";
      item->IconFileName = MTS::_String::Format("Res/Prop/%u.png", static_cast<unsigned>(id));
    }
    VFCliManager::GetInstance()->SetItemCatalogue(&catalogue);
    const ui::ScriptNode node = ui::ScriptNode::AtPath(MTS::_String("UIRes[大厅UI][我的背包页].SubList[背包界面]"));
    // The cast gives null when no object is made or it is of another class. Grid then stays null
    // and BM_BagPageRepaint skips itself instead of drawing.
    grid = dynamic_cast<CUIBagPage*>(host.GetUIMgr().CreateFromNode(host.GetSafeHwnd(), node.Var(), node.Base(), -1));
    if (grid) {
      grid->SetPos(20, 20);
      const std::uint16_t ids[] = {1, 2, 3, 4, 6, 16, 17, 50};
      // The eight items repeat over the places while the count keeps rising: place 0 shows item 1
      // with count 1, place 8 shows item 1 again with count 9, and place 17 shows item 2 with
      // count 18.
      for (int i = 0; i < grid->GetPlacesPerPage(); ++i) {
        VFPlayerPack entry;
        entry.kind = 7;
        entry.itemId = ids[i % 8];
        entry.count = i + 1;
        if (CUIItemSlot* slot = grid->SlotAt(i)) slot->SetEntry(&entry);
      }
    }
    tip.CreateTip(&host);
    VFPlayerPack entry;
    entry.kind = 7;
    entry.itemId = 1;
    entry.validity = 30;
    tip.SetEntry(entry);
    // The tooltip is measured only after its entry is set, and the plain window copies that width
    // and height. A change to the tooltip's content has to stay above this line, or the two
    // windows would differ in size.
    RECT r;
    tip.GetWindowRect(&r);
    // The class has no background brush, so DefWindowProc fills nothing and the baseline is the
    // cost of hiding, moving and showing a bare window.
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "BenchPlainTip";
    RegisterClassA(&wc);
    plain = CreateWindowExA(WS_EX_TOOLWINDOW, "BenchPlainTip", "", WS_POPUP, 0, 0, r.right - r.left, r.bottom - r.top,
                            nullptr, nullptr, nullptr, nullptr);
  }

  // Without a grid this gives a rectangle of one pixel, so callers still get a valid area.
  RECT GridRect() const { return grid ? grid->GetAbsRect() : RECT{0, 0, 1, 1}; }
  // Paints synchronously: InvalidateRect marks the page's area without asking for an erase, and
  // UpdateWindow makes the window paint before it returns. Without the second call the paint would
  // wait for a message loop and fall outside the timing.
  void Repaint() {
    const RECT r = GridRect();
    InvalidateRect(host.GetSafeHwnd(), &r, FALSE);
    UpdateWindow(host.GetSafeHwnd());
  }
};

// The scene is built on the first call and shared by both benchmarks. The library may call a
// benchmark function several times while it looks for an iteration count, and the window must not
// be built anew each time.
Scene& TheScene() {
  static Scene scene;
  return scene;
}

// The mean time of one round in seconds: 0.5 s over 2000 rounds gives 0.00025. The clock is read
// here, so call it straight after the measured loop, and with rounds above zero.
double Seconds(std::chrono::steady_clock::time_point start, std::int64_t rounds) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / static_cast<double>(rounds);
}

// Takes three timings in turn: the bare blit, the page drawn through a bitmap (the benchmark's own
// loop), and the window's full paint. The last two are then divided by the first.
void BM_BagPageRepaint(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.grid) {
    state.SkipWithError("the bag's grid did not load from the installation's script");
    return;
  }
  const RECT r = scene.GridRect();
  const int w = r.right - r.left, h = r.bottom - r.top;
  double blit = 0;
  {
    // The inner block releases this window DC and the source bitmap before the drawing part takes
    // its own.
    platform::controls::ClientDC window(scene.host.GetSafeHwnd());
    ui::MemoryBitmap source(window.dc(), w, h);
    constexpr int kRounds = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) BitBlt(window.dc(), r.left, r.top, w, h, source.dc(), 0, 0, SRCCOPY);
    blit = Seconds(start, kRounds);
  }
  // The page drawn: its places painted off screen and put on the window in one blit, as
  // the window's paint does; the window's whole paint cycle (frame and all) beside it.
  platform::controls::ClientDC window(scene.host.GetSafeHwnd());
  ui::MemoryBitmap frame(window.dc(), w, h);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // WHITENESS needs no source, hence the null DC. The bitmap is reused, so each round has to
    // start from a cleared one or it would paint over the last picture.
    BitBlt(frame.dc(), 0, 0, w, h, nullptr, 0, 0, WHITENESS);
    // The negative offset moves the page from its place in the window to the bitmap's corner: a
    // page at (20, 20) is painted with (-20, -20) and lands at (0, 0). The blit below puts it back
    // at r.left, r.top.
    scene.grid->PaintTree(frame.dc(), -r.left, -r.top);
    BitBlt(window.dc(), r.left, r.top, w, h, frame.dc(), 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  const double drawn = Seconds(start, state.iterations());
  // These cycles run after the benchmark's loop, so they count in cycle_x_blit but not in the
  // reported time.
  constexpr int kCycles = 200;
  const auto cycleStart = std::chrono::steady_clock::now();
  for (int i = 0; i < kCycles; ++i) scene.Repaint();
  const double cycle = Seconds(cycleStart, kCycles);
  // With a blit of 100 us and a page drawn in 300 us this is 3, the limit of the aim.
  state.counters["x_blit"] = drawn / blit;
  state.counters["us"] = drawn * 1e6;
  state.counters["cycle_x_blit"] = cycle / blit;
}
BENCHMARK(BM_BagPageRepaint)->Unit(benchmark::kMicrosecond);

// Runs the plain window first and the tooltip second, over the same series of points, and reports
// the tooltip's time as a multiple of the plain one's.
void BM_TooltipShowAndMove(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.tip.GetSafeHwnd() || !scene.plain) {
    state.SkipWithError("no tooltip");
    return;
  }
  VFPlayerPack entry;
  entry.kind = 7;
  entry.itemId = 1;
  // The entry is packed once, outside the loop, so the rounds time the message and not the
  // packing.
  const WPARAM packed = CTipDlg::PackEntry(entry);
  double plain = 0;
  {
    constexpr int kRounds = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
      ShowWindow(scene.plain, SW_HIDE);
      // Each step changes the point, so a show is also a move: i = 0 gives (100, 100), i = 199
      // gives (299, 149) and i = 200 gives (100, 150). The series repeats after 600 rounds.
      SetWindowPos(scene.plain, nullptr, 100 + i % 200, 100 + i % 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      ShowWindow(scene.plain, SW_SHOWNOACTIVATE);
      UpdateWindow(scene.plain);
    }
    plain = Seconds(start, kRounds);
    // Hidden again so that it does not lie over the tooltip, which is shown at the same points.
    ShowWindow(scene.plain, SW_HIDE);
  }
  int i = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // Hiding first makes each message a real show, as in the plain loop, and not just a move of a
    // visible tooltip.
    scene.tip.HideTip();
    scene.tip.SendMessage(CTipDlg::kShowMessage, packed, CTipDlg::PackPoint(100 + i % 200, 100 + i % 150));
    // Any paint still pending on this window is done inside the round, to match UpdateWindow in
    // the plain loop.
    UpdateWindow(scene.tip.Foreground().GetSafeHwnd());
    ++i;
    benchmark::ClobberMemory();
  }
  const double shown = Seconds(start, state.iterations());
  state.counters["x_plain"] = shown / plain;
  state.counters["us"] = shown * 1e6;
}
BENCHMARK(BM_TooltipShowAndMove)->Unit(benchmark::kMicrosecond);

}  // namespace
