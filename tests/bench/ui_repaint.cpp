// The skinned toolkit's two paths to the screen, each against its baseline in the same run:
//  - a full repaint of a 1024 x 738 skinned dialog built from a script (a nine-piece frame,
//    40 images and 60 texts) against a memcpy of the same surface (aim: within the 4 ms
//    that the platform's own repaint of such a window reaches);
//  - one animation frame of a progress bar (CUIWnd::RedrawNow, as the tick thread draws it)
//    against a blit of the bar's rectangle to the window (aim: within 3 times).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "Baselines.h"
#include "framework/TypeFile.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarBase.h"
#include "platform/app/DialogTemplate.h"
#include "platform/controls/Control.h"
#include "platform/kernel/Path.h"
#include "ui/controls/UIProgress.h"
#include "ui/core/ScriptNode.h"
#include "ui/frames/VarDialog.h"
#include "ui/util/DcState.h"

namespace {

// These set both the dialog's scripted size and the bytes of the memcpy baseline; the control
// positions in ControlScript are fixed numbers chosen to fit inside.
constexpr int kWidth = 1024;
constexpr int kHeight = 738;
constexpr UINT kTemplate = 9501;

std::string Installed(const char* file) { return platform::WindowsPath(std::string(HALL_INSTALL_DIR) + "/" + file); }

// Writes one x/y member in block form: Pos with 40 and 700 becomes a Pos line, then x = 40 and y =
// 700 between braces.
std::string Vector(const char* key, int x, int y) {
  return std::string(key) + " = \n{\nx = " + std::to_string(x) + "\ny = " + std::to_string(y) + "\n}\n";
}

// The frame and the controls of a lobby-sized dialog, in the data language.
std::string FrameScript() {
  std::string s = "大厅 = [CVarDialog]\n{\n" + Vector("Size", kWidth, kHeight) +
                  "CaptionText = \"游戏大厅\"\nDlgType = 1\nBorderThick = 5\nTitleHeight = 35\nTitleBtnOffsetY = 6\n";
  const char* pieces[] = {"TL", "TM", "TR", "ML", "MM", "MR", "BL", "BM", "BR"};
  // Each piece name serves as member prefix and file name: TL gives TLImage and TL.png.
  for (const char* p : pieces) s += std::string(p) + "Image = \"" + Installed((std::string("Res/UI/Frame/") + p + ".png").c_str()) + "\"\n";
  for (const char* b : {"Min", "Max", "Restore", "Close"})
    s += std::string(b) + "BtnImage = \"" + Installed((std::string("Res/UI/Title/") + b + ".png").c_str()) + "\"\n";
  return s + "}\n";
}

std::string ControlScript() {
  const char* images[] = {"Res/UI/Demo/Card.png", "Res/UI/Button/Orange.png", "Res/UI/Progress/Track.png",
                          "Res/UI/Button/Toggle.png", "Res/UI/Icon.png"};
  // Count has to follow the two loops below: 40 images and 60 texts make 100.
  std::string s = "大厅UI = [VFListType]\n{\nCount = 100\nObjectType = VFNullType\nEnumName = \"\"\n";
  // Eight to a row, 124 apart, with rows 100 apart: the last, i = 39, sits at x 888, y 450 and
  // ends at y 546, above the texts.
  for (int i = 0; i < 40; ++i)
    s += "图" + std::to_string(i) + " = [CUIPicWnd]\n{\n" + Vector("Pos", 20 + (i % 8) * 124, 50 + (i / 8) * 100) +
         Vector("Size", 120, 96) + "Image = \"" + Installed(images[i % 5]) + "\"\n}\n";
  // Six to a row: the last, i = 59, starts at x 845, y 704 and ends at y 720, inside the height of
  // 738.
  for (int i = 0; i < 60; ++i)
    s += "字" + std::to_string(i) + " = [CUIStatic]\n{\n" + Vector("Pos", 20 + (i % 6) * 165, 560 + (i / 6) * 16) +
         Vector("Size", 160, 16) + "Text = \"欢迎来到游戏大厅 房间 " + std::to_string(i) + "\"\nColor = 0x333333\nFormat = 0x20\n}\n";
  return s + "}\n";
}

// The variable is made with new and handed out as a raw pointer, so it outlives the text and the
// reader that filled it.
VField::VFVarBase* Read(const std::string& text) {
  auto* variable = new VField::VFVarBase();
  VField::VFTextReader reader(MTS::_String(text.c_str(), static_cast<int>(text.size())), "\n");
  variable->ReadText(reader, nullptr, false);
  return variable;
}

// As a member of Scene it is constructed before the template is registered; the template has to be
// there by the time Create is called.
class Hall : public CVarDialog {
 public:
  Hall() : CVarDialog(kTemplate, nullptr) {}
};

struct Scene {
  VField::VFVarBase* frame = nullptr;
  VField::VFVarBase* controls = nullptr;
  Hall dialog;
  CUIProgress* bar = nullptr;

