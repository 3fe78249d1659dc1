#include "StandardTestSupport.h"

#include <fstream>
#include <mutex>
#include <sstream>

#include "framework/TypeFile.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeManager.h"
#include "platform/controls/Controls.h"
#include "platform/gdi/CImage.h"
#include "platform/kernel/Charset.h"
#include "platform/kernel/Path.h"
#include "ui/core/UiLog.h"

namespace stdtest {

namespace {

std::mutex g_logLock;
std::vector<std::string> g_log;

void RecordLog(const char* line) {
  std::lock_guard<std::mutex> guard(g_logLock);
  g_log.emplace_back(line);
}

std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(HALL_TEST_SOURCE_DIR) + "/../../" + relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string Pair(const char* key, int x, int y) {
  return std::string("\t") + key + " = \n\t{\n\t\tx = " + std::to_string(x) + "\n\t\ty = " + std::to_string(y) + "\n\t}\n";
}

BEGIN_MESSAGE_MAP(Host, CWnd)
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

bool Host::Make(int x, int y, int width, int height) {
  return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width, height, nullptr, nullptr);
}

void Host::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  scrolls.push_back(Scroll{WM_HSCROLL, static_cast<int>(code), static_cast<int>(static_cast<short>(pos)),
                           bar ? bar->GetSafeHwnd() : nullptr});
}

void Host::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  scrolls.push_back(Scroll{WM_VSCROLL, static_cast<int>(code), static_cast<int>(static_cast<short>(pos)),
                           bar ? bar->GetSafeHwnd() : nullptr});
}

BOOL Host::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, kHostBackground);
  return TRUE;
}

void StandardTest::SetUp() {
  // The installation's type definitions, in GBK as the installation holds them.
  std::string types;
  for (const char* file : {"Toolkit.h", "Controls.h", "Face.h"}) {
    dir.Write(file, platform::Utf8ToGbk(ReadSource(std::string("data/UI/") + file)));
    types += (types.empty() ? "" : ";") + platform::WindowsPath(dir.File(file));
  }
  VField::ResetTypeSystem();
  VField::VFTypeManager::GetInstance();
  ASSERT_TRUE(VField::LoadTypeFiles(MTS::_String(types.c_str()), MTS::_String()));
  {
    std::lock_guard<std::mutex> guard(g_logLock);
    g_log.clear();
  }
  ui::SetLogSink(RecordLog);
  ASSERT_TRUE(h.Call([&] {
    InitCommonControls();
    platform::controls::InitRichEdit();
    return host.Make(100, 100, 500, 400);
  }));
}

void StandardTest::TearDown() {
  h.Run([&] { host.DestroyWindow(); });
  ui::SetLogSink(nullptr);
  for (VField::VFVarBase* script : scripts_) delete script;
  scripts_.clear();
  VField::ResetTypeSystem();
}

ui::ScriptNode StandardTest::Script(const std::string& gbk) {
  auto* variable = new VField::VFVarBase();
  VField::VFTextReader reader(MTS::_String(gbk.c_str(), static_cast<int>(gbk.size())), "\n");
  EXPECT_TRUE(variable->ReadText(reader, nullptr, false)) << "the script does not read";
  scripts_.push_back(variable);
  return ui::ScriptNode(variable, nullptr);
}

std::string StandardTest::Png(const std::string& name, int width, int height,
                              const std::function<std::uint32_t(int x, int y)>& pixel) {
  CImage image;
  image.Create(width, -height, 32, CImage::createAlphaChannel);
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<std::uint32_t*>(image.GetPixelAddress(0, y));
    for (int x = 0; x < width; ++x) row[x] = pixel(x, y);
  }
  const std::string path = dir.File(name);
  auto surface = platform::gdi::GetBitmapSurface(static_cast<HBITMAP>(image));
  EXPECT_TRUE(surface && platform::gdi::SaveSurfacePng(*surface, path.c_str(), true));
  return platform::WindowsPath(path);
}

std::string StandardTest::Cells(const std::string& name, int cellWidth, int height,
                                const std::vector<std::uint32_t>& argb) {
  return Png(name, cellWidth * static_cast<int>(argb.size()), height,
             [&](int x, int) { return argb[static_cast<std::size_t>(x / cellWidth)]; });
}

std::vector<std::string> StandardTest::LogLines() {
  std::lock_guard<std::mutex> guard(g_logLock);
  return g_log;
}

COLORREF StandardTest::Screen(int x, int y) {
  h.WaitIdle();
  return h.ScreenPixel(x, y);
}

}  // namespace stdtest
