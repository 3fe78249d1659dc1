#pragma once
// The fixture of the toolkit's tests: a fresh type system with the installation's type
// definitions, scripts read from GBK text, a recorded log, small images written for the
// test, and a host window that routes its mouse and paint messages into a control
// manager and records the WM_UICOMMAND it receives.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/VFVarBase.h"
#include "platform/user/Harness.h"
#include "support/TempDir.h"
#include "ui/core/ScriptNode.h"
#include "ui/core/UIMgr.h"
#include "ui/core/UIWnd.h"

namespace uitest {

struct Command {
  int id;
  CUIWnd* source;
};

// A window of the UI thread whose windowless controls live in a manager of its own.
class Host {
 public:
  Host(int width, int height, int x = 100, int y = 100);
  ~Host();
  HWND hwnd() const { return hwnd_; }
  CUIMgr& mgr() { return mgr_; }
  std::vector<Command> commands;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND hwnd_ = nullptr;
  CUIMgr mgr_;
};

class UiTest : public ::testing::Test {
 public:
  // The GBK path the toolkit loads a native file by.
  static std::string Gbk(const std::string& nativePath);

 protected:
  void SetUp() override;
  void TearDown() override;

  // Reads one data-language entry (Name = [Type] ...) and keeps it for the test; the node
  // is the entry itself.
  ui::ScriptNode Script(const std::string& gbk);
  // A control made from a script entry, in the host's tree.
  CUIWnd* Make(Host& host, const std::string& gbk);
  // A 32-bit PNG of cells side by side, each filled with one colour (0xAARRGGBB); the
  // native path of the file.
  std::string CellImage(const std::string& name, int cellWidth, int height, const std::vector<unsigned>& argb);
  std::vector<std::string> LogLines();

  platform::user::Harness h;
  testing_support::TempDir dir;

 private:
  std::vector<VField::VFVarBase*> scripts_;
};

// A test with a host window at (0, 0) of the given size, made and destroyed on the UI thread.
template <int Width, int Height>
class HostTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    host = h.Call([] { return new Host(Width, Height, 0, 0); });
    h.WaitIdle();
  }
  void TearDown() override {
    h.Run([&] { delete host; });
    UiTest::TearDown();
  }
  Host* host = nullptr;
};

// The background the host paints under its controls.
inline constexpr COLORREF kHostBackground = RGB(200, 210, 220);

// The colour of a pixel of a control drawn alone into a memory bitmap over the host's
// background (0x00BBGGRR).
class Rendered {
 public:
  Rendered(CUIWnd* control, int width, int height, COLORREF background = kHostBackground);
  COLORREF At(int x, int y) const;

 private:
  std::vector<std::uint32_t> pixels_;
  int width_;
};

}  // namespace uitest
