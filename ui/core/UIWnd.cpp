/*
 * Loads, paints, hit-tests and tears down one node of the control tree. Load fills the fields from
 * a script node and then builds each child through the manager, which calls Load on it in turn.
 * PaintTree hands the drawing origin down the tree, while RedrawNow brings a single control to the
 * window; both draw through Draw under lock_, and both need a host. Notify climbs the parents to
 * find the control that reports to the host. Destruction runs from the parent down, through
 * DestroyChildren.
 */
#include "ui/core/UIWnd.h"

#include <utility>

#include "platform/app/CWnd.h"
#include "platform/controls/Control.h"
#include "ui/core/ScriptKeys.h"
#include "ui/core/UIMgr.h"
#include "ui/core/UiLog.h"
#include "ui/util/DcState.h"

namespace {

// Coordinates of scripts are kept in the range the window system draws in.
constexpr int kMinCoord = -32768;
constexpr int kMaxCoord = 32767;

// Holds the calling thread's temporary wrappers until the end of a frame drawn outside
// a message loop (the tick thread has no idle moment that would drop them).
class TempMapScope {
 public:
  TempMapScope() { AfxLockTempMaps(); }
  ~TempMapScope() { AfxUnlockTempMaps(TRUE); }
  TempMapScope(const TempMapScope&) = delete;
  TempMapScope& operator=(const TempMapScope&) = delete;
};

}  // namespace

CUIWnd::CUIWnd() { name_ = ""; }

// A subclass's destructor has already run here, so children must not rely on the subclass part of
// their parent while they are destroyed.
CUIWnd::~CUIWnd() { DestroyChildren(); }


bool CUIWnd::Load(HWND host, VField::VFVarBase* node, void* base) {
  // Built on the first Load and shared by all later ones, so it holds member pointers and
  // defaults, not values of one control.
  static const ui::KeyTable<CUIWnd> keys{
      ui::TextKey("Name", &CUIWnd::name_, "uiwindow"),
      ui::BoolKey("Visible", &CUIWnd::visible_, true),
      ui::BoolKey("Enable", &CUIWnd::enabled_, true),
      ui::BoolKey("Reflect", &CUIWnd::reflect_, false),
  };
  const ui::ScriptNode n(node, base);
  keys.Read(*this, n);
  const POINT pos = n.Pair("Pos", POINT{0, 0}, kMinCoord, kMaxCoord);
  const POINT size = n.Pair("Size", POINT{0, 0}, 0, kMaxCoord);
  // The upper bound leaves room for the 4 added below, so the sum cannot overflow an int. An id of
  // 10 becomes 14; a missing one stays -1, which means no id.
  const int id = n.Int("CtrlID", -1, -1, 0x7FFFFFFF - 4);
  ctrlId_ = id == -1 ? -1 : id + 4;
  host_ = host;
  parent_ = nullptr;
  rect_ = RECT{pos.x, pos.y, pos.x + size.x, pos.y + size.y};
  {
    MTS::_AutoLock guard(lock_);
    // Comes after host_ and rect_ are set, because CreateCache takes the host's DC and the
    // control's size from them.
    cache_.Destroy();
    cacheBG_ = n.Bool("CacheBG", false);
    if (cacheBG_) CreateCache();
  }
  for (const ui::ScriptNode& element : n.Elements("SubList")) {
    // CreateFromNode appends the child to this control after loading it, and -1 keeps the id from
    // the child's own node. A child that cannot be created is logged and the loop goes on with the
    // next.
    if (!mgr_ || !mgr_->CreateFromNode(host, element.Var(), base, -1, this))
      ui::Log("界面脚本: 节点 %s 的子节点 %s 的类 %s 没有注册, 跳过", n.Name().GetString(), element.Name().GetString(),
              element.TypeName().GetString());
  }
  return true;
}

RECT CUIWnd::DrawRect(int dx, int dy) const {
  return RECT{rect_.left + dx, rect_.top + dy, rect_.right + dx, rect_.bottom + dy};
}

void CUIWnd::CreateCache() {
  if (!host_ || GetWidth() <= 0 || GetHeight() <= 0) return;
  platform::controls::ClientDC dc(host_);
  // A cache that cannot be made leaves the control drawing without restoring its background.
  if (dc.dc()) cache_.Create(dc.dc(), GetWidth(), GetHeight());
}

