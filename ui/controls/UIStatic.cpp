/*
 * Loads, paints, hit-tests and copies the text and picture controls, and turns mouse messages into
 * hover, press and click. Load fills a control's script fields from a key table once its base
 * class has read its own keys; Draw paints from those fields under the control's lock, and
 * CopyFrom carries them to another control. The mouse handlers pass state_ through the small state
 * functions, whose results decide on a repaint or a click notice. The group also orders painting
 * and hit-testing of its children around the one last hit.
 */
#include "ui/controls/UIStatic.h"

#include <algorithm>
#include <cstdio>

#include "ui/core/ScriptKeys.h"
#include "ui/core/UIMgr.h"
#include "ui/res/ImageDraw.h"
#include "ui/res/ResMgr.h"
#include "ui/res/ResourceKeys.h"
#include "ui/util/DcState.h"

namespace {

// A one-pixel solid line from (x1, y1) up to, not including, (x2, y2).
void Line(HDC dc, COLORREF color, int x1, int y1, int x2, int y2) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  {
    // The inner block ends the selection before DeleteObject runs, because GDI does not delete a
    // pen that is still selected into a DC.
    ui::SelectedObject selected(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
  }
  DeleteObject(pen);
}

}  // namespace

// ---- CUIStatic ----

bool CUIStatic::Load(HWND host, VField::VFVarBase* node, void* base) {
  CUIWnd::Load(host, node, base);
  using Script = ui::StaticScript;
  static const ui::KeyTable<Script> keys{
      ui::BoolKey("Picture", &Script::picture_, false),
      ui::ImageKey("Image", &Script::image_),
      ui::TextKey("Text", &Script::text_),
      ui::FontKey("FontIndex", &Script::font_),
      ui::ColorKey("Color", &Script::color_, 0xFFFFFF),
      ui::IntKey("Format", &Script::format_, 0, 0, 0x7FFFFFFF),
      ui::CustomKey<Script>("Opaque",
                            [](Script& s, const ui::ScriptNode& n) {
                              // Only the value 2 (OPAQUE) turns the background on; 0, 1, 7 or a
                              // missing key all give TRANSPARENT, so bkMode_ holds a mode that
                              // SetBkMode accepts.
                              s.bkMode_ = n.Int("Opaque", TRANSPARENT) == OPAQUE ? OPAQUE : TRANSPARENT;
                            }),
      ui::BoolKey("AlphaCheck", &Script::alphaCheck_, false),
  };
  MTS::_AutoLock guard(lock_);
  keys.Read(*this, ui::ScriptNode(node, base));
  return true;
}

CUIFont* CUIStatic::DrawingFont() {
  if (!font_) font_ = CResMgr::GetInstance().GetFontManager().GetDefaultFont();
  return font_;
}

COLORREF CUIStatic::EnabledColor() const { return enabled_ ? color_ : GetSysColor(COLOR_GRAYTEXT); }

bool CUIStatic::InsideForRelease(int x, int y) const {
  return x >= rect_.left && x <= rect_.right && y >= rect_.top && y <= rect_.bottom;
}

void CUIStatic::Draw(HDC dc, int dx, int dy) {
  MTS::_AutoLock guard(lock_);
  CUIWnd::Draw(dc, dx, dy);
  RECT r = DrawRect(dx, dy);
  // A picture needs both the Picture flag and an image; with either one absent the control falls
  // back to its text.
  if (picture_ && image_) {
    ui::DrawImage(dc, image_, r.left, r.top);
    return;
  }
  CUIFont* font = DrawingFont();
  if (text_.IsEmpty()) return;
  ui::BkMode mode(dc, bkMode_);
  ui::TextColor color(dc, EnabledColor());
  ui::SelectedObject selected(dc, font->GetHFont());
  DrawTextA(dc, text_.GetString(), text_.GetLength(), &r, format_);
}

bool CUIStatic::HitTest(int x, int y, CUIWnd** out) {
  CUIWnd* hit = nullptr;
  if (!CUIWnd::HitTest(x, y, &hit)) return false;
  // Transparent pixels let the pointer through, but only when the control itself was hit, not a
  // child. With rect_.left at 20, an x of 25 tests the image's column 5.
  if (hit == this && alphaCheck_ && picture_ && image_ && image_->IsTransparentAt(x - rect_.left, y - rect_.top))
    return false;
  *out = hit;
  return true;
}

