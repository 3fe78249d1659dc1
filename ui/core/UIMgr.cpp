/*
 * Keeps one window's control tree and steers input into it. A mouse operation opens a Dispatch,
 * picks its control (by Hit, or the remembered hovered or pressed one) and calls the handler.
 * DestroyControl deletes at once outside a dispatch; inside one it parks the control in doomed_,
 * which the outermost Dispatch empties. Both ways end in DeleteNow, which clears the manager's
 * pointers and the tracked references before the object goes. Init comes first: without a root the
 * mouse operations do nothing.
 */
#include "ui/core/UIMgr.h"

#include <algorithm>
#include <cassert>

#include "platform/kernel/Thread.h"
#include "ui/core/ScriptNode.h"
#include "ui/core/UIRef.h"
#include "ui/core/UIWnd.h"
#include "ui/core/UiLog.h"

// Counts the events being dispatched; controls destroyed meanwhile are deleted when the
// outermost dispatch ends.
class CUIMgr::Dispatch {
 public:
  explicit Dispatch(CUIMgr& manager) : manager_(manager) { ++manager_.dispatching_; }
  ~Dispatch() {
    // A handler can start a nested dispatch, for example by a message that comes back to the
    // window; the count leaves the deletion to the outermost one.
    if (--manager_.dispatching_ > 0) return;
    while (!manager_.doomed_.empty()) {
      CUIWnd* control = manager_.doomed_.back();
      // Popped before the deletion, so a dispatch started from a destructor does not find the
      // control here again.
      manager_.doomed_.pop_back();
      manager_.DeleteNow(control);
    }
  }
  Dispatch(const Dispatch&) = delete;
  Dispatch& operator=(const Dispatch&) = delete;

 private:
  CUIMgr& manager_;
};

BinderMap<CUIWnd>& CUIMgr::Registry() {
  static BinderMap<CUIWnd> registry;
  return registry;
}

CUIMgr::CUIMgr() { RegisterToolkitClasses(); }

CUIMgr::~CUIMgr() {
  OnDestroy();
  // A manager that goes while one of its events is dispatched takes its doomed controls along.
  for (CUIWnd* control : doomed_) DeleteNow(control);
  doomed_.clear();
  // Controls that never joined the tree outlive their manager: their references let go.
  for (auto& [control, ref] : refs_) ref->Drop();
  // Drop also cleared each reference's mgr_, so a UIRef destroyed later does not call Untrack on
  // this manager.
  refs_.clear();
}

// Before Init has recorded a thread, any thread passes.
void CUIMgr::CheckThread() const { assert(thread_ == 0 || thread_ == GetCurrentThreadId()); }

void CUIMgr::Init(HWND host, int width, int height) {
  if (thread_ == 0) thread_ = GetCurrentThreadId();
  CheckThread();
  host_ = host;
  // One zero replaces both values: (800, 0) on a 640 by 480 client area gives 640 by 480. Without
  // a host the size becomes 0 by 0.
  if (width == 0 || height == 0) {
    RECT client{0, 0, 0, 0};
    if (host) GetClientRect(host, &client);
    width = client.right - client.left;
    height = client.bottom - client.top;
  }
  if (!root_) {
    root_ = CreateByClassName(MTS::_String("CUIWnd"));
    if (!root_) return;
    root_->SetHost(host);
    // With -1 HitTest does not report the root itself, so a point over no other control hits
    // nothing.
    root_->SetCtrlID(-1);
    root_->SetParent(nullptr);
  }
  root_->SetHost(host);
  root_->rect_ = RECT{0, 0, width, height};
}

void CUIMgr::OnDestroy() {
  CheckThread();
  hovered_ = pressed_ = focus_ = lastHit_ = nullptr;
  // root_ is emptied before the tree goes, so a paint or mouse call arriving during the deletion
  // stops at its root check.
  CUIWnd* root = root_;
  root_ = nullptr;
  if (root) DestroyControl(root);
}

CUIWnd* CUIMgr::CreateByClassName(const MTS::_String& name) {
  CheckThread();
  CUIWnd* control = Registry().Create(name);
  // Set before Load runs, because Load creates the children through mgr_.
  if (control) control->mgr_ = this;
  return control;
}

