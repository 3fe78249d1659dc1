/*
 * Draws a button from image cells and turns mouse input into clicks. Load fills the Script struct,
 * the mouse handlers change state_ and ask for a redraw, and Draw combines kind, state, enabled
 * flag and check mark into the cell to show. A click is reported on release, after the check mark
 * has changed, so the host sees the new value. Copying takes over the script values but leaves the
 * mouse state behind.
 */
#include "ui/controls/UIBtn.h"

#include "ui/core/ScriptKeys.h"
#include "ui/res/ImageDraw.h"
#include "ui/res/ResMgr.h"
#include "ui/res/ResourceKeys.h"
#include "ui/util/DcState.h"

CUIBtn::CUIBtn() { cursor_ = LoadCursorA(nullptr, IDC_HAND); }

bool CUIBtn::Load(HWND host, VField::VFVarBase* node, void* base) {
  CUIWnd::Load(host, node, base);
  // Built on the first Load and shared by all buttons: the table names members of Script, and each
  // button passes its own script_ to be filled.
  static const ui::KeyTable<Script> keys{
      ui::IntKey("BtnType", &Script::btnType, 0),
      ui::BoolKey("UseDisable", &Script::useDisable, true),
      ui::ImageKey("MainImage", &Script::main),
      ui::TextKey("Text", &Script::text),
      ui::FontKey("FontIndex", &Script::font),
      ui::ColorKey("Color", &Script::color, 0xFFFFFF),
      ui::BoolKey("AlphaCheck", &Script::alphaCheck, false),
      ui::BoolKey("Checked", &Script::checked, false),
      ui::ImageKey("CheckImage", &Script::check),
      ui::ImageKey("UnCheckImage", &Script::uncheck),
      ui::ImageKey("LeftImage", &Script::left),
      ui::ImageKey("CenterImage", &Script::center),
      ui::ImageKey("RightImage", &Script::right),
  };
  keys.Read(script_, ui::ScriptNode(node, base));
  return true;
}

// Kinds 1 and 4 pick their cells in Draw and get 0 here. The order of the tests sets the priority:
// in kind 5 a disabled button gives 3 even when checked, and a checked one gives 2 even when
// hovered.
int CUIBtn::MainCell() const {
  const bool active = state_ == ui::kHover || state_ == ui::kPressed;
  switch (script_.btnType) {
    case 0:
      // Without UseDisable the image is cut into three cells and has no cell 3, so a disabled
      // button keeps the cell of its mouse state.
      if (!enabled_ && script_.useDisable) return 3;
      return state_ == ui::kPressed ? 2 : state_ == ui::kHover ? 1 : 0;
    case 2: return enabled_ ? 0 : 1;
    case 3: return active ? 1 : 0;
    case 5: return !enabled_ ? 3 : script_.checked ? 2 : active ? 1 : 0;
    case 6: return script_.checked ? 1 : 0;
    default: return 0;
  }
}

void CUIBtn::Draw(HDC dc, int dx, int dy) {
  MTS::_AutoLock guard(lock_);
  CUIWnd::Draw(dc, dx, dy);
  if (script_.btnType < 0 || script_.btnType > 6) return;
  // The widths of all three images are read below without a further test.
  if (script_.btnType == 1 && (!script_.left || !script_.right || !script_.center)) return;
  RECT r = DrawRect(dx, dy);
  // The default font is stored, not just used, so later draws and copies of this button start with
  // it.
  if (!script_.font && mgr_) script_.font = CResMgr::GetInstance().GetFontManager().GetDefaultFont();
  ui::TextColor color(dc, enabled_ ? script_.color : GetSysColor(COLOR_GRAYTEXT));
  ui::SelectedObject font(dc, script_.font ? script_.font->GetHFont() : nullptr);
  ui::BkMode mode(dc, TRANSPARENT);
  constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  switch (script_.btnType) {
    case 0:
      ui::DrawCell(dc, script_.main, script_.useDisable ? 4 : 3, MainCell(), r.left, r.top);
      break;
    case 1: {
      // The state value serves directly as the cell index, so the order of cells in the three
      // images must match the state constants.
      const int cell = enabled_ ? state_ : 3;
      const int lw = script_.left->GetWidth() / 6, rw = script_.right->GetWidth() / 6, cw = script_.center->GetWidth() / 6;
      ui::DrawCell(dc, script_.left, 6, cell, r.left, r.top);
      ui::DrawCell(dc, script_.right, 6, cell, r.right - rw, r.top);
      // The centre cell is stretched between the two ends: with r from 0 to 100 and ends 10 wide,
      // it starts at 10 and covers 80 pixels.
      ui::DrawImage(dc, script_.center, r.left + lw, r.top, r.right - rw - (r.left + lw), script_.center->GetHeight(), cell * cw, 0,
                    cw, script_.center->GetHeight());
      break;
    }
    case 2:
    case 3:
      ui::DrawCellStretched(dc, script_.main, 2, MainCell(), r);
      break;
    case 4: {
      // The box is centred vertically and the text starts 4 pixels to its right; without an image
      // the box counts as 0 wide. This kind returns early because the centred caption below would
      // draw the text twice.
      CTImage* box = script_.checked ? script_.check : script_.uncheck;
      const int cw = box ? box->GetWidth() / 2 : 0;
      if (box) ui::DrawCell(dc, box, 2, state_ == ui::kHover ? 1 : 0, r.left, r.top + (r.bottom - r.top - box->GetHeight()) / 2);
      RECT text{r.left + cw + 4, r.top, r.right, r.bottom};
      DrawTextA(dc, script_.text.GetString(), script_.text.GetLength(), &text, DT_SINGLELINE);
      return;
    }
    case 5:
      ui::DrawCell(dc, script_.main, 4, MainCell(), r.left, r.top);
      break;
    case 6:
      ui::DrawCell(dc, script_.main, 2, MainCell(), r.left, r.top);
      break;
  }
  DrawTextA(dc, script_.text.GetString(), script_.text.GetLength(), &r, kCentred);
}