CUIWnd* CUIStatic::CopyFrom(CUIWnd* source) {
  CUIWnd::CopyFrom(source);
  if (auto* s = dynamic_cast<CUIStatic*>(source)) {
    // The source's text may change on the tick thread: taken under its lock, then
    // stored under ours (never both held at once).
    ui::StaticScript copied;
    {
      MTS::_AutoLock guard(s->lock_);
      copied = static_cast<const ui::StaticScript&>(*s);
    }
    MTS::_AutoLock guard(lock_);
    // Assigns just the script part, so state_ is not taken over from the source.
    static_cast<ui::StaticScript&>(*this) = copied;
  }
  return this;
}

void ui::EnterState(int& state) {
  if (state != kPressed) state = kHover;
}

bool ui::MoveState(int& state) {
  if (state != kNormal) return false;
  state = kHover;
  return true;
}

// Leaving drops a press too: after press, drag out, drag in and release the state went kPressed,
// kNormal, kHover, so the release is no click.
bool ui::LeaveState(int& state) {
  if (state == kNormal) return false;
  state = kNormal;
  return true;
}

bool ui::ReleaseState(int& state, bool inside) {
  const bool click = inside && state == kPressed;
  state = inside ? kHover : kNormal;
  return click;
}

void CUIStatic::OnMouseEnter(UINT, int, int) {
  if (!Responds()) return;
  ui::EnterState(state_);
  Invalidate();
}

void CUIStatic::OnMouseMove(UINT, int, int) {
  if (Responds() && ui::MoveState(state_)) Invalidate();
}

void CUIStatic::OnMouseLeave() {
  if (Responds() && ui::LeaveState(state_)) Invalidate();
}

void CUIStatic::OnLButtonDown(UINT, int, int) {
  if (!Responds()) return;
  state_ = ui::kPressed;
  Invalidate();
}

void CUIStatic::OnLButtonUp(UINT, int x, int y) {
  if (!Responds()) return;
  Invalidate();
  // Last: the host's command may destroy this control.
  if (ui::ReleaseState(state_, InsideForRelease(x, y))) Notify(ctrlId_, 0, this);
}

// The lock keeps text, format and mode together for a draw on another thread. As a format of 0
// means keep, DT_LEFT | DT_TOP cannot be set through here.
void CUIStatic::SetText(const MTS::_String& text, UINT format, int bkMode) {
  {
    MTS::_AutoLock guard(lock_);
    text_ = text;
    if (format) format_ = format;
    bkMode_ = bkMode;
  }
  Invalidate();
}

// Passes the current mode back in, because SetText stores whatever mode it gets and its default
// would reset an opaque control to TRANSPARENT.
void CUIStatic::SetTextInt(int value) { SetText(MTS::_String::Format("%d", value), 0, bkMode_); }

void CUIStatic::SetTextInt64(long long value) { SetText(MTS::_String::Format("%lld", value), 0, bkMode_); }

MTS::_String CUIStatic::GetText() {
  MTS::_AutoLock guard(lock_);
  return text_;
}

// ---- CUILink, CUILink2 ----

CUILink::CUILink() { cursor_ = LoadCursorA(nullptr, IDC_HAND); }

// Both Draw methods below call this with lock_ held and text_ not empty. The first DrawTextA only
// measures, so the underline is as wide as the text. The rectangle's bottom is exclusive: with 24
// there, the line lies on row 23.
void CUILink::DrawLinkText(HDC dc, const RECT& r, COLORREF color, bool underline) {
  ui::BkMode mode(dc, bkMode_);
  ui::TextColor textColor(dc, color);
  ui::SelectedObject selected(dc, DrawingFont()->GetHFont());
  RECT measured = r;
  DrawTextA(dc, text_.GetString(), text_.GetLength(), &measured, format_ | DT_CALCRECT);
  DrawTextA(dc, text_.GetString(), text_.GetLength(), &measured, format_);
  if (underline) Line(dc, color, measured.left, measured.bottom - 1, measured.right, measured.bottom - 1);
}