bool CUIWnd::PaintSelf(HDC dc, int dx, int dy) {
  if (!host_ || !visible_) return false;
  const RECT r = DrawRect(dx, dy);
  RECT clip, meet;
  // A control outside the clip box also stops its subtree, so a child reaching beyond its parent
  // is painted only when the parent's rectangle meets the clip box.
  if (GetClipBox(dc, &clip) == ERROR || !IntersectRect(&meet, &r, &clip)) return false;
  // Released on return, so PaintTree goes on to the children without holding this control's lock.
  MTS::_AutoLock guard(lock_);
  Draw(dc, dx, dy);
  return true;
}

void CUIWnd::PaintTree(HDC dc, int dx, int dy) {
  if (!PaintSelf(dc, dx, dy)) return;
  for (unsigned i = 0; i < children_.GetCount(); ++i) {
    // Rectangles are relative to the parent, so the origin grows on the way down: under a parent
    // at left 100 with dx 0, a child at left 10 is drawn at 110.
    if (CUIWnd* child = children_.GetAt(i)) child->PaintTree(dc, dx + rect_.left, dy + rect_.top);
  }
}

void CUIWnd::Draw(HDC dc, int dx, int dy) {
  // PaintSelf and RedrawNow already hold this lock when they call Draw, so the lock must let the
  // same thread enter again.
  MTS::_AutoLock guard(lock_);
  if (!cacheBG_ || !cache_.IsCreated()) return;
  const int x = dx + rect_.left, y = dy + rect_.top;
  const int w = cache_.Width(), h = cache_.Height();
  // The first Draw captures what the DC holds under the control, later ones put it back. A
  // subclass must therefore run this step before its own drawing, or its pixels become part of the
  // background.
  if (cache_.HasSavedBits()) {
    cache_.RestoreBits();
    BitBlt(dc, x, y, w, h, cache_.GetDC(), 0, 0, SRCCOPY);
  } else {
    BitBlt(cache_.GetDC(), 0, 0, w, h, dc, x, y, SRCCOPY);
    cache_.SaveBits();
  }
}

void CUIWnd::RedrawNow() {
  TempMapScope temporaries;
  MTS::_AutoLock guard(lock_);
  if (!host_ || !visible_ || !IsWindowVisible(host_)) return;
  const RECT abs = GetAbsRect();
  const int w = abs.right - abs.left, h = abs.bottom - abs.top;
  if (w <= 0 || h <= 0) return;
  // Until the window's first paint has captured the background there is nothing to put
  // back: that paint draws the control anyway, and a frame drawn now would capture
  // whatever the window held before as the background for good.
  if (cacheBG_ && cache_.IsCreated() && !cache_.HasSavedBits()) return;
  platform::controls::ClientDC window(host_);
  if (!window.dc()) return;
  if (HDC kept = KeptFrame(window.dc())) {
    BitBlt(window.dc(), abs.left, abs.top, w, h, kept, 0, 0, SRCCOPY);
    return;
  }
  // The frame is drawn into a buffer of the control's size and reaches the window in one
  // copy, so the window never shows the background without the control on it. The buffer
  // stays for the next frame.
  if (!frame_ || frame_->Width() != w || frame_->Height() != h) {
    frame_ = std::make_unique<ui::MemoryBitmap>(window.dc(), w, h);
    if (!frame_->Ok()) {
      // Dropped, so that the next frame tries to make the buffer again.
      frame_.reset();
      return;
    }
  }
  HDC buffer = frame_->dc();
  // Without a cache Draw restores no background, so the buffer starts from the pixels the window
  // shows now.
  if (!cacheBG_ || !cache_.IsCreated()) BitBlt(buffer, 0, 0, w, h, window.dc(), abs.left, abs.top, SRCCOPY);
  // The offset cancels the control's own position: with rect_.left at 40, dx is -40 and drawing
  // starts at 0 in the buffer.
  Draw(buffer, -rect_.left, -rect_.top);
  BitBlt(window.dc(), abs.left, abs.top, w, h, buffer, 0, 0, SRCCOPY);
}

void CUIWnd::Invalidate() {
  if (!host_) return;
  const RECT abs = GetAbsRect();
  InvalidateRect(host_, &abs, FALSE);
}

