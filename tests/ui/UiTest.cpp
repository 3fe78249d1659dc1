/*
 * Gives each toolkit test a fresh type system, a captured log and ways to turn script text into
 * live controls. The text becomes a variable the fixture keeps, then a node, from which the host's
 * manager builds the control on the UI thread. The host's window procedure feeds paint and mouse
 * messages to that manager and collects the commands sent back. The log is global to the process,
 * so SetUp empties it and TearDown detaches the sink.
 */
#include "UiTest.h"

#include <mutex>

#include "framework/TypeFile.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeManager.h"
#include "platform/gdi/CImage.h"
#include "platform/kernel/Path.h"
#include "ui/core/UiLog.h"
#include "ui/util/DcState.h"

namespace uitest {

namespace {

std::mutex g_logLock;
std::vector<std::string> g_log;

void RecordLog(const char* line) {
  std::lock_guard<std::mutex> guard(g_logLock);
  g_log.emplace_back(line);
}

constexpr char kHostClass[] = "UiTestHost";

}  // namespace

Host::Host(int width, int height, int x, int y) {
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = kHostClass;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    return RegisterClassA(&wc) != 0;
  }();
  (void)registered;
  hwnd_ = CreateWindowExA(0, kHostClass, "host", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr,
                          nullptr, this);
  // Messages sent while CreateWindowExA runs arrive before this pointer is stored, so Proc leaves
  // them to the default procedure; the manager is initialised only afterwards.
  SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  mgr_.Init(hwnd_, 0, 0);
}

Host::~Host() {
  // The manager is told first, while its window normally still exists; a test may already have
  // destroyed the window itself, hence the check.
  mgr_.OnDestroy();
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

LRESULT CALLBACK Host::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<Host*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  const UINT flags = static_cast<UINT>(wParam);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      // The class has no background brush, so the whole client area is filled here, and before the
      // manager paints, or the fill would cover the controls.
      HBRUSH back = CreateSolidBrush(kHostBackground);
      FillRect(dc, &client, back);
      DeleteObject(back);
      self->mgr_.OnPaint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_MOUSEMOVE: self->mgr_.OnMouseMove(flags, x, y); return 0;
    case WM_LBUTTONDOWN: self->mgr_.OnLButtonDown(flags, x, y); return 0;
    case WM_LBUTTONUP: self->mgr_.OnLButtonUp(flags, x, y); return 0;
    case WM_LBUTTONDBLCLK: self->mgr_.OnLButtonDblClk(flags, x, y); return 0;
    case WM_RBUTTONUP: self->mgr_.OnRButtonUp(flags, x, y); return 0;
    case WM_UICOMMAND:
      // Only the pointer is kept, so source is valid no longer than the control it names.
      self->commands.push_back(Command{static_cast<int>(static_cast<LONG_PTR>(wParam)), reinterpret_cast<CUIWnd*>(lParam)});
      return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

void UiTest::SetUp() {
  VField::ResetTypeSystem();
  VField::VFTypeManager::GetInstance();
  ASSERT_TRUE(VField::LoadTypeFiles(MTS::_String(platform::WindowsPath(std::string(HALL_INSTALL_DIR) + "/UI/Toolkit.h").c_str()),
                                    MTS::_String()));
  {
    std::lock_guard<std::mutex> guard(g_logLock);
    g_log.clear();
  }
  ui::SetLogSink(RecordLog);
}

void UiTest::TearDown() {
  ui::SetLogSink(nullptr);
  // The variables were read under the current types, so they are deleted before the type system is
  // reset.
  for (VField::VFVarBase* script : scripts_) delete script;
  scripts_.clear();
  VField::ResetTypeSystem();
}

ui::ScriptNode UiTest::Script(const std::string& gbk) {
  auto* variable = new VField::VFVarBase();
  VField::VFTextReader reader(MTS::_String(gbk.c_str(), static_cast<int>(gbk.size())), "\n");
  EXPECT_TRUE(variable->ReadText(reader, nullptr, false)) << "the script does not read";
  // Kept even if reading failed, so TearDown frees it; the returned node refers to it and must not
  // be used after that.
  scripts_.push_back(variable);
  return ui::ScriptNode(variable, nullptr);
}

CUIWnd* UiTest::Make(Host& host, const std::string& gbk) {
  const ui::ScriptNode node = Script(gbk);
  return h.Call([&] { return host.mgr().CreateFromNode(host.hwnd(), node.Var(), node.Base(), -1); });
}

std::string UiTest::CellImage(const std::string& name, int cellWidth, int height, const std::vector<unsigned>& argb) {
  CImage image;
  image.Create(cellWidth * static_cast<int>(argb.size()), -height, 32, CImage::createAlphaChannel);
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<std::uint32_t*>(image.GetPixelAddress(0, y));
    // Integer division picks the cell: with cells 4 wide and three colours the image is 12 wide,
    // and x = 9 takes argb[2].
    for (int x = 0; x < image.GetWidth(); ++x) row[x] = argb[static_cast<std::size_t>(x / cellWidth)];
  }
  const std::string path = dir.File(name);
  auto surface = platform::gdi::GetBitmapSurface(static_cast<HBITMAP>(image));
  EXPECT_TRUE(surface && platform::gdi::SaveSurfacePng(*surface, path.c_str(), true));
  return path;
}

std::string UiTest::Gbk(const std::string& nativePath) { return platform::WindowsPath(nativePath); }

std::vector<std::string> UiTest::LogLines() {
  std::lock_guard<std::mutex> guard(g_logLock);
  return g_log;
}

Rendered::Rendered(CUIWnd* control, int width, int height, COLORREF background) : width_(width) {
  HDC screen = GetDC(nullptr);
  ui::MemoryBitmap canvas(screen, width, height);
  ReleaseDC(nullptr, screen);
  RECT all{0, 0, width, height};
  HBRUSH brush = CreateSolidBrush(background);
  FillRect(canvas.dc(), &all, brush);
  DeleteObject(brush);
  const RECT origin = control->GetParentAbsRect();
  control->Draw(canvas.dc(), origin.left, origin.top);
  // The canvas dies with this constructor, so its pixels are copied out row by row; at width 50,
  // pixel (3, 2) lies at index 103.
  pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels_[static_cast<std::size_t>(y * width + x)] = GetPixel(canvas.dc(), x, y);
}

COLORREF Rendered::At(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }

}  // namespace uitest
