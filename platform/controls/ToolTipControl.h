#pragma once
// The "tooltips_class32" class: a pop-up that shows the text of a tool, a rectangle of a
// window's client area (or a whole window with TTF_IDISHWND), as a plain rectangle or, with
// TTS_BALLOON, as a balloon with rounded corners and a stem whose tip touches the point it
// belongs to. An optional title (TTM_SETTITLEA) stands above the text in bold.
//
// Two ways of use. Tracking: TTM_TRACKACTIVATE shows a tool (added with TTF_TRACK) at the
// screen point of TTM_TRACKPOSITION, the stem's tip (or, for a rectangle, the top-left
// corner) at the point, kept on the screen; it stays until deactivated. Hover: the owner
// relays its mouse messages (TTM_RELAYEVENT); when the pointer rests on a tool for the
// initial delay (500 ms) the tip shows below the pointer, and it goes after the automatic
// pop delay (5000 ms), when the pointer leaves the tool or a button is pressed.
//
// The text is one line unless TTM_SETMAXTIPWIDTH gives a width, then it wraps at that width
// and breaks at "\n". The tip never takes activation and lets the mouse through. The tool's
// window hears TTN_SHOW and TTN_POP (WM_NOTIFY, idFrom the tool's id).
//
// Threads: the window's thread.

#include <string>
#include <vector>

#include "platform/controls/Control.h"

namespace platform::controls {

class ToolTipControl : public Control {
 public:
  explicit ToolTipControl(HWND hwnd) : Control(hwnd) {}
  ~ToolTipControl() override;

 protected:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    std::string text;
    LPARAM lParam = 0;
  };
  // The shape of the shown tip: the body inside the window and where the stem is.
  struct Shape {
    SIZE window{};
    RECT body{};
    RECT text{};
    RECT title{};
    bool stemBelow = true;
  };

  static void TimerProc(HWND hwnd, UINT, UINT_PTR, DWORD);
  int Find(HWND hwnd, UINT_PTR id) const;
  int ToolAt(const MSG& msg) const;
  bool Balloon() const { return (Style() & TTS_BALLOON) != 0; }
  Shape Measure(const Tool& tool, bool stemBelow);
  void Show(int index, POINT at, bool fromTracking);
  void Hide();
  void Refresh();  // the shown tip again, after its text or look changed
  void NotifyTool(UINT code, int index) const;
  void Relay(const MSG& msg);
  void OnPaint();
  HFONT TitleFont();

  std::vector<Tool> tools_;
  bool active_ = true;
  int shown_ = -1;
  int hover_ = -1;
  bool tracking_ = false;
  POINT anchor_{};  // the point the tip belongs to
  POINT trackPoint_{};
  int maxWidth_ = -1;
  COLORREF background_ = 0;
  COLORREF text_ = 0;
  std::string title_;
  UINT initialDelay_ = 500;
  UINT popDelay_ = 5000;
  enum class Waiting { Nothing, Show, Pop } waiting_ = Waiting::Nothing;
  Shape shape_;
  HFONT titleFont_ = nullptr;  // owned
  HFONT titleBase_ = nullptr;  // the font it was made from
};

}  // namespace platform::controls