void CUILink::Draw(HDC dc, int dx, int dy) {
  MTS::_AutoLock guard(lock_);
  CUIWnd::Draw(dc, dx, dy);
  if (text_.IsEmpty()) return;
  DrawLinkText(dc, DrawRect(dx, dy), EnabledColor(), state_ == ui::kHover || state_ == ui::kPressed);
}

bool CUILink2::Load(HWND host, VField::VFVarBase* node, void* base) {
  CUILink::Load(host, node, base);
  static const ui::KeyTable<Script> keys{
      ui::ColorKey("FocusColor", &Script::focusColor, 0xFF0000),
      ui::ColorKey("SinkColor", &Script::sinkColor, 0xFFFFFF),
  };
  keys.Read(script_, ui::ScriptNode(node, base));
  return true;
}

void CUILink2::Draw(HDC dc, int dx, int dy) {
  MTS::_AutoLock guard(lock_);
  CUIWnd::Draw(dc, dx, dy);
  if (!font_ && !mgr_) return;
  if (text_.IsEmpty()) return;
  // Disabled is tested first and so wins over hover and pressed. The underline stays on, so the
  // colour shows the state.
  COLORREF color = color_;
  if (!enabled_)
    color = GetSysColor(COLOR_GRAYTEXT);
  else if (state_ == ui::kHover)
    color = script_.focusColor;
  else if (state_ == ui::kPressed)
    color = script_.sinkColor;
  DrawLinkText(dc, DrawRect(dx, dy), color, true);
}

CUIWnd* CUILink2::CopyFrom(CUIWnd* source) {
  CUILink::CopyFrom(source);
  if (auto* s = dynamic_cast<CUILink2*>(source)) script_ = s->script_;
  return this;
}

// ---- CUIGroup ----

bool CUIGroup::Load(HWND host, VField::VFVarBase* node, void* base) {
  CUIStatic::Load(host, node, base);
  static const ui::KeyTable<Script> keys{ui::ColorKey("BorderColor", &Script::borderColor, 0)};
  keys.Read(script_, ui::ScriptNode(node, base));
  return true;
}

// Null without a manager, without a last hit, or when the hit lies deeper: a grandchild's parent
// is not this group.
CUIWnd* CUIGroup::LastHitChild() const {
  CUIWnd* hit = mgr_ ? mgr_->GetHitWnd() : nullptr;
  return hit && hit->GetParent() == this ? hit : nullptr;
}

void CUIGroup::PaintTree(HDC dc, int dx, int dy) {
  if (!PaintSelf(dc, dx, dy)) return;
  CUIWnd* last = LastHitChild();
  for (unsigned i = 0; i < children_.GetCount(); ++i) {
    CUIWnd* child = children_.GetAt(i);
    // Children keep their positions relative to the group, so its origin joins the offset: with dx
    // 100 and rect_.left 30 they get 130.
    if (child && child != last) child->PaintTree(dc, dx + rect_.left, dy + rect_.top);
  }
  if (last) last->PaintTree(dc, dx + rect_.left, dy + rect_.top);
}

void CUIGroup::Draw(HDC dc, int dx, int dy) {
  MTS::_AutoLock guard(lock_);
  CUIWnd::Draw(dc, dx, dy);
  const RECT r = DrawRect(dx, dy);
  if (picture_ && image_) {
    ui::DrawImage(dc, image_, r.left, r.top);
    return;
  }
  ui::SelectedObject selected(dc, DrawingFont()->GetHFont());
  SIZE extent{0, 0};
  if (!GetTextExtentPoint32A(dc, text_.GetString(), text_.GetLength(), &extent)) {
    std::printf("get text extent failed, maybe string is too long.\n");
    extent = SIZE{0, 0};
  }
  const int width = GetWidth();
  // Limits a long title: 130 pixels of text in a group 100 wide count as 90, and DrawTextA clips
  // to that.
  if (extent.cx > width) extent.cx = width - 10;
  ui::BkMode mode(dc, bkMode_);
  ui::TextColor color(dc, color_);
  RECT title{r.left + 16, r.top, r.left + 16 + extent.cx, r.top + GetHeight()};
  DrawTextA(dc, text_.GetString(), text_.GetLength(), &title, 0);
  // The top edge runs through the middle of the title's height and leaves a gap: for a title 40
  // wide it covers 0 to 14 and goes on from 56, relative to r.left.
  const int m = r.top + extent.cy / 2;
  Line(dc, script_.borderColor, r.left, m, r.left + 14, m);
  Line(dc, script_.borderColor, r.left + 16 + extent.cx, m, r.right, m);
  Line(dc, script_.borderColor, r.left, r.bottom, r.right, r.bottom);
  Line(dc, script_.borderColor, r.left, m, r.left, r.bottom);
  Line(dc, script_.borderColor, r.right, m, r.right, r.bottom);
}

