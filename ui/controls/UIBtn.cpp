#include "ui/controls/UIBtn.h"

#include "ui/core/ScriptKeys.h"
#include "ui/res/ImageDraw.h"
#include "ui/res/ResMgr.h"
#include "ui/res/ResourceKeys.h"
#include "ui/util/DcState.h"

CUIBtn::CUIBtn() { cursor_ = LoadCursorA(nullptr, IDC_HAND); }

bool CUIBtn::Load(HWND host, VField::VFVarBase* node, void* base) {
  CUIWnd::Load(host, node, base);
  static const ui::KeyTable<CUIBtn> keys{
      ui::IntKey("BtnType", &CUIBtn::btnType_, 0),
      ui::BoolKey("UseDisable", &CUIBtn::useDisable_, true),
      ui::ImageKey("MainImage", &CUIBtn::main_),
      ui::TextKey("Text", &CUIBtn::text_),
      ui::FontKey("FontIndex", &CUIBtn::font_),
      ui::ColorKey("Color", &CUIBtn::color_, 0xFFFFFF),
      ui::BoolKey("AlphaCheck", &CUIBtn::alphaCheck_, false),
      ui::BoolKey("Checked", &CUIBtn::checked_, false),
      ui::ImageKey("CheckImage", &CUIBtn::check_),
      ui::ImageKey("UnCheckImage", &CUIBtn::uncheck_),
      ui::ImageKey("LeftImage", &CUIBtn::left_),
      ui::ImageKey("CenterImage", &CUIBtn::center_),
      ui::ImageKey("RightImage", &CUIBtn::right_),
  };
  keys.Read(*this, ui::ScriptNode(node, base));
  return true;
}

int CUIBtn::MainCell() const {
  const bool active = state_ == ui::kHover || state_ == ui::kPressed;
  switch (btnType_) {
    case 0:
      if (!enabled_ && useDisable_) return 3;
      return state_ == ui::kPressed ? 2 : state_ == ui::kHover ? 1 : 0;
    case 2: return enabled_ ? 0 : 1;
    case 3: return active ? 1 : 0;
    case 5: return !enabled_ ? 3 : checked_ ? 2 : active ? 1 : 0;
    case 6: return checked_ ? 1 : 0;
    default: return 0;
  }
}

void CUIBtn::Draw(HDC dc, int dx, int dy) {
  MTS::_AutoLock guard(lock_);
  CUIWnd::Draw(dc, dx, dy);
  if (btnType_ < 0 || btnType_ > 6) return;
  if (btnType_ == 1 && (!left_ || !right_ || !center_)) return;
  RECT r = DrawRect(dx, dy);
  if (!font_ && mgr_) font_ = CResMgr::GetInstance().GetFontManager().GetDefaultFont();
  ui::TextColor color(dc, enabled_ ? color_ : GetSysColor(COLOR_GRAYTEXT));
  ui::SelectedObject font(dc, font_ ? font_->GetHFont() : nullptr);
  ui::BkMode mode(dc, TRANSPARENT);
  constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  switch (btnType_) {
    case 0:
      ui::DrawCell(dc, main_, useDisable_ ? 4 : 3, MainCell(), r.left, r.top);
      break;
    case 1: {
      const int cell = enabled_ ? state_ : 3;
      const int lw = left_->GetWidth() / 6, rw = right_->GetWidth() / 6, cw = center_->GetWidth() / 6;
      ui::DrawCell(dc, left_, 6, cell, r.left, r.top);
      ui::DrawCell(dc, right_, 6, cell, r.right - rw, r.top);
      ui::DrawImage(dc, center_, r.left + lw, r.top, r.right - rw - (r.left + lw), center_->GetHeight(), cell * cw, 0,
                    cw, center_->GetHeight());
      break;
    }
    case 2:
    case 3:
      ui::DrawCellStretched(dc, main_, 2, MainCell(), r);
      break;
    case 4: {
      CTImage* box = checked_ ? check_ : uncheck_;
      const int cw = box ? box->GetWidth() / 2 : 0;
      if (box) ui::DrawCell(dc, box, 2, state_ == ui::kHover ? 1 : 0, r.left, r.top + (r.bottom - r.top - box->GetHeight()) / 2);
      RECT text{r.left + cw + 4, r.top, r.right, r.bottom};
      DrawTextA(dc, text_.GetString(), text_.GetLength(), &text, DT_SINGLELINE);
      return;
    }
    case 5:
      ui::DrawCell(dc, main_, 4, MainCell(), r.left, r.top);
      break;
    case 6:
      ui::DrawCell(dc, main_, 2, MainCell(), r.left, r.top);
      break;
  }
  DrawTextA(dc, text_.GetString(), text_.GetLength(), &r, kCentred);
}

bool CUIBtn::HitTest(int x, int y, CUIWnd** out) {
  CUIWnd* hit = nullptr;
  if (!CUIWnd::HitTest(x, y, &hit)) return false;
  if (hit == this && alphaCheck_ && main_ && (btnType_ == 0 || btnType_ == 2 || btnType_ == 6)) {
    int ix = x - rect_.left;
    if (btnType_ == 0) {
      const int cw = main_->GetWidth() / (useDisable_ ? 4 : 3);
      ix += cw * (state_ == ui::kHover ? 1 : state_ == ui::kPressed ? 2 : 0);
    } else if (btnType_ == 6 && checked_) {
      ix += main_->GetWidth() / 2;
    }
    if (main_->IsTransparentAt(ix, y - rect_.top)) return false;
  }
  *out = hit;
  return true;
}

CUIWnd* CUIBtn::CopyFrom(CUIWnd* source) {
  CUIWnd::CopyFrom(source);
  if (auto* s = dynamic_cast<CUIBtn*>(source)) {
    btnType_ = s->btnType_;
    checked_ = s->checked_;
    useDisable_ = s->useDisable_;
    alphaCheck_ = s->alphaCheck_;
    text_ = s->text_;
    font_ = s->font_;
    color_ = s->color_;
    main_ = s->main_;
    check_ = s->check_;
    uncheck_ = s->uncheck_;
    left_ = s->left_;
    right_ = s->right_;
    center_ = s->center_;
  }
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
  if (host_ && ui::LeaveState(state_)) Invalidate();
}

void CUIBtn::OnLButtonDown(UINT, int, int) {
  if (!Active()) return;
  state_ = ui::kPressed;
  Invalidate();
}

void CUIBtn::OnLButtonUp(UINT, int x, int y) {
  if (!Active()) return;
  Invalidate();
  const bool inside = x >= rect_.left && x <= rect_.right && y >= rect_.top && y <= rect_.bottom;
  if (!ui::ReleaseState(state_, inside) || ctrlId_ == -1) return;
  if (btnType_ == 4 || btnType_ == 5 || btnType_ == 6) checked_ = !checked_;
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
