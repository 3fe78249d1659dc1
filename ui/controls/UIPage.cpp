/*
 * Draws a row of page cells and turns a press into a page change. first_ is the leftmost page
 * shown and offset_ the shift of its left edge; Draw and HitCell both place the cells from these
 * two values. Layout sets them for a strip that starts at page 0, and ScrollToCurrent sets them
 * for the current page. A change of page or page count has to go through one of the two before the
 * redraw.
 */
#include "ui/controls/UIPage.h"

#include <cstdint>

#include "ui/core/ScriptKeys.h"
#include "ui/res/ImageDraw.h"

namespace {

// Far beyond any list a strip pages through; keeps every product of pages and cells in range.
constexpr int kMaxPages = 1 << 20;
// The largest product is 1048576 * 4096 = 2^32, which no longer fits a 32-bit int; that is why the
// products below are taken in 64 bits.
constexpr int kMaxCell = 4096;

}  // namespace

bool CUIPage::Load(HWND host, VField::VFVarBase* node, void* base) {
  CUIStatic::Load(host, node, base);
  static const ui::KeyTable<Script> keys{
      ui::IntKey("TotalPage", &Script::total, 0, 0, kMaxPages),
      ui::PairKey("BtnSize", &Script::cell, POINT{0, 0}, 0, kMaxCell),
      ui::IntKey("Align", &Script::align, 0),
  };
  keys.Read(script_, ui::ScriptNode(node, base));
  hovered_ = -1;
  Layout();
  return true;
}

// Goes back to page 0 as well as aligning the row. Five cells of 20 in a strip 160 wide leave 60
// pixels: Align 1 gives an offset of 30 and Align 2 one of 60. A row that is too wide starts at 0.
void CUIPage::Layout() {
  current_ = first_ = offset_ = 0;
  if (script_.total <= 0 || script_.cell.x <= 0) return;
  const std::int64_t all = static_cast<std::int64_t>(script_.total) * script_.cell.x;
  const int width = GetWidth();
  if (all > width) return;
  if (script_.align == 1)
    offset_ = static_cast<int>((width - all) / 2);
  else if (script_.align == 2)
    offset_ = static_cast<int>(width - all);
}

void CUIPage::ScrollToCurrent() {
  if (script_.total <= 0) return;
  if (first_ >= script_.total) {
    Layout();
    return;
  }
  const int width = GetWidth();
  // When the whole row fits, the offset that Layout chose for the alignment stays.
  if (static_cast<std::int64_t>(script_.total) * script_.cell.x < width) return;
  // Near the start, centring would leave a gap on the left, so the row stays at page 0. With cells
  // of 20 in a width of 100, page 1 has its middle at 30, before 50.
  if (static_cast<std::int64_t>(current_) * script_.cell.x + script_.cell.x / 2 < width / 2) {
    first_ = 0;
    offset_ = 0;
    return;
  }
  // The current cell centred: walk left from it until a cell would start left of the strip.
  std::int64_t c = width / 2 - script_.cell.x / 2;
  // For page 10, cells of 20 and a width of 110, c starts at 45 and goes 25, 5, -15. The last step
  // is one too far, so first_ becomes 8 and offset_ 20 - 15 = 5.
  for (int k = current_ - 1; k >= 0; --k) {
    c -= script_.cell.x;
    if (c < 0) {
      first_ = k + 1;
      offset_ = static_cast<int>(script_.cell.x + c);
      return;
    }
  }
  first_ = 0;
  offset_ = 0;
}

void CUIPage::Draw(HDC dc, int dx, int dy) {
  MTS::_AutoLock guard(lock_);
  CUIWnd::Draw(dc, dx, dy);
  if (script_.total <= 0 || !image_ || script_.cell.x <= 0) return;
  const RECT r = DrawRect(dx, dy);
  int x = r.left + offset_;
  // A cell that would cross the right edge ends the loop, so cells are drawn whole.
  for (int page = first_; page < script_.total && x + script_.cell.x <= r.right; ++page, x += script_.cell.x) {
    // The current page keeps its own cell even under the pointer.
    const int cell = page == current_ ? 0 : page == hovered_ ? 2 : 1;
    ui::DrawImage(dc, image_, x, r.top, script_.cell.x, script_.cell.y, cell * script_.cell.x, 0, script_.cell.x, script_.cell.y);
  }
}

int CUIPage::HitCell(int x, int y) const {
  if (script_.total <= 0 || script_.cell.x <= 0) return -1;
  if (y < rect_.top || y > rect_.top + script_.cell.y) return -1;
  for (int page = first_; page < script_.total; ++page) {
    const std::int64_t left = static_cast<std::int64_t>(rect_.left) + offset_ +
                              static_cast<std::int64_t>(page - first_) * script_.cell.x;
    if (left > x) break;
    // Both edges count as inside, so on the line between two cells the left one, tested first,
    // wins.
    if (x <= left + script_.cell.x) return page;
  }
  return -1;
}

CUIWnd* CUIPage::CopyFrom(CUIWnd* source) {
  CUIStatic::CopyFrom(source);
  if (auto* s = dynamic_cast<CUIPage*>(source)) script_ = s->script_;
  Layout();
  return this;
}

void CUIPage::OnMouseMove(UINT, int x, int y) {
  state_ = ui::kHover;
  const int cell = HitCell(x, y);
  // Moves within one cell cause no redraw.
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
  // The scroll below may put another cell under the pointer, so the old hover no longer holds.
  hovered_ = -1;
  const int cell = HitCell(x, y);
  if (cell < 0) return;
  current_ = cell;
  ScrollToCurrent();
  Invalidate();
  // Page and scroll position are settled first, so the host reads the pressed page from
  // GetCurPage.
  Notify(ctrlId_, 0, this);
}

void CUIPage::OnLButtonUp(UINT, int x, int y) {
  const int before = hovered_;
  if (!InsideForRelease(x, y)) {
    state_ = ui::kNormal;
    hovered_ = -1;
  } else {
    state_ = ui::kHover;
    // Looked up afresh because the press may have scrolled the strip.
    hovered_ = HitCell(x, y);
  }
  if (hovered_ != before) Invalidate();
}

void CUIPage::SetTotalPage(int count) {
  if (count < 0) count = 0;
  // The same limit that the key table sets for TotalPage, which this setter bypasses.
  if (count > kMaxPages) count = kMaxPages;
  if (count == script_.total) return;
  script_.total = count;
  hovered_ = -1;
  current_ = 0;
  Layout();
  Invalidate();
}

void CUIPage::NextPage() {
  if (script_.total > 0 && current_ < script_.total - 1) ++current_;
  ScrollToCurrent();
  Invalidate();
}

void CUIPage::PrevPage() {
  if (script_.total > 0 && current_ > 0) --current_;
  ScrollToCurrent();
  Invalidate();
}

void CUIPage::SetCurPage(int page) {
  // A page out of range is ignored, not moved to the nearest end.
  if (page >= 0 && page < script_.total) current_ = page;
  ScrollToCurrent();
  Invalidate();
}

void CUIPage::ResetPage() {
  current_ = 0;
  hovered_ = -1;
  ScrollToCurrent();
  Invalidate();
}