CUIWnd* CUIMgr::CreateFromNode(HWND host, VField::VFVarBase* node, void* base, int ctrlId, CUIWnd* parent) {
  CheckThread();
  const ui::ScriptNode n(node, base);
  const MTS::_String type = n.TypeName();
  CUIWnd* control = CreateByClassName(type);
  if (!control) {
    if (!n.IsEmpty() && !parent)
      ui::Log("界面脚本: 节点 %s 的类 %s 没有注册, 不创建控件", n.Name().GetString(), type.GetString());
    return nullptr;
  }
  // Load resets parent_ and sets the CtrlID from the script, so the replacement id and the parent
  // must follow it. A script id of 10 becomes 14 in Load, while a ctrlId of 10 passed here stays
  // 10.
  control->Load(host, node, base);
  if (ctrlId != -1) control->SetCtrlID(ctrlId);
  if (parent)
    parent->AddChild(control);
  else
    AddControl(control);
  return control;
}

void CUIMgr::AddControl(CUIWnd* control) {
  CheckThread();
  if (!control) return;
  if (CUIWnd* parent = control->GetParent())
    parent->AddChild(control);
  else if (root_ && control != root_)
    root_->AddChild(control);
}

void CUIMgr::Forget(CUIWnd* control) {
  if (hovered_ == control) hovered_ = nullptr;
  if (pressed_ == control) pressed_ = nullptr;
  if (focus_ == control) focus_ = nullptr;
  if (lastHit_ == control) lastHit_ = nullptr;
  // Several references may hold one control. Drop does not call Untrack, so the range stays valid
  // until it is erased as a whole.
  const auto [first, last] = refs_.equal_range(control);
  for (auto it = first; it != last; ++it) it->second->Drop();
  refs_.erase(first, last);
}

void CUIMgr::Track(ui::UIRefBase* ref, CUIWnd* control) {
  CheckThread();
  refs_.emplace(control, ref);
}

void CUIMgr::Untrack(ui::UIRefBase* ref, CUIWnd* control) {
  const auto [first, last] = refs_.equal_range(control);
  for (auto it = first; it != last; ++it) {
    // Other references to the same control share the key, so only the matching pair is erased.
    if (it->second == ref) {
      refs_.erase(it);
      return;
    }
  }
}

void CUIMgr::DestroyControl(CUIWnd* control) {
  CheckThread();
  if (!control) return;
  if (control == root_) root_ = nullptr;
  if (CUIWnd* parent = control->GetParent()) {
    // Out of the list first: a parent destroyed later would otherwise destroy this control a
    // second time.
    parent->RemoveChild(control);
    control->SetParent(nullptr);
  }
  if (dispatching_ > 0) {
    // The control (or one of its descendants) may be the one whose handler runs now: it is
    // forgotten at once and deleted when the dispatch is over.
    struct Walk {
      static void Forget(CUIMgr& m, CUIWnd* c) {
        m.Forget(c);
        // A hidden control is skipped by HitTest, PaintTree and RedrawNow, so it gets no new input
        // or drawing while it waits. Descendants stay in their parents' lists and are deleted with
        // them.
        c->SetVisibleFlag(false);
        for (unsigned i = 0; i < c->children_.GetCount(); ++i)
          if (CUIWnd* child = c->children_.GetAt(i)) Forget(m, child);
      }
    };
    Walk::Forget(*this, control);
    // Destroying a control twice within one dispatch must not enter it twice, or it would be
    // deleted twice.
    if (std::find(doomed_.begin(), doomed_.end(), control) == doomed_.end()) doomed_.push_back(control);
    return;
  }
  DeleteNow(control);
}

void CUIMgr::DeleteNow(CUIWnd* control) {
  // Needed even after the walk in DestroyControl: the rest of a dispatch may have stored the
  // control again, as OnMouseMove does when OnMouseLeave destroys the control about to be hovered.
  Forget(control);
  Registry().Destroy(control, control->GetClassName());
}

CUIWnd* CUIMgr::Hit(int x, int y) const {
  CUIWnd* hit = nullptr;
  if (root_ && root_->HitTest(x, y, &hit)) return hit;
  return nullptr;
}