bool CUIGroup::HitTest(int x, int y, CUIWnd** out) {
  if (!visible_ || !enabled_) return false;
  if (x < rect_.left || x >= rect_.right || y < rect_.top || y >= rect_.bottom) return false;
  // Children test in the group's coordinates: the point (50, 40) in a group at (30, 30) is (20,
  // 10) to them.
  const int cx = x - rect_.left, cy = y - rect_.top;
  CUIWnd* last = LastHitChild();
  if (last && last->HitTest(cx, cy, out)) return true;
  for (unsigned i = 0; i < children_.GetCount(); ++i) {
    CUIWnd* child = children_.GetAt(i);
    if (child && child != last && child->HitTest(cx, cy, out)) return true;
  }
  // Without a control id the group is a mere frame: a point no child took is reported as no hit.
  if (ctrlId_ == -1) return false;
  *out = this;
  return true;
}

CUIWnd* CUIGroup::CopyFrom(CUIWnd* source) {
  CUIStatic::CopyFrom(source);
  if (auto* s = dynamic_cast<CUIGroup*>(source)) script_ = s->script_;
  return this;
}

// ---- CUINumber ----

void CUINumber::Draw(HDC dc, int dx, int dy) {
  MTS::_AutoLock guard(lock_);
  CUIWnd::Draw(dc, dx, dy);
  if (!image_ || text_.IsEmpty()) return;
  const RECT r = DrawRect(dx, dy);
  const int length = std::min(text_.GetLength(), 255);
  const int w = image_->GetWidth() / 10, h = image_->GetHeight();
  const int total = w * length;
  // Five digits of 20 pixels make 100; in a rectangle from 0 to 300 they start at 0, at 100 with
  // DT_CENTER or at 200 with DT_RIGHT.
  int x = r.left, y = r.top;
  if (format_ & DT_CENTER)
    x = r.left + (r.right - r.left) / 2 - total / 2;
  else if (format_ & DT_RIGHT)
    x = r.right - total;
  if (format_ & DT_VCENTER)
    y = r.top + (r.bottom - r.top) / 2 - h / 2;
  else if (format_ & DT_BOTTOM)
    y = r.bottom - h;
  const char* digits = text_.GetString();
  // x advances for characters that are not digits too, so the comma in 1,234 leaves an empty cell.
  for (int i = 0; i < length; ++i, x += w)
    if (digits[i] >= '0' && digits[i] <= '9') ui::DrawCell(dc, image_, 10, digits[i] - '0', x, y);
}

// ---- CUIPicWnd ----

bool CUIPicWnd::Load(HWND host, VField::VFVarBase* node, void* base) {
  CUIWnd::Load(host, node, base);
  static const ui::KeyTable<Script> keys{ui::ImageKey("Image", &Script::image)};
  keys.Read(script_, ui::ScriptNode(node, base));
  return true;
}

void CUIPicWnd::Draw(HDC dc, int dx, int dy) {
  MTS::_AutoLock guard(lock_);
  CUIWnd::Draw(dc, dx, dy);
  const RECT r = DrawRect(dx, dy);
  ui::DrawImage(dc, script_.image, r.left, r.top);
}

CUIWnd* CUIPicWnd::CopyFrom(CUIWnd* source) {
  CUIWnd::CopyFrom(source);
  if (auto* s = dynamic_cast<CUIPicWnd*>(source)) script_ = s->script_;
  return this;
}
