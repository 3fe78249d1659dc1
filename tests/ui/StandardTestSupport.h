#pragma once
// The fixture of the skinned standard controls' tests: the toolkit's fixture (UiTest.h)
// with the installation's type definitions of the standard controls and the face list
// too, and a host window with an object of its own, so the controls' notifications and
// colour questions are reflected to them as in a dialog.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UiTest.h"
#include "platform/app/Afx.h"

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

class StandardTest : public uitest::UiTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A 32-bit PNG (alpha kept) drawn by pixel (0xAARRGGBB); its GBK path.
  std::string Png(const std::string& name, int width, int height,
                  const std::function<std::uint32_t(int x, int y)>& pixel);
  // A PNG of cells side by side, each one colour (0xAARRGGBB); its GBK path.
  std::string Cells(const std::string& name, int cellWidth, int height, const std::vector<unsigned>& argb) {
    return Gbk(CellImage(name, cellWidth, height, argb));
  }
  // A pixel of the composed screen, after the UI thread has painted.
  COLORREF Screen(int x, int y);
  // An object of the test (a control, a menu) that goes on the UI thread at the end, with
  // its window, before the host.
  template <class T>
  T& Own() {
    auto object = std::make_unique<T>();
    T& made = *object;
    owned_.push_back(std::move(object));
    return made;
  }

  Host host;  // at (100, 100), 500 x 400

 private:
  std::vector<std::unique_ptr<CObject>> owned_;
};

}  // namespace stdtest