POINT CUIMgr::ToParent(const CUIWnd* control, int x, int y) {
  // The origin is the parent's, not the control's: with the parent at (100, 50), the host point
  // (130, 70) becomes (30, 20), which compares directly with the control's own rectangle.
  const RECT origin = control->GetParentAbsRect();
  return POINT{x - origin.left, y - origin.top};
}

void CUIMgr::OnPaint(HDC dc) {
  if (root_) root_->PaintTree(dc, 0, 0);
}

void CUIMgr::OnSize(UINT, int cx, int cy) {
  if (!root_) return;
  root_->rect_.right = root_->rect_.left + cx;
  root_->rect_.bottom = root_->rect_.top + cy;
}

bool CUIMgr::OnSetCursor() { return hovered_ && hovered_->OnSetCursor(); }

void CUIMgr::OnMouseMove(UINT flags, int x, int y) {
  CheckThread();
  if (!root_) return;
  Dispatch dispatch(*this);
  CUIWnd* hit = Hit(x, y);
  lastHit_ = hit;
  if (!hit) {
    if (CUIWnd* old = hovered_) {
      // Cleared before the call, so the handler already sees no hovered control.
      hovered_ = nullptr;
      old->OnMouseLeave();
    }
    return;
  }
  const POINT p = ToParent(hit, x, y);
  // The move that enters a control is delivered as OnMouseEnter alone; OnMouseMove starts with the
  // next one.
  if (hit == hovered_) {
    hit->OnMouseMove(flags, p.x, p.y);
    return;
  }
  if (CUIWnd* old = hovered_) old->OnMouseLeave();
  hovered_ = hit;
  hit->OnMouseEnter(flags, p.x, p.y);
}

void CUIMgr::OnLButtonDown(UINT flags, int x, int y) {
  CheckThread();
  if (!root_) return;
  Dispatch dispatch(*this);
  CUIWnd* hit = Hit(x, y);
  if (!hit) {
    lastHit_ = hovered_ = pressed_ = nullptr;
    return;
  }
  lastHit_ = pressed_ = hit;
  const POINT p = ToParent(hit, x, y);
  hit->OnLButtonDown(flags, p.x, p.y);
  // The handler may have destroyed it (then pressed_ was cleared).
  if (pressed_ && pressed_ != focus_ && pressed_->OnSetFocus()) {
    // The old focus hears of its loss only after the new control has accepted; one that declines
    // leaves focus_ unchanged.
    if (focus_) focus_->OnKillFocus();
    focus_ = pressed_;
  }
}

void CUIMgr::OnLButtonUp(UINT flags, int x, int y) {
  CheckThread();
  if (!root_) return;
  Dispatch dispatch(*this);
  CUIWnd* pressed = pressed_;
  pressed_ = nullptr;
  if (!pressed) return;
  // The release goes to the control that took the press, wherever the pointer is now, so the point
  // may lie outside its rectangle and the handler has to check.
  const POINT p = ToParent(pressed, x, y);
  pressed->OnLButtonUp(flags, p.x, p.y);
}

void CUIMgr::OnRButtonUp(UINT flags, int x, int y) { DeliverToHit(&CUIWnd::OnRButtonUp, flags, x, y); }

void CUIMgr::OnLButtonDblClk(UINT flags, int x, int y) { DeliverToHit(&CUIWnd::OnLButtonDblClk, flags, x, y); }

// Updates lastHit_ but leaves hovered_, pressed_ and focus_ alone. The handlers are virtual, so
// the call through the member pointer reaches a subclass's override.
void CUIMgr::DeliverToHit(void (CUIWnd::*handler)(UINT, int, int), UINT flags, int x, int y) {
  CheckThread();
  if (!root_) return;
  Dispatch dispatch(*this);
  CUIWnd* hit = Hit(x, y);
  lastHit_ = hit;
  if (!hit) return;
  const POINT p = ToParent(hit, x, y);
  (hit->*handler)(flags, p.x, p.y);
}

void CUIMgr::OnMouseLeave() {
  CheckThread();
  if (!root_ || !hovered_) return;
  Dispatch dispatch(*this);
  CUIWnd* old = hovered_;
  hovered_ = nullptr;
  old->OnMouseLeave();
}
