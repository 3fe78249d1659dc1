#pragma once
// CUIProgress: a progress bar that animates itself from the tick thread. Between Start
// and Stop (or until the bar reaches its end without Loop) every tick moves the position
// by Step units per second and redraws the bar alone over its cached background.
//
// Keys (after CUIStatic's; Image is the bar): PrgType (0 horizontal fill, 1 vertical fill,
// 2 and 3 the same running back towards Start, 4 horizontal thumb, 5 vertical thumb),
// BkImage, Start, End, PrgPos, Step (units per second), ShowText (the percentage), Loop.
//
// Threads: Start, Stop and SetPosition on the UI thread; Update on the tick thread under
// the updater list's lock. Position and tick time change under the control's lock, as
// the UI thread's paint reads them under it.

#include <memory>

#include "ui/controls/UIStatic.h"
#include "ui/res/UpdateManager.h"

namespace ui {
class MemoryBitmap;
}

class CUIProgress : public CUIStatic, public IUpdater {
 public:
  CUIProgress();
  ~CUIProgress() override;

  static MTS::_String StaticClassName() { return MTS::_String("CUIProgress"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  void Draw(HDC dc, int dx, int dy) override;
  CUIWnd* CopyFrom(CUIWnd* source) override;

  // now: seconds on the tick thread's clock.
  virtual void Start(float now);
  virtual void Stop();
  bool Update(float now) override;

  // The position, then a repaint.
  void SetPosition(float position);
  float GetPosition();
  void SetRange(int start, int end);
  void SetStep(float step) { script_.step = step; }
  float GetStep() const { return script_.step; }
  int GetStart() const { return script_.start; }
  int GetEnd() const { return script_.end; }

 private:
  bool Forward() const { return script_.type == 0 || script_.type == 1 || script_.type == 4 || script_.type == 5; }
  // The parts of a frame that stay: the captured background with BkImage on it, and that
  // with the whole bar on it. Made from the background cache, so a frame copies them
  // instead of blending both images again; false when they cannot serve (no captured
  // background yet, or an image reaching outside the bar).
  bool Layers(HDC reference);
  void DrawBar(HDC dc, const RECT& r);
  // The whole frame for a bar drawn with its rectangle's top-left at (left, top), kept
  // between frames: only what the bar's end and the percentage moved is composed again,
  // from the layers' pixels and the percentage's text drawn once over either layer. None
  // where the layers cannot serve or for a thumb (types 4 and 5).
  HDC ComposedFrame(HDC reference, int left, int top);
  HDC KeptFrame(HDC reference) override { return ComposedFrame(reference, 0, 0); }

  // What the script gives (its key table writes here), and so what a copy takes over;
  // the position moves on the tick thread, under the control's lock.
  struct Script {
    CTImage* bkImage = nullptr;
    int start = 0;
    int end = 100;
    float position = 0;
    float step = 0;  // keeps its fraction: a copy runs at the speed of its original
    int type = 0;
    bool showText = true;
    bool loop = false;
  };
  // A copy taken under the lock.
  Script LockedScript();

  Script script_;
  float lastTick_ = 0;

  std::unique_ptr<ui::MemoryBitmap> base_;
  std::unique_ptr<ui::MemoryBitmap> full_;
  unsigned layersOf_ = 0;  // the cache generation they were made from
  CTImage* layersBk_ = nullptr;
  CTImage* layersBar_ = nullptr;
  int layersType_ = -1;
  unsigned layersMade_ = 0;  // counts the layers made, so that what is composed from them knows them
  struct Kept;
  std::unique_ptr<Kept> kept_;
};