bool CUIWnd::HitTest(int x, int y, CUIWnd** out) {
  if (!visible_ || !enabled_) return false;
  // Right and bottom are exclusive: a control from 10 to 20 takes 10 to 19, so neighbours sharing
  // an edge never both match.
  if (x < rect_.left || x >= rect_.right || y < rect_.top || y >= rect_.bottom) return false;
  // Children are asked before the control itself, in list order, and the first to accept the point
  // wins.
  for (unsigned i = 0; i < children_.GetCount(); ++i) {
    CUIWnd* child = children_.GetAt(i);
    if (child && child->HitTest(x - rect_.left, y - rect_.top, out)) return true;
  }
  // A control without an id lets the point through, though its children could still take it above.
  if (ctrlId_ == -1) return false;
  *out = this;
  return true;
}

CUIWnd* CUIWnd::CopyFrom(CUIWnd* source) {
  if (!source || source == this) return this;
  host_ = source->host_;
  rect_ = source->rect_;
  ctrlId_ = source->ctrlId_;
  cursor_ = source->cursor_;
  name_ = source->name_;
  visible_ = source->visible_;
  reflect_ = source->reflect_;
  // Follows host_ and rect_: SetCacheBG does nothing without a host, and the cache takes its size
  // from the rectangle.
  SetCacheBG(source->cacheBG_);
  for (unsigned i = 0; i < source->children_.GetCount(); ++i) {
    CUIWnd* original = source->children_.GetAt(i);
    if (!original) continue;
    // Copies are made by this control's manager, so without one no children are copied. They are
    // added after any children already here.
    CUIWnd* copy = mgr_ ? mgr_->CreateByClassName(original->GetClassName()) : nullptr;
    if (!copy) continue;
    copy->CopyFrom(original);
    copy->parent_ = this;
    children_.Add(copy);
  }
  return this;
}

void CUIWnd::Show() {
  SetVisibleFlag(true);
  Invalidate();
}

void CUIWnd::Hide() {
  SetVisibleFlag(false);
  Invalidate();
}

bool CUIWnd::OnSetCursor() {
  if (!cursor_) return false;
  ::SetCursor(cursor_);
  return true;
}

void CUIWnd::OnNotify(int id, int code, CUIWnd* source) {
  if (code != 0 || !host_ || !IsWindow(host_)) return;
  // The id sent is this control's own, not the id argument, and source tells the host who raised
  // the event. SendMessageA returns only after the host has handled the command, which may destroy
  // controls; during a mouse dispatch the manager delays their deletion.
  SendMessageA(host_, WM_UICOMMAND, static_cast<WPARAM>(static_cast<LONG_PTR>(ctrlId_)),
               reinterpret_cast<LPARAM>(source));
}

void CUIWnd::Create(HWND host, int ctrlId, void*, int x, int y, int cx, int cy) {
  host_ = host;
  ctrlId_ = ctrlId;
  parent_ = nullptr;
  rect_ = RECT{x, y, x + cx, y + cy};
}

// Adds up the chain of parents on each call, so a moved parent needs no update of its children:
// (10, 20, 60, 40) in a parent at (100, 50) gives (110, 70, 160, 90).
RECT CUIWnd::GetAbsRect() const {
  const RECT origin = GetParentAbsRect();
  return RECT{origin.left + rect_.left, origin.top + rect_.top, origin.left + rect_.right, origin.top + rect_.bottom};
}

RECT CUIWnd::GetParentAbsRect() const { return parent_ ? parent_->GetAbsRect() : RECT{0, 0, 0, 0}; }

void CUIWnd::SetPos(int x, int y) {
  const int w = GetWidth(), h = GetHeight();
  rect_ = RECT{x, y, x + w, y + h};
}

void CUIWnd::SetRect(const RECT& rect) {
  // Compared before rect_ is overwritten, since GetWidth and GetHeight read it.
  const bool resized = rect.right - rect.left != GetWidth() || rect.bottom - rect.top != GetHeight();
  rect_ = rect;
  if (resized && cacheBG_) {
    MTS::_AutoLock guard(lock_);
    cache_.Destroy();
    CreateCache();
  }
}

CUIWnd* CUIWnd::SetVisibleFlag(bool visible) {
  // Under the lock: an animated control's tick reads it.
  MTS::_AutoLock guard(lock_);
  visible_ = visible;
  return this;
}

