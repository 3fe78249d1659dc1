// One animation frame of the lottery's wheel (three reels of prize pictures over the cached
// background, CUILotteryWnd::Update as the tick thread runs it, with its redraw) against a
// blit of the wheel's rectangle to the window (aim: within 3 times).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "framework/TypeFile.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarBase.h"
#include "platform/app/DialogTemplate.h"
#include "platform/controls/Control.h"
#include "platform/kernel/Path.h"
#include "services/lottery/CUILotteryWnd.h"
#include "ui/core/ScriptNode.h"
#include "ui/core/UIMgr.h"
#include "ui/frames/VarDialog.h"
#include "ui/util/DcState.h"

namespace {

constexpr UINT kTemplate = 9502;

// Gives a full path, since nothing here changes the working directory. The result goes both to the
// loaders and into the script text.
std::string Installed(const std::string& file) { return platform::WindowsPath(std::string(HALL_INSTALL_DIR) + "/" + file); }

// One nested block of script text: ("Pos", 20, 40) becomes a Pos entry whose braces hold x = 20
// and y = 40, each on its own line.
std::string Vector(const char* key, int x, int y) {
  return std::string(key) + " = \n{\nx = " + std::to_string(x) + "\ny = " + std::to_string(y) + "\n}\n";
}

// The wheel as the main window's script has it.
std::string WheelScript() {
  // The numbers depend on each other. Three columns start at x = 24, 132 and 240, so the last ends
  // at 336 and leaves 24 free in a width of 360. The second row covers y = 106 to 186, and the
  // line picture, from 98 to 194, frames it with 8 to spare on both sides. Count has to match the
  // two children listed in SubList.
  return "抽奖窗 = [CUILotteryWnd]\n{\nName = \"抽奖窗\"\n" + Vector("Pos", 20, 40) + Vector("Size", 360, 300) +
         "CacheBG = True\nItemStartX = 24\nItemStartY = 18\nItemWidth = 96\nItemHeight = 80\nItemSpaceX = 108\n"
         "ItemSpaceY = 88\nAniTime = 3.0\nMinCircles = 8\nSubList = \n{\nCount = 2\nObjectType = VFNullType\n"
         "EnumName = \"\"\n背景 = [CUIStatic]\n{\nName = \"背景\"\n" +
         Vector("Size", 360, 300) + "Picture = True\nImage = \"" + Installed("Res/Lottery/wheel.png") +
         "\"\n}\n成绩线 = [CUIStatic]\n{\nName = \"成绩线\"\n" + Vector("Pos", 12, 98) + Vector("Size", 336, 96) +
         "Picture = True\nImage = \"" + Installed("Res/Lottery/line.png") + "\"\n}\n}\n}\n";
}

// Parses script text held in memory into a new variable. The string's size is passed along with
// it, so the length does not depend on a search for the end.
VField::VFVarBase* Read(const std::string& text) {
  auto* variable = new VField::VFVarBase();
  VField::VFTextReader reader(MTS::_String(text.c_str(), static_cast<int>(text.size())), "\n");
  variable->ReadText(reader, nullptr, false);
  return variable;
}

class Host : public CVarDialog {
 public:
  Host() : CVarDialog(kTemplate, nullptr) {}
};

// The dialog with the wheel in it, ready to spin: types, class, window, wheel, prizes and first
// paint follow in that order, as each step builds on those before it.
struct Scene {
  Host dialog;
  CUILotteryWnd* wheel = nullptr;

  Scene() {
    VField::VFTypeManager::GetInstance();
    // The type files are read before the wheel's script is parsed and its control is made.
    VField::LoadTypeFiles(MTS::_String(Installed("UI/Toolkit.h").c_str()), MTS::_String());
    VField::LoadTypeFiles(MTS::_String(Installed("UI/Lobby.h").c_str()), MTS::_String());
    VField::LoadTypeFiles(MTS::_String(Installed("UI/Services.h").c_str()), MTS::_String());
    CUIMgr::Registry().Register<CUILotteryWnd>(CUILotteryWnd::StaticClassName());
    platform::app::DialogTemplate t;
    t.style = WS_POPUP | DS_SETFONT;
    t.cx = 200;
    t.cy = 200;
    t.fontFace = "宋体";
    platform::app::DialogTemplates::Register(kTemplate, t);
    dialog.Create(kTemplate);
    // The wheel lies at (20, 40) and measures 360 by 300, so it reaches to (380, 340) and fits
    // into 400 by 380 without being clipped.
    dialog.MoveWindow(0, 0, 400, 380, FALSE);
    dialog.ShowWindow(SW_SHOW);
    wheel = static_cast<CUILotteryWnd*>(
        dialog.GetUIMgr().CreateFromNode(dialog.GetSafeHwnd(), Read(WheelScript()), nullptr, -1));
    std::vector<VFLotteryInfo> prizes;
    for (const char* image : {"gold100", "gold500", "item1", "double", "gold1000", "item3", "thanks", "gold2000"}) {
      VFLotteryInfo prize;
      prize.image = MTS::_String(Installed(std::string("Res/Lottery/") + image + ".png").c_str());
      prizes.push_back(prize);
    }
    wheel->SetItems(prizes);
    // The first paint captures the background.
    InvalidateRect(dialog.GetSafeHwnd(), nullptr, FALSE);
    // Forces that paint now, so the capture falls into the set-up and not into the first timed
    // frame.
    UpdateWindow(dialog.GetSafeHwnd());
  }
};

// Times the blit of the wheel's area, starts one spin and then drives it by hand: each iteration
// passes Update a slightly later time and so makes one frame.
void BM_LotteryFrame(benchmark::State& state) {
  // A static scene lives through repeated calls of this function, so the dialog and its pictures
  // are loaded once.
  static Scene scene;
  const RECT r = scene.wheel->GetAbsRect();
  const int w = r.right - r.left, h = r.bottom - r.top;
  double blit = 0;
  {
    platform::controls::ClientDC window(scene.dialog.GetSafeHwnd());
    ui::MemoryBitmap source(window.dc(), w, h);
    constexpr int kRounds = 2000;
    const auto start = std::chrono::steady_clock::now();
    // The same rectangle in the same window as the wheel uses, so the ratio below compares equal
    // areas.
    for (int i = 0; i < kRounds; ++i) BitBlt(window.dc(), r.left, r.top, w, h, source.dc(), 0, 0, SRCCOPY);
    blit = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
  }
  // A spin that never ends within the run: the reels keep moving by a row every frame.
  scene.wheel->StartSpin(VFLotteryOnce{{3, 7, 2}}, 0);
  float now = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // Time goes on by 13 ms a frame and wraps before the script's AniTime of 3.0, so the spin
    // never reaches its end. Step 223 gives about 2.899, and step 224 would give 2.912, which
    // becomes 0.012.
    now = std::fmod(now + 0.013f, 2.9f);
    // Called directly on this thread, so the loop's speed is set by the work of a frame and not by
    // a timer.
    scene.wheel->Update(now);
    benchmark::ClobberMemory();
  }
  const double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                       static_cast<double>(state.iterations());
  // A blit of 100 us and a frame of 250 us give 2.5, which is within the aim.
  state.counters["x_blit"] = frame / blit;
  state.counters["us"] = frame * 1e6;
}
BENCHMARK(BM_LotteryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
