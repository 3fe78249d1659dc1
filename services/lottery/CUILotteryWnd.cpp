/*
 * Turns a prize list and a draw record into three scrolling reels. StartSpin converts each reel's
 * target into a distance in pixels, Update turns elapsed time into the distance covered, and
 * DrawReels derives from that distance which picture stands where. StopLocked makes the target the
 * resting picture, and ComputeTotals adds up draw records against the same list. The prizes,
 * images and, once made, tiles run parallel by index, so SetItems replaces them together under
 * reelLock_.
 */
#include "services/lottery/CUILotteryWnd.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "ui/core/ScriptKeys.h"
#include "ui/core/ScriptNode.h"
#include "ui/core/UiLog.h"
#include "ui/res/ImageDraw.h"
#include "ui/res/ResMgr.h"
#include "ui/util/DcState.h"

namespace {

// Pins a value outside int instead of letting it wrap: 3,000,000,000 becomes 2,147,483,647.
int Saturate(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

CUILotteryWnd::CUILotteryWnd() = default;

CUILotteryWnd::~CUILotteryWnd() { CResMgr::GetInstance().GetUpdateManager().RemoveUpdater(this); }

bool CUILotteryWnd::Load(HWND host, VField::VFVarBase* node, void* base) {
  CUIWnd::Load(host, node, base);
  // A script names every value it wants; one it leaves out is 0, the spin time too (the
  // reels then jump to their results).
  static const ui::KeyTable<CUILotteryWnd> keys{
      ui::IntKey("ItemStartX", &CUILotteryWnd::itemStartX_, 0),
      ui::IntKey("ItemStartY", &CUILotteryWnd::itemStartY_, 0),
      ui::IntKey("ItemWidth", &CUILotteryWnd::itemWidth_, 0, 0),
      ui::IntKey("ItemHeight", &CUILotteryWnd::itemHeight_, 0, 0),
      ui::IntKey("ItemSpaceX", &CUILotteryWnd::itemSpaceX_, 0),
      ui::IntKey("ItemSpaceY", &CUILotteryWnd::itemSpaceY_, 0),
      ui::FloatKey("AniTime", &CUILotteryWnd::aniTime_, 0),
      ui::IntKey("MinCircles", &CUILotteryWnd::minCircles_, 0, 0),
  };
  {
    MTS::_AutoLock guard(reelLock_);
    keys.Read(*this, ui::ScriptNode(node, base));
    if (itemSpaceY_ <= 0) {
      // The rows would never advance: the reels are neither drawn nor turned.
      if (itemSpaceY_ < 0 || ui::ScriptNode(node, base).Has("ItemSpaceY"))
        ui::Log("抽奖窗: ItemSpaceY %d 无效, 转轮不画", itemSpaceY_);
      itemSpaceY_ = 0;
    }
    // Written as a negation so that a NaN becomes 0 as well; a plain <= 0 test would let it
    // through.
    if (!(aniTime_ > 0)) aniTime_ = 0;
  }
  resultLine_ = FindByName(MTS::_String("成绩线"));
  background_ = FindByName(MTS::_String("背景"));
  return true;
}

// The caller holds reelLock_ for as long as it uses the reference, since SetItems replaces the
// vector. The default element's kind of -1 matches no prize kind, so an index outside the list
// wins nothing.
const VFLotteryInfo& CUILotteryWnd::PrizeAt(int index) const {
  static const VFLotteryInfo kDefault;
  return index >= 0 && static_cast<std::size_t>(index) < prizes_.size() ? prizes_[static_cast<std::size_t>(index)]
                                                                        : kDefault;
}

void CUILotteryWnd::SetItems(std::vector<VFLotteryInfo> prizes) {
  std::vector<CTImage*> images;
  images.reserve(prizes.size());
  for (const VFLotteryInfo& prize : prizes)
    images.push_back(prize.image.IsEmpty() ? nullptr : CResMgr::GetInstance().GetImage(prize.image));
  // Declared outside the locked block so that the old bitmaps are freed after the lock is
  // released.
  std::vector<std::unique_ptr<ui::MemoryBitmap>> oldTiles;
  {
    MTS::_AutoLock guard(reelLock_);
    prizes_ = std::move(prizes);
    images_ = std::move(images);
    oldTiles.swap(tiles_);
    const int n = static_cast<int>(prizes_.size());
    for (Reel& reel : reels_) {
      if (n == 0) {
        reel = Reel{};
        continue;
      }
      reel.shown = reel.target = std::rand() % n;
      reel.toRun = reel.run = 0;
    }
    if (n == 0) return;
  }
  if (IsVisible()) RedrawNow();
}

void CUILotteryWnd::StartSpin(const VFLotteryOnce& record, float now) {
  {
    MTS::_AutoLock guard(reelLock_);
    const int n = static_cast<int>(prizes_.size());
    for (int r = 0; r < kReels; ++r) {
      Reel& reel = reels_[r];
      // An index the list does not hold leaves its reel where it stands.
      const int index = record.reel[r];
      reel.target = index >= 0 && index < n ? index : reel.shown;
      reel.toRun = reel.run = 0;
    }
    if (n > 0) {
      // A reel that runs k rows ends with shown - k in the middle. With 5 prizes, 8 circles, shown
      // 1 and target 3, extra is 3 and the reel runs 43 rows: 1 - 43 is 3 modulo 5. If the next
      // reel has an extra of 1, its 41 rows are fewer than 43, so it gets one more circle and runs
      // 46. One added circle is enough, as extra stays below n.
      std::int64_t circles = minCircles_;
      std::int64_t previous = 0;
      for (Reel& reel : reels_) {
        const std::int64_t extra = ((reel.shown - reel.target) % n + n) % n;
        std::int64_t rows = circles * n + extra;
        if (rows < previous) {
          ++circles;
          rows += n;
        }
        previous = rows;
        reel.toRun = Saturate(rows * itemSpaceY_);
      }
    }
    // The reels share one speed, set so that the last one arrives just as the time is up.
    // Distances of 4300, 4600 and 5000 pixels over a time of 4 give 1250, and the reels arrive at
    // 3.44, 3.68 and 4.
    speed_ = aniTime_ > 0 ? static_cast<float>(reels_[kReels - 1].toRun) / aniTime_ : 0;
    spinning_ = true;
    stopped_ = false;
    startTime_ = now;
  }
  // Update returns false while spinning_ is unset, so the spin is set up in full before the
  // updater is added.
  CResMgr::GetInstance().GetUpdateManager().AddUpdater(this);
}

bool CUILotteryWnd::Update(float now) {
  if (!host_) return false;
  bool done;
  {
    MTS::_AutoLock guard(reelLock_);
    if (!spinning_) return false;
    done = now - startTime_ >= aniTime_;
    // A tick time from before the start would give a negative distance; the reels wait for a later
    // one.
    if (!done && now < startTime_) return true;
    if (!done) {
      const std::int64_t run = static_cast<std::int64_t>((now - startTime_) * speed_);
      for (Reel& reel : reels_)
        if (reel.run < reel.toRun) reel.run = Saturate(std::min<std::int64_t>(reel.toRun, run));
    }
  }
  // Stopping and redrawing happen after the lock is released: Draw takes the control's lock first
  // and reelLock_ second, and a redraw from inside reelLock_ would reverse that order.
  if (done) {
    StopSpin();
    return false;
  }
  if (IsVisible()) RedrawNow();
  return true;
}

bool CUILotteryWnd::StopLocked() {
  MTS::_AutoLock guard(reelLock_);
  // The tick thread and Reset may both come here at the end of one spin: it ends once.
  if (!spinning_) return false;
  spinning_ = false;
  stopped_ = true;
  // The target shown at distance 0 gives the same rows as the old picture at its full distance, so
  // a reel that has arrived does not jump here.
  for (Reel& reel : reels_) {
    reel.shown = reel.target;
    reel.toRun = reel.run = 0;
  }
  return true;
}

void CUILotteryWnd::StopSpin() {
  if (!StopLocked()) return;
  if (IsVisible()) RedrawNow();
  if (host_) PostMessageA(host_, WM_LOTTERYSPUN, 0, 0);
}

void CUILotteryWnd::Reset() {
  StopSpin();
  {
    MTS::_AutoLock guard(reelLock_);
    // StopSpin sets stopped_ when it ends a spin, so the flag is cleared after it; Draw then
    // leaves the result line out.
    stopped_ = false;
  }
  CResMgr::GetInstance().GetUpdateManager().RemoveUpdater(this);
}

void CUILotteryWnd::PaintTree(HDC dc, int dx, int dy) { PaintSelf(dc, dx, dy); }

void CUILotteryWnd::Draw(HDC dc, int dx, int dy) {
  MTS::_AutoLock guard(lock_);
  const int x = dx + rect_.left, y = dy + rect_.top;
  if (cacheBG_ && cache_.IsCreated()) {
    const int w = cache_.Width(), h = cache_.Height();
    if (!cache_.HasSavedBits()) {
      // The window behind, then the wheel's own background, kept for every later frame;
      // nothing draws into the cache afterwards, so it is copied out as it stands.
      BitBlt(cache_.GetDC(), 0, 0, w, h, dc, x, y, SRCCOPY);
      if (background_) background_->PaintTree(cache_.GetDC(), 0, 0);
      cache_.SaveBits();
    }
    BitBlt(dc, x, y, w, h, cache_.GetDC(), 0, 0, SRCCOPY);
  }
  bool stopped;
  {
    MTS::_AutoLock reels(reelLock_);
    DrawReels(dc, x, y);
    stopped = stopped_;
  }
  if (stopped && resultLine_) resultLine_->PaintTree(dc, x, y);
}

void CUILotteryWnd::MakeTiles() {
  if (!tiles_.empty() || !cacheBG_ || !cache_.HasSavedBits() || itemWidth_ <= 0 || itemHeight_ <= 0) return;
  const int backX = itemStartX_, backY = itemStartY_ + itemSpaceY_;
  for (CTImage* image : images_) {
    std::unique_ptr<ui::MemoryBitmap> tile;
    if (image) {
      tile = std::make_unique<ui::MemoryBitmap>(cache_.GetDC(), itemWidth_, itemHeight_);
      if (tile->Ok()) {
        BitBlt(tile->dc(), 0, 0, itemWidth_, itemHeight_, cache_.GetDC(), backX, backY, SRCCOPY);
        ui::DrawImage(tile->dc(), image, 0, 0, itemWidth_, itemHeight_, 0, 0, image->GetWidth(), image->GetHeight());
      } else {
        tile.reset();
      }
    }
    // A missing picture still takes a place as null, which keeps tiles_ in step with images_;
    // DrawPrize draws nothing for it.
    tiles_.push_back(std::move(tile));
  }
}

void CUILotteryWnd::DrawPrize(HDC dc, int index, int x, int y, int srcY, int height) {
  const std::size_t at = static_cast<std::size_t>(index);
  if (at < tiles_.size()) {
    if (tiles_[at]) BitBlt(dc, x, y, itemWidth_, height, tiles_[at]->dc(), 0, srcY, SRCCOPY);
    return;
  }
  CTImage* image = images_[at];
  if (!image) return;
  const int ih = image->GetHeight();
  // Source rows scale with the picture: for one 200 high shown at 100, srcY 30 and height 70 take
  // 140 rows from row 60.
  ui::DrawImage(dc, image, x, y, itemWidth_, height, 0, ih * srcY / itemHeight_, image->GetWidth(),
                ih * height / itemHeight_);
}

void CUILotteryWnd::DrawReels(HDC dc, int originX, int originY) {
  const int n = static_cast<int>(prizes_.size());
  if (n == 0 || itemWidth_ == 0 || itemHeight_ == 0 || itemSpaceY_ <= 0) return;
  MakeTiles();
  const std::int64_t space = itemSpaceY_;
  const std::int64_t top = itemStartY_;
  const std::int64_t bottom = top + 2 * space + itemHeight_;
  for (int r = 0; r < kReels; ++r) {
    const Reel& reel = reels_[r];
    const int x = originX + Saturate(itemStartX_ + static_cast<std::int64_t>(r) * itemSpaceX_);
    // With 5 prizes, top 0, spacing 100, height 80, shown 1 and run 250, k is 2 and f is 50, so
    // picture 4 stands at y 150. Below it picture 0 starts at 250 and is cut to 30 rows by the
    // bottom at 280; above it picture 3 stands at 50, and picture 2 would start at -50, so only
    // its lowest 30 rows show, at 0.
    const int k = static_cast<int>((reel.run / space) % n);
    const std::int64_t f = reel.run % space;
    const std::int64_t y0 = top + space + f;
    const int i0 = ((reel.shown - k) % n + n) % n;
    // Downwards from the middle row: the pictures' top parts at the bottom edge.
    int index = i0;
    for (std::int64_t y = y0; y < bottom; y += space, index = (index + 1) % n)
      DrawPrize(dc, index, x, originY + static_cast<int>(y), 0,
                static_cast<int>(std::min<std::int64_t>(itemHeight_, bottom - y)));
    // Upwards: the pictures' lower parts at the top edge.
    index = i0;
    for (std::int64_t y = y0; y > top; y -= space) {
      index = (index + n - 1) % n;
      const std::int64_t start = y - space;
      const std::int64_t h = start < top ? start + itemHeight_ - top : itemHeight_;
      if (h > 0)
        DrawPrize(dc, index, x, originY + static_cast<int>(start + itemHeight_ - h), itemHeight_ - static_cast<int>(h),
                  static_cast<int>(h));
    }
  }
}

void CUILotteryWnd::ComputeTotals(const std::vector<VFLotteryOnce>& results, VFLotteryTotal& totals) {
  totals = VFLotteryTotal{};
  MTS::_AutoLock guard(reelLock_);
  if (prizes_.empty()) return;
  auto addItems = [](std::vector<VFPlayerPack>& into, std::uint16_t id, std::int64_t count) {
    for (VFPlayerPack& entry : into)
      if (entry.itemId == id) {
        entry.count += count;
        return;
      }
    VFPlayerPack entry;
    entry.kind = 7;
    entry.itemId = id;
    entry.count = count;
    into.push_back(entry);
  };
  std::int64_t hidden32 = totals.hidden32;
  for (const VFLotteryOnce& record : results) {
    // Doubling covers one record only: gold 100 beside two kDouble prizes counts 400.
    std::int64_t multiplier = 1;
    for (int index : record.reel)
      if (PrizeAt(index).kind == PrizeKind::kDouble) multiplier *= 2;
    std::int64_t gold = 0, hidden = 0, small = 0;
    std::vector<VFPlayerPack> items;
    for (int index : record.reel) {
      const VFLotteryInfo& prize = PrizeAt(index);
      // Gold and kHidden64 amounts are read as unsigned, so a value of -1 counts 4,294,967,295;
      // kHidden32 keeps the sign.
      const std::uint32_t amount = static_cast<std::uint32_t>(prize.value);
      if (prize.kind == PrizeKind::kGold) gold += amount;
      if (prize.kind == PrizeKind::kHidden64) hidden += amount;
      if (prize.kind == PrizeKind::kHidden32) small += prize.value;
      if (prize.kind == PrizeKind::kItem) addItems(items, static_cast<std::uint16_t>(prize.value), 1);
    }
    totals.gold += gold * multiplier;
    totals.hidden += hidden * multiplier;
    // Clamped after each record, so the running sum stays within the 32-bit field it ends in.
    hidden32 = std::clamp<std::int64_t>(hidden32 + small * multiplier, INT_MIN, INT_MAX);
    for (const VFPlayerPack& entry : items) addItems(totals.items, entry.itemId, entry.count * multiplier);
  }
  totals.hidden32 = static_cast<std::int32_t>(hidden32);
}

// Returns a copy, so the caller reads one consistent state while the tick thread goes on.
std::array<CUILotteryWnd::Reel, CUILotteryWnd::kReels> CUILotteryWnd::GetReels() {
  MTS::_AutoLock guard(reelLock_);
  return reels_;
}

int CUILotteryWnd::GetPrizeCount() {
  MTS::_AutoLock guard(reelLock_);
  return static_cast<int>(prizes_.size());
}

bool CUILotteryWnd::IsSpinning() {
  MTS::_AutoLock guard(reelLock_);
  return spinning_;
}

bool CUILotteryWnd::IsStopped() {
  MTS::_AutoLock guard(reelLock_);
  return stopped_;
}

float CUILotteryWnd::GetSpeed() {
  MTS::_AutoLock guard(reelLock_);
  return speed_;
}
