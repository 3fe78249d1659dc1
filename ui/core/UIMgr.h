#pragma once
// CUIMgr: the control manager of one skinned window. It owns the root of the window's
// windowless controls, creates and destroys controls by class name through the control
// registry, and routes the window's mouse, cursor, size and paint messages into the tree:
// one hovered, one pressed, one focus and one last-hit control. These, and every
// ui::UIRef that a dialog or page keeps to one of the manager's controls, are references
// that the manager clears when the control they point at goes away; a control
// destroyed while one of its own events is being handled (a click whose command closes
// the page it sits on) is deleted once that event's dispatch has ended.
//
// Points of the event operations are in host client coordinates.
//
// Threads: the UI thread; the mutators check it in debug builds. The control registry is
// used from the UI thread only.

#include <unordered_map>
#include <vector>

#include "base/String.h"
#include "platform/user/User.h"
#include "ui/core/Binder.h"

class CUIWnd;

namespace ui {
class UIRefBase;
}

namespace VField {
class VFVarBase;
}

class CUIMgr {
 public:
  CUIMgr();
  ~CUIMgr();
  CUIMgr(const CUIMgr&) = delete;
  CUIMgr& operator=(const CUIMgr&) = delete;

  // The process-wide registry of windowless control classes.
  static BinderMap<CUIWnd>& Registry();
  // Enters the toolkit's eleven classes, once per process.
  static void RegisterToolkitClasses();

  // Width or height 0: both from the host's client size. The root is made once; every
  // call gives it (0, 0, width, height).
  void Init(HWND host, int width, int height);
  // The window goes: references cleared, the root and its tree destroyed.
  void OnDestroy();

  // None for a class that is not registered.
  CUIWnd* CreateByClassName(const MTS::_String& name);
  // The class is the node's type name; the control loads itself from the node, a ctrlId
  // other than -1 replaces its CtrlID unchanged, and it is appended to the parent's
  // children when one is given, else to the root (or to the parent it has). None for a
  // class that is not registered (logged here only without a parent: a parent's loader
  // knows the node it reads and names both).
  CUIWnd* CreateFromNode(HWND host, VField::VFVarBase* node, void* base, int ctrlId, CUIWnd* parent = nullptr);
  // Appended to its parent's children, or to the root's when it has none.
  void AddControl(CUIWnd* control);
  // Forgets the control and deletes it with its subtree (taken out of its parent's list).
  void DestroyControl(CUIWnd* control);

  void OnPaint(HDC dc);
  void OnSize(UINT type, int cx, int cy);
  void OnShowWindow(BOOL show, UINT status) {}
  bool OnSetCursor();
  void OnMouseMove(UINT flags, int x, int y);
  void OnLButtonDown(UINT flags, int x, int y);
  void OnLButtonUp(UINT flags, int x, int y);
  void OnRButtonUp(UINT flags, int x, int y);
  void OnLButtonDblClk(UINT flags, int x, int y);
  // The pointer left the window: the hovered control hears it and is forgotten.
  void OnMouseLeave();

  CUIWnd* GetRoot() const { return root_; }
  HWND GetHost() const { return host_; }
  CUIWnd* GetHitWnd() const { return lastHit_; }
  CUIWnd* GetHovered() const { return hovered_; }
  CUIWnd* GetPressed() const { return pressed_; }
  CUIWnd* GetFocus() const { return focus_; }

 private:
  friend class ui::UIRefBase;
  class Dispatch;
  CUIWnd* Hit(int x, int y) const;
  // The point in the control's parent coordinates.
  static POINT ToParent(const CUIWnd* control, int x, int y);
  // A press or click that goes to the control under the point and nowhere else.
  void DeliverToHit(void (CUIWnd::*handler)(UINT, int, int), UINT flags, int x, int y);
  void Forget(CUIWnd* control);
  // The references that hold each control.
  void Track(ui::UIRefBase* ref, CUIWnd* control);
  void Untrack(ui::UIRefBase* ref, CUIWnd* control);
  void CheckThread() const;
  void DeleteNow(CUIWnd* control);

  HWND host_ = nullptr;
  CUIWnd* root_ = nullptr;
  CUIWnd* hovered_ = nullptr;
  CUIWnd* pressed_ = nullptr;
  CUIWnd* focus_ = nullptr;
  CUIWnd* lastHit_ = nullptr;
  DWORD thread_ = 0;
  int dispatching_ = 0;
  std::vector<CUIWnd*> doomed_;  // destroyed during a dispatch, deleted after it
  std::unordered_multimap<CUIWnd*, ui::UIRefBase*> refs_;
};
