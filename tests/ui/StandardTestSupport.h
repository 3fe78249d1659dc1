#pragma once
// The fixture of the skinned standard controls' tests: a fresh type system with the
// installation's type definitions (read from data/UI/ and turned into GBK, as the
// installation holds them), scripts read from GBK text, a recorded toolkit log, small
// images written for the test, and a host window with an object of its own, so the
// controls' notifications and colour questions are reflected to them as in a dialog.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/VFVarBase.h"
#include "platform/app/Afx.h"
#include "platform/user/Harness.h"
#include "support/TempDir.h"
#include "ui/core/ScriptNode.h"

namespace stdtest {

// A popup that hosts the controls under test; it records the scroll messages its
// children send it.
class Host : public CWnd {
 public:
  struct Scroll {
    UINT message;
    int code;
    int pos;
    HWND bar;
  };
  bool Make(int x, int y, int width, int height);
  std::vector<Scroll> scrolls;

 protected:
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()
};

// A two-integer member (Pos, Size, ...) as the data language writes it, one tab deep.
std::string Pair(const char* key, int x, int y);

// The host's background.
inline constexpr COLORREF kHostBackground = RGB(200, 210, 220);

class StandardTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Reads one data-language entry (Name = [Type] ...); the node is the entry itself.
  ui::ScriptNode Script(const std::string& gbk);
  // A 32-bit PNG (alpha kept) drawn by pixel (0xAARRGGBB); its GBK path.
  std::string Png(const std::string& name, int width, int height,
                  const std::function<std::uint32_t(int x, int y)>& pixel);
  // A PNG of cells side by side, each one colour (0xAARRGGBB).
  std::string Cells(const std::string& name, int cellWidth, int height, const std::vector<std::uint32_t>& argb);
  std::vector<std::string> LogLines();
  // A pixel of the composed screen, after the UI thread has painted.
  COLORREF Screen(int x, int y);

  platform::user::Harness h;
  testing_support::TempDir dir;
  Host host;

 private:
  std::vector<VField::VFVarBase*> scripts_;
};

}  // namespace stdtest
