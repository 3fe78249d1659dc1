#pragma once
// CUILotteryWnd: the lottery's wheel, three reels of prize pictures that spin down and stop
// one after another from left to right on the prizes the hall drew. The prize list comes
// from the hall's text (SetItems); StartSpin computes how far each reel runs so that it
// ends with its target in the middle row, and the tick thread moves the reels (Update)
// until the spin time is over; StopSpin then posts WM_LOTTERYSPUN to the host window.
//
// The wheel draws its children itself: "背景" into the background cache (once), "成绩线"
// over the reels after a stop.
//
// Threads: Load, SetItems, StartSpin, Reset and ComputeTotals on the UI thread; Update (and
// the StopSpin it makes) and Draw on the tick thread too. The reel state and the prize list
// are guarded by the wheel's own lock, which is always taken last (inside the control's
// lock when drawing), and never held while the updater list is touched.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Lock.h"
#include "lobby/core/LobbyMessages.h"
#include "services/lottery/LotteryWire.h"
#include "ui/core/UIWnd.h"
#include "ui/res/UpdateManager.h"

class CTImage;

namespace ui {
class MemoryBitmap;
}

class CUILotteryWnd : public CUIWnd, public IUpdater {
 public:
  static constexpr int kReels = 3;

  struct Reel {
    int shown = 0;
    int target = 0;
    int toRun = 0;  // pixels
    int run = 0;
  };

  CUILotteryWnd();
  ~CUILotteryWnd() override;

  static MTS::_String StaticClassName() { return MTS::_String("CUILotteryWnd"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  void Draw(HDC dc, int dx, int dy) override;
  // The children are drawn by Draw (RedrawNow of the tick thread draws the control alone).
  void PaintTree(HDC dc, int dx, int dy) override;
  bool Update(float now) override;

  // A new prize list; every reel comes to rest on a random prize.
  void SetItems(std::vector<VFLotteryInfo> prizes);
  void StartSpin(const VFLotteryOnce& record, float now);
  void StopSpin();
  void Reset();
  // The winnings of the records by the prize list.
  void ComputeTotals(const std::vector<VFLotteryOnce>& results, VFLotteryTotal& totals);

  // ---- state, for the page and the tests ----
  std::array<Reel, kReels> GetReels();
  int GetPrizeCount();
  bool IsSpinning();
  bool IsStopped();
  float GetSpeed();
  float GetAniTime() const { return aniTime_; }

 private:
  // The prize of an index, or the default element for one outside the list.
  const VFLotteryInfo& PrizeAt(int index) const;
  void DrawReels(HDC dc, int originX, int originY);
  // One prize's picture at its row size over the background of the middle row, so that a
  // frame copies opaque tiles instead of blending every picture again; made once the
  // background is cached.
  void MakeTiles();
  // Draws rows [srcY, srcY + height) of prize index's picture at (x, y).
  void DrawPrize(HDC dc, int index, int x, int y, int srcY, int height);
  // Stops under the lock; true when this call ended a spin.
  bool StopLocked();

  MTS::_Lock reelLock_;
  std::vector<VFLotteryInfo> prizes_;
  std::vector<CTImage*> images_;
  std::vector<std::unique_ptr<ui::MemoryBitmap>> tiles_;  // empty until MakeTiles
  std::array<Reel, kReels> reels_{};
  bool spinning_ = false;
  bool stopped_ = false;
  float startTime_ = 0;
  float speed_ = 0;

  // Script values; a spacing of 0 or below leaves the reels undrawn and still.
  int itemStartX_ = 0;
  int itemStartY_ = 0;
  int itemWidth_ = 0;
  int itemHeight_ = 0;
  int itemSpaceX_ = 0;
  int itemSpaceY_ = 0;
  float aniTime_ = 3.0f;
  int minCircles_ = 8;

  CUIWnd* resultLine_ = nullptr;
  CUIWnd* background_ = nullptr;
};
