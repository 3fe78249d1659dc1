// The chat box: appending 1,000 chat lines (a coloured name, then a message with two
// emoticons, as a room shows them) against appending the same texts, codes left as
// text, to a plain rich edit of the same size in the same run, through the same steps
// (caret to the end, the colour, the text). The ratio is reported; aim: within 3 times.
// The chat box starts again at its 600-line limit, as it does in a room.
//
// Both boxes are filled once before the timing; then each iteration fills the plain box and
// the chat box in turn, and the ratio is that of their median times, so that a busy machine
// slows both alike.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "framework/TypeFile.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarBase.h"
#include "platform/app/CWnd.h"
#include "platform/controls/Controls.h"
#include "platform/kernel/Path.h"
#include "ui/standard/OleRichEdit.h"

namespace {

std::string Installed(const char* file) { return platform::WindowsPath(std::string(HALL_INSTALL_DIR) + "/" + file); }

constexpr int kLines = 1000;
const char* const kCodes[] = {"/wx", "/dx", "/hx", "/ng", "/dk", "/fn", "/jy", "/dy", "/tp", "/sj",
                              "/yw", "/yun", "/ku", "/zj", "/ax", "/xs", "/tx", "/lh", "/qq", "/wy"};

struct Lines {
  std::vector<std::string> names, messages;
  Lines() {
    for (int i = 0; i < kLines; ++i) {
      names.push_back("玩家" + std::to_string(i) + ":  ");
      messages.push_back(std::string("大家好") + kCodes[i % 20] + " 今晚八点一起打比赛吧" + kCodes[(i * 7) % 20] + " 不见不散\n");
    }
  }
};

struct Scene {
  CWnd parent;
  COleRichEdit chat;
  CRichEditCtrl plain;
  Lines lines;

  Scene() {
    platform::controls::InitRichEdit();
    parent.CreateEx(0, nullptr, "聊天", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 460, nullptr, nullptr);
    const DWORD style = WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL;
    chat.Create(style, CRect(0, 0, 488, 400), &parent, 1);
    plain.Create(style, CRect(500, 0, 988, 400), &parent, 2);
    MTLN::_ArrayList<VFFace> faces;
    for (const char* code : kCodes) faces.Add(VFFace{MTS::_String(code), MTS::_String()});
    chat.SetFaceList(faces);
    // The emoticon strip of the installation's skin, as a room's script names it.
    VField::VFTypeManager::GetInstance();
    VField::LoadTypeFiles(MTS::_String(Installed("UI/Controls.h").c_str()), MTS::_String());
    const std::string text = "聊天 = [COleRichEdit]\n{\nFaceImage = \"" + Installed("Res/UI/Face/Faces.png") +
                             "\"\nFaceSize = \n{\nx = 24\ny = 24\n}\nFaceNumOfLine = 10\n}\n";
    VField::VFTextReader reader(MTS::_String(text.c_str(), static_cast<int>(text.size())), "\n");
    script.ReadText(reader, nullptr, false);
    chat.Load(parent.GetSafeHwnd(), &script, nullptr);
  }
  VField::VFVarBase script;
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void AppendPlain(CRichEditCtrl& box, const std::string& text, COLORREF colour) {
  box.SetSel(-1, -1);
  CHARFORMAT2A format{};
  format.dwMask = CFM_COLOR;
  format.crTextColor = colour;
  box.SetSelectionCharFormat(format);
  box.ReplaceSel(text.c_str(), FALSE);
  box.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
}

// Seconds of 1,000 lines into the plain rich edit, from empty.
double PlainSeconds(Scene& scene) {
  scene.plain.SetWindowText("");
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kLines; ++i) {
    AppendPlain(scene.plain, scene.lines.names[static_cast<std::size_t>(i)], 0xB05A1E);
    AppendPlain(scene.plain, scene.lines.messages[static_cast<std::size_t>(i)], 0x333333);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds of 1,000 lines into the chat box, from empty.
double ChatSeconds(Scene& scene) {
  scene.chat.SetWindowText("");
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kLines; ++i) {
    scene.chat.AppendText(scene.lines.names[static_cast<std::size_t>(i)].c_str(), 0xB05A1E, true, true);
    scene.chat.AppendMessage(scene.lines.messages[static_cast<std::size_t>(i)].c_str(), 0x333333, true, true);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_ChatLinesWithEmoticons(benchmark::State& state) {
  Scene& scene = TheScene();
  PlainSeconds(scene);
  ChatSeconds(scene);
  std::vector<double> plain, chat;
  for (auto _ : state) {
    state.PauseTiming();
    plain.push_back(PlainSeconds(scene));
    state.ResumeTiming();
    chat.push_back(ChatSeconds(scene));
  }
  state.counters["x_plain"] = Median(chat) / Median(plain);
  state.counters["ms"] = Median(chat) * 1000;
  state.counters["plain_ms"] = Median(plain) * 1000;
}
BENCHMARK(BM_ChatLinesWithEmoticons)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
