#pragma once
// CUIMoveText: a text that scrolls through its control, animated from the tick thread:
// Speed pixels per second, Direction 0 leftwards (it leaves at the left edge and comes
// back from the right) or 1 rightwards. The text is drawn into a buffer of the control's
// size first, so it never spills outside the control. A hidden scrolling text keeps
// moving without drawing.
//
// Threads: Start, Stop and SetText on the UI thread; Update on the tick thread. The text,
// its width and the offset change under the control's lock.

#include "ui/controls/UIStatic.h"
#include "ui/res/UpdateManager.h"

class CUIMoveText : public CUIStatic, public IUpdater {
 public:
  CUIMoveText() = default;
  ~CUIMoveText() override;

  static MTS::_String StaticClassName() { return MTS::_String("CUIMoveText"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  void Draw(HDC dc, int dx, int dy) override;
  CUIWnd* CopyFrom(CUIWnd* source) override;

  void Start(float now);
  void Stop();
  bool Update(float now) override;
  // A new text, measured again; no redraw.
  void SetText(const MTS::_String& text);
  float GetOffset();
  int GetTextWidth();

 private:
  void Measure();

  float speed_ = 20;
  int direction_ = 0;
  int textWidth_ = 0;
  float offset_ = 0;
  float lastTick_ = 0;
};