void CUIWnd::SetEnable(bool enabled) {
  enabled_ = enabled;
  for (unsigned i = 0; i < children_.GetCount(); ++i)
    if (CUIWnd* child = children_.GetAt(i)) child->SetEnable(enabled);
}

void CUIWnd::SetReflect(bool reflect) {
  reflect_ = reflect;
  for (unsigned i = 0; i < children_.GetCount(); ++i)
    if (CUIWnd* child = children_.GetAt(i)) child->reflect_ = reflect;
}

CUIWnd* CUIWnd::SetCursor(HCURSOR cursor) {
  cursor_ = cursor;
  return this;
}

void CUIWnd::SetCacheBG(bool on) {
  // Without a host not even the flag is stored, so the host must be set first.
  if (!host_ || on == cacheBG_) return;
  MTS::_AutoLock guard(lock_);
  cacheBG_ = on;
  cache_.Destroy();
  if (on) CreateCache();
}

void CUIWnd::RefreshBackground() {
  if (!host_) return;
  {
    MTS::_AutoLock guard(lock_);
    // With nothing captured, RedrawNow holds back its frames until the paint requested below has
    // captured the background again.
    cache_.FreeSavedBits();
  }
  // The repaint runs without the lock: it may paint other controls, whose locks the tick
  // thread may hold while it waits for nothing of this thread.
  Invalidate();
  UpdateWindow(host_);
}

bool CUIWnd::AddChild(CUIWnd* child, bool atFront) {
  if (!child) return false;
  // An earlier parent's list is not touched: the caller takes the child out of it first, or two
  // parents would both destroy it.
  child->parent_ = this;
  if (atFront)
    children_.InsertAt(0, child);
  else
    children_.Add(child);
  return true;
}

bool CUIWnd::RemoveChild(CUIWnd* child) {
  for (unsigned i = 0; i < children_.GetCount(); ++i) {
    if (children_.GetAt(i) == child) {
      // The child's parent_ still points here afterwards; DestroyControl clears it itself.
      children_.RemoveAt(i);
      return true;
    }
  }
  return false;
}

void CUIWnd::DestroyChildren() {
  // The list is taken first: a child's destruction never sees it half emptied.
  ChildList children = children_;
  children_.RemoveAll();
  for (unsigned i = 0; i < children.GetCount(); ++i) {
    CUIWnd* child = children.GetAt(i);
    if (!child) continue;
    // During a dispatch DestroyControl only queues the child, which may then outlive this control,
    // so it must not keep a pointer to it.
    child->parent_ = nullptr;
    if (child->mgr_)
      child->mgr_->DestroyControl(child);
    else
      CUIMgr::Registry().Destroy(child, child->GetClassName());
  }
}

CUIWnd* CUIWnd::FindByCtrlID(int id) {
  if (id == -1) return nullptr;
  for (unsigned i = 0; i < children_.GetCount(); ++i) {
    CUIWnd* child = children_.GetAt(i);
    if (child && child->ctrlId_ == id) return child;
  }
  // Runs only when no direct child matched: if the first child has a nested 7 and the second child
  // is 7 itself, the second is returned.
  for (unsigned i = 0; i < children_.GetCount(); ++i) {
    CUIWnd* child = children_.GetAt(i);
    if (CUIWnd* found = child ? child->FindByCtrlID(id) : nullptr) return found;
  }
  return nullptr;
}

// Names need not be unique: Load gives "uiwindow" to nodes without a name, and the first match in
// search order is returned.
CUIWnd* CUIWnd::FindByName(const MTS::_String& name) {
  for (unsigned i = 0; i < children_.GetCount(); ++i) {
    CUIWnd* child = children_.GetAt(i);
    if (child && child->name_ == name) return child;
  }
  for (unsigned i = 0; i < children_.GetCount(); ++i) {
    CUIWnd* child = children_.GetAt(i);
    if (CUIWnd* found = child ? child->FindByName(name) : nullptr) return found;
  }
  return nullptr;
}

void CUIWnd::Notify(int id, int code, CUIWnd* source) {
  CUIWnd* target = this;
  while (target->reflect_ && target->parent_) target = target->parent_;
  // For a reflecting button on a page that does not reflect, the page's OnNotify runs, so the host
  // receives the page's CtrlID with the button as source.
  target->OnNotify(id, code, source);
}