  Scene() {
    // The order matters from here on: type files before the scripts that name types, the template
    // before Create, and the window before Load and CreateFromNode, which take its handle.
    VField::VFTypeManager::GetInstance();
    VField::LoadTypeFiles(MTS::_String(Installed("UI/Toolkit.h").c_str()), MTS::_String());
    platform::app::DialogTemplate t;
    t.style = WS_POPUP | DS_SETFONT;
    t.cx = 100;
    t.cy = 100;
    t.fontFace = "宋体";
    platform::app::DialogTemplates::Register(kTemplate, t);
    frame = Read(FrameScript());
    controls = Read(ControlScript());
    dialog.Create(kTemplate);
    dialog.ShowWindow(SW_SHOW);
    dialog.Load(dialog.GetSafeHwnd(), frame, nullptr);
    for (const ui::ScriptNode& node : ui::ScriptNode(controls, nullptr).Elements())
      dialog.GetUIMgr().CreateFromNode(dialog.GetSafeHwnd(), node.Var(), node.Base(), -1);
    const std::string progress = "条 = [CUIProgress]\n{\n" + Vector("Pos", 40, 700) + Vector("Size", 320, 16) +
                                 "End = 100\nPrgPos = 60\nImage = \"" + Installed("Res/UI/Progress/Bar.png") +
                                 "\"\nBkImage = \"" + Installed("Res/UI/Progress/Track.png") + "\"\n}\n";
    VField::VFVarBase* node = Read(progress);
    // The cast is unchecked and relies on the script above naming CUIProgress as the node's type.
    bar = static_cast<CUIProgress*>(dialog.GetUIMgr().CreateFromNode(dialog.GetSafeHwnd(), node, nullptr, -1));
    Repaint();  // the first paint captures the bar's background
  }

  // Invalidates without erasing, then has UpdateWindow send the paint message at once; left to the
  // message loop, the paint would fall outside the timing.
  void Repaint() {
    InvalidateRect(dialog.GetSafeHwnd(), nullptr, FALSE);
    UpdateWindow(dialog.GetSafeHwnd());
  }
};

// Built on first use and shared by both benchmarks, which ask for it before they start their
// clocks.
Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_SkinnedDialogRepaint(benchmark::State& state) {
  Scene& scene = TheScene();
  // Four bytes per pixel: 1024 x 738 x 4 is 3,022,848 bytes.
  const double copy = bench::MemcpySeconds(static_cast<std::size_t>(kWidth) * kHeight * 4);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    scene.Repaint();
    benchmark::ClobberMemory();
  }
  // The mean is taken with a separate clock because the ratio needs the figure inside the
  // function.
  const double repaint = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(state.iterations());
  state.counters["x_memcpy"] = repaint / copy;
  state.counters["ms"] = repaint * 1000;
}
BENCHMARK(BM_SkinnedDialogRepaint)->Unit(benchmark::kMillisecond);

void BM_ProgressFrame(benchmark::State& state) {
  Scene& scene = TheScene();
  // The baseline: the bar's rectangle copied to the window from a memory DC.
  const RECT r = scene.bar->GetAbsRect();
  const int w = r.right - r.left, h = r.bottom - r.top;
  double blit = 0;
  {
    // The block ends the lives of the window DC and the bitmap before the bar itself is timed.
    platform::controls::ClientDC window(scene.dialog.GetSafeHwnd());
    ui::MemoryBitmap source(window.dc(), w, h);
    // One blit is very short, so the baseline is the mean of many.
    constexpr int kRounds = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) BitBlt(window.dc(), r.left, r.top, w, h, source.dc(), 0, 0, SRCCOPY);
    blit = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
  }
  float position = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // Goes 1, 2 and so on to 100, then 0 and up again, so that successive frames show different
    // fill levels.
    position = position >= 100 ? 0 : position + 1;
    scene.bar->SetPosition(position);
    scene.bar->RedrawNow();
    benchmark::ClobberMemory();
  }
  const double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                       static_cast<double>(state.iterations());
  state.counters["x_blit"] = frame / blit;
  state.counters["us"] = frame * 1e6;
}
// The library picks the iteration count and may call the function several times; each call
// measures the blit again.
BENCHMARK(BM_ProgressFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
