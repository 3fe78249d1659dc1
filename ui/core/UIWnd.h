#pragma once
// CUIWnd: the windowless control. A control owns a rectangle inside its host window
// (relative to its parent's top-left; right and bottom exclusive), draws into the host's
// DC, receives the mouse input that its manager (CUIMgr) routes to it, and reports clicks
// to the host as WM_UICOMMAND. Controls form a tree under an invisible root; a control owns
// its children and destroys them through its manager.
//
// Loading: a control reads its keys from a UI script node (Pos, Size, Name, CtrlID,
// Visible, Enable, Reflect, CacheBG) and creates its children from the node's SubList,
// each by the class its element's type names. A CtrlID from a script arrives at the host
// plus 4 (0 to 3 are the dialog frame's title buttons); one given in code is kept as it is.
//
// Painting goes in a fixed order: PaintTree clips to the DC's clip box and draws the
// control (Draw) and then its children, so later children appear on top. Every Draw starts
// with the base step: with the background cache (CacheBG), the background captured at the
// first paint is put back.
//
// Threads: the UI thread, except RedrawNow and Draw of animated controls, which the tick
// thread also calls (through the updater list). The control's lock guards everything the
// two threads share: the background cache and what an animated control draws; Draw and
// RedrawNow hold it for their whole work, the UI thread's setters of drawn state take it
// too. Lock order: the updater list's lock, then a control's lock; code that holds a
// control's lock never registers or unregisters an updater.

#include <memory>

#include "base/ArrayList.h"
#include "base/Lock.h"
#include "base/String.h"
#include "platform/user/User.h"
#include "ui/core/IResource.h"
#include "ui/core/MemoryDIB.h"
#include "ui/core/UiMessages.h"

class CUIMgr;

namespace ui {
class ScriptNode;
class MemoryBitmap;
}

class CUIWnd : public IResource {
 public:
  using ChildList = MTLN::_ArrayList<CUIWnd*>;

  CUIWnd();
  ~CUIWnd() override;
  CUIWnd(const CUIWnd&) = delete;
  CUIWnd& operator=(const CUIWnd&) = delete;

  // ---- virtual operations, in the order of the control contract ----
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  virtual MTS::_String GetClassName() const { return MTS::_String("CUIWnd"); }
  // This control and its subtree; (dx, dy): the parent's origin in the DC.
  virtual void PaintTree(HDC dc, int dx, int dy);
  // This control only.
  virtual void Draw(HDC dc, int dx, int dy);
  // Repaints this control at once, outside the window's paint cycle (animations, from the
  // tick thread too). Only the control itself is drawn, not its children.
  virtual void RedrawNow();
  virtual void Invalidate();
  // (x, y) in the parent's coordinates; *out receives the control hit.
  virtual bool HitTest(int x, int y, CUIWnd** out);
  virtual CUIWnd* CopyFrom(CUIWnd* source);
  virtual void Show();
  virtual void Hide();
  // Mouse points are in the control's parent coordinates (the space of its rectangle).
  virtual void OnMouseMove(UINT flags, int x, int y) {}
  virtual void OnMouseEnter(UINT flags, int x, int y) {}
  virtual void OnMouseLeave() {}
  virtual void OnLButtonDown(UINT flags, int x, int y) {}
  virtual void OnLButtonUp(UINT flags, int x, int y) {}
  // A hook for subclasses; the manager does not route right presses.
  virtual void OnRButtonDown(UINT flags, int x, int y) {}
  virtual void OnRButtonUp(UINT flags, int x, int y) {}
  virtual void OnLButtonDblClk(UINT flags, int x, int y) {}
  // True when the control takes the manager's focus.
  virtual bool OnSetFocus() { return false; }
  virtual void OnKillFocus() {}
  // Sets the control's cursor and answers true when it has one.
  virtual bool OnSetCursor();
  // The base sends WM_UICOMMAND for code 0 (a click) with this control's own CtrlID.
  virtual void OnNotify(int id, int code, CUIWnd* source);

