#include "ui/controls/UIPage.h"

#include <cstdint>

#include "ui/core/ScriptKeys.h"
#include "ui/res/ImageDraw.h"

namespace {

// Far beyond any list a strip pages through; keeps every product of pages and cells in range.
constexpr int kMaxPages = 1 << 20;
constexpr int kMaxCell = 4096;

}  // namespace

bool CUIPage::Load(HWND host, VField::VFVarBase* node, void* base) {
  CUIStatic::Load(host, node, base);
  static const ui::KeyTable<CUIPage> keys{
      ui::IntKey("TotalPage", &CUIPage::total_, 0, 0, kMaxPages),
      ui::CustomKey<CUIPage>("BtnSize",
                             [](CUIPage& p, const ui::ScriptNode& n) {
                               const POINT size = n.Pair("BtnSize", POINT{0, 0}, 0, kMaxCell);
                               p.cellWidth_ = size.x;
                               p.cellHeight_ = size.y;
                             }),
      ui::IntKey("Align", &CUIPage::align_, 0),
  };
  keys.Read(*this, ui::ScriptNode(node, base));
  hovered_ = -1;
  Layout();
  return true;
}

void CUIPage::Layout() {
  current_ = first_ = offset_ = 0;
  if (total_ <= 0 || cellWidth_ <= 0) return;
  const std::int64_t all = static_cast<std::int64_t>(total_) * cellWidth_;
  const int width = GetWidth();
  if (all > width) return;
  if (align_ == 1)
    offset_ = static_cast<int>((width - all) / 2);
  else if (align_ == 2)
    offset_ = static_cast<int>(width - all);
}

void CUIPage::ScrollToCurrent() {
  if (total_ <= 0) return;
  if (first_ >= total_) {
    Layout();
    return;
  }
  const int width = GetWidth();
  if (static_cast<std::int64_t>(total_) * cellWidth_ < width) return;
  if (static_cast<std::int64_t>(current_) * cellWidth_ + cellWidth_ / 2 < width / 2) {
    first_ = 0;
    offset_ = 0;
    return;
  }
  // The current cell centred: walk left from it until a cell would start left of the strip.
  std::int64_t c = width / 2 - cellWidth_ / 2;
  for (int k = current_ - 1; k >= 0; --k) {
    c -= cellWidth_;
    if (c < 0) {
      first_ = k + 1;
      offset_ = static_cast<int>(cellWidth_ + c);
      return;
    }
  }
  first_ = 0;
  offset_ = 0;
}

void CUIPage::Draw(HDC dc, int dx, int dy) {
  MTS::_AutoLock guard(lock_);
  CUIWnd::Draw(dc, dx, dy);
  if (total_ <= 0 || !image_ || cellWidth_ <= 0) return;
  const RECT r = DrawRect(dx, dy);
  int x = r.left + offset_;
  for (int page = first_; page < total_ && x + cellWidth_ <= r.right; ++page, x += cellWidth_) {
    const int cell = page == current_ ? 0 : page == hovered_ ? 2 : 1;
    ui::DrawImage(dc, image_, x, r.top, cellWidth_, cellHeight_, cell * cellWidth_, 0, cellWidth_, cellHeight_);
  }
}

int CUIPage::HitCell(int x, int y) const {
  if (total_ <= 0 || cellWidth_ <= 0) return -1;
  if (y < rect_.top || y > rect_.top + cellHeight_) return -1;
  for (int page = first_; page < total_; ++page) {
    const std::int64_t left = static_cast<std::int64_t>(rect_.left) + offset_ +
                              static_cast<std::int64_t>(page - first_) * cellWidth_;
    if (left > x) break;
    if (x <= left + cellWidth_) return page;
  }
  return -1;
}

CUIWnd* CUIPage::CopyFrom(CUIWnd* source) {
  CUIStatic::CopyFrom(source);
  if (auto* s = dynamic_cast<CUIPage*>(source)) {
    total_ = s->total_;
    cellWidth_ = s->cellWidth_;
    cellHeight_ = s->cellHeight_;
    align_ = s->align_;
  }
  Layout();
  return this;
}

void CUIPage::OnMouseMove(UINT, int x, int y) {
  state_ = ui::kHover;
  const int cell = HitCell(x, y);
  if (cell == hovered_) return;
  hovered_ = cell;
  Invalidate();
}

void CUIPage::OnMouseLeave() {
  state_ = ui::kNormal;
  if (hovered_ == -1) return;
  hovered_ = -1;
  Invalidate();
}

void CUIPage::OnLButtonDown(UINT, int x, int y) {
  state_ = ui::kPressed;
  hovered_ = -1;
  const int cell = HitCell(x, y);
  if (cell < 0) return;
  current_ = cell;
  ScrollToCurrent();
  Invalidate();
  Notify(ctrlId_, 0, this);
}

void CUIPage::OnLButtonUp(UINT, int x, int y) {
  const int before = hovered_;
  if (!InsideForRelease(x, y)) {
    state_ = ui::kNormal;
    hovered_ = -1;
  } else {
    state_ = ui::kHover;
    hovered_ = HitCell(x, y);
  }
  if (hovered_ != before) Invalidate();
}

void CUIPage::SetTotalPage(int count) {
  if (count < 0) count = 0;
  if (count > kMaxPages) count = kMaxPages;
  if (count == total_) return;
  total_ = count;
  hovered_ = -1;
  current_ = 0;
  Layout();
  Invalidate();
}

void CUIPage::NextPage() {
  if (total_ > 0 && current_ < total_ - 1) ++current_;
  ScrollToCurrent();
  Invalidate();
}

void CUIPage::PrevPage() {
  if (total_ > 0 && current_ > 0) --current_;
  ScrollToCurrent();
  Invalidate();
}

void CUIPage::SetCurPage(int page) {
  if (page >= 0 && page < total_) current_ = page;
  ScrollToCurrent();
  Invalidate();
}

void CUIPage::ResetPage() {
  current_ = 0;
  hovered_ = -1;
  ScrollToCurrent();
  Invalidate();
}