bool CUIBtn::HitTest(int x, int y, CUIWnd** out) {
  CUIWnd* hit = nullptr;
  if (!CUIWnd::HitTest(x, y, &hit)) return false;
  // Only a hit on the button itself is tested against the picture; when the base class reports
  // another window, that answer stands.
  if (hit == this && script_.alphaCheck && script_.main && (script_.btnType == 0 || script_.btnType == 2 || script_.btnType == 6)) {
    int ix = x - rect_.left;
    if (script_.btnType == 0) {
      const int cw = script_.main->GetWidth() / (script_.useDisable ? 4 : 3);
      // Moves the test point into the cell of the current state. With a 120 pixel image of four
      // cells, cw is 30, and a point 5 pixels in is looked up at 65 while pressed.
      ix += cw * (state_ == ui::kHover ? 1 : state_ == ui::kPressed ? 2 : 0);
    } else if (script_.btnType == 6 && script_.checked) {
      ix += script_.main->GetWidth() / 2;
    }
    // out is left unwritten here, so a transparent pixel counts as a miss.
    if (script_.main->IsTransparentAt(ix, y - rect_.top)) return false;
  }
  *out = hit;
  return true;
}

CUIWnd* CUIBtn::CopyFrom(CUIWnd* source) {
  CUIWnd::CopyFrom(source);
  if (auto* s = dynamic_cast<CUIBtn*>(source)) script_ = s->script_;
  return this;
}

void CUIBtn::OnMouseEnter(UINT, int, int) {
  if (!Active()) return;
  ui::EnterState(state_);
  Invalidate();
}

void CUIBtn::OnMouseMove(UINT, int, int) {
  if (Active() && ui::MoveState(state_)) Invalidate();
}

void CUIBtn::OnMouseLeave() {
  // Tests host_ alone, unlike the other handlers, so a button that was disabled or hidden under
  // the pointer still gets its state updated.
  if (host_ && ui::LeaveState(state_)) Invalidate();
}

void CUIBtn::OnLButtonDown(UINT, int, int) {
  if (!Active()) return;
  state_ = ui::kPressed;
  Invalidate();
}

void CUIBtn::OnLButtonUp(UINT, int x, int y) {
  if (!Active()) return;
  // The redraw is requested before Notify, after which no member may be touched.
  Invalidate();
  const bool inside = x >= rect_.left && x <= rect_.right && y >= rect_.top && y <= rect_.bottom;
  // ReleaseState stands first so that the state is updated even for a button without an id. Such a
  // button neither toggles nor notifies.
  if (!ui::ReleaseState(state_, inside) || ctrlId_ == -1) return;
  if (script_.btnType == 4 || script_.btnType == 5 || script_.btnType == 6) script_.checked = !script_.checked;
  // Last: the host's command may destroy this button.
  Notify(ctrlId_, 0, this);
}

bool CUIBtn::OnSetFocus() {
  focused_ = true;
  Invalidate();
  return true;
}

void CUIBtn::OnKillFocus() {
  focused_ = false;
  Invalidate();
}