  // ---- placement ----
  // For controls made in code: host and CtrlID kept as given, no parent.
  void Create(HWND host, int ctrlId, void* unused, int x, int y, int cx, int cy);
  RECT GetRect() const { return rect_; }
  RECT GetAbsRect() const;
  // The parent's absolute rectangle: the origin of this control's coordinates.
  RECT GetParentAbsRect() const;
  int GetLeft() const { return rect_.left; }
  int GetTop() const { return rect_.top; }
  int GetWidth() const { return rect_.right - rect_.left; }
  int GetHeight() const { return rect_.bottom - rect_.top; }
  // Moves the rectangle, keeping its size; no redraw.
  void SetPos(int x, int y);
  // Moves and sizes the rectangle; no redraw (the background cache is dropped: it no
  // longer fits).
  void SetRect(const RECT& rect);

  // ---- identity and state ----
  int GetCtrlID() const { return ctrlId_; }
  void SetCtrlID(int id) { ctrlId_ = id; }
  const MTS::_String& GetName() const { return name_; }
  void SetName(const MTS::_String& name) { name_ = name; }
  HWND GetHost() const { return host_; }
  void SetHost(HWND host) { host_ = host; }
  CUIMgr* GetManager() const { return mgr_; }
  void SetManager(CUIMgr* manager) { mgr_ = manager; }
  CUIWnd* GetParent() const { return parent_; }
  // The parent pointer only; the child list is not changed.
  void SetParent(CUIWnd* parent) { parent_ = parent; }
  bool IsVisible() const { return visible_; }
  CUIWnd* SetVisibleFlag(bool visible);
  bool IsEnabled() const { return enabled_; }
  // This control only.
  void SetEnableFlag(bool enabled) { enabled_ = enabled; }
  // This control and every descendant.
  void SetEnable(bool enabled);
  bool IsFocused() const { return focused_; }
  bool IsReflect() const { return reflect_; }
  // This control and its direct children.
  void SetReflect(bool reflect);
  // This control only.
  void SetReflectFlag(bool reflect) { reflect_ = reflect; }
  CUIWnd* SetCursor(HCURSOR cursor);
  HCURSOR GetCursor() const { return cursor_; }

  // ---- background cache ----
  void SetCacheBG(bool on);
  bool IsCacheBG() const { return cacheBG_; }
  // Drops the captured background and repaints at once, so that it is captured afresh.
  void RefreshBackground();

  // ---- children ----
  bool AddChild(CUIWnd* child, bool atFront = false);
  // Takes the child out of the list (it is not destroyed); false when it is not there.
  bool RemoveChild(CUIWnd* child);
  void DestroyChildren();
  ChildList& GetChildList() { return children_; }
  const ChildList& GetChildList() const { return children_; }
  // Direct children first, then each child's subtree, in list order; none for -1.
  CUIWnd* FindByCtrlID(int id);
  // The same order; names compare without regard to letter case.
  CUIWnd* FindByName(const MTS::_String& name);

  // Reports an event of this control: the first control up the parent chain without
  // Reflect (or the root) gets OnNotify.
  void Notify(int id, int code, CUIWnd* source);

  // The lock of what this control shares with the tick thread.
  MTS::_Lock& GetLock() { return lock_; }

 protected:
  // The first half of PaintTree: draws this control (under its lock) when it is shown and
  // meets the DC's clip box; false when its subtree is not to be painted.
  bool PaintSelf(HDC dc, int dx, int dy);
  // The control's rectangle offset by the drawing origin.
  RECT DrawRect(int dx, int dy) const;
  // Creates the cache at the control's size on a DC of the host window.
  void CreateCache();
  // For RedrawNow (under the lock): a DC holding the whole frame Draw would give at the
  // DC's origin, kept by the control between frames, or none to have the frame drawn into
  // RedrawNow's buffer. reference: a DC of the host window.
  virtual HDC KeptFrame(HDC reference) { return nullptr; }

  HWND host_ = nullptr;
  CUIMgr* mgr_ = nullptr;
  CMemoryDIB cache_;
  RECT rect_{0, 0, 0, 0};
  int ctrlId_ = -1;
  HCURSOR cursor_ = nullptr;
  MTS::_String name_;
  bool visible_ = true;
  bool enabled_ = true;
  bool focused_ = false;
  bool reflect_ = false;
  bool cacheBG_ = false;
  CUIWnd* parent_ = nullptr;
  ChildList children_;
  MTS::_Lock lock_;

 private:
  friend class CUIMgr;
  // The buffer RedrawNow draws a frame into, kept between frames (the control's size).
  std::unique_ptr<ui::MemoryBitmap> frame_;
};
