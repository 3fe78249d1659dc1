#pragma once
// ui::UIRef<T>: a dialog's or page's reference to one of its windowless controls that
// clears itself when the control goes. The control's manager (CUIMgr) knows every
// reference to its controls and sets them to null when it destroys the control (or the
// subtree above it, or the whole window), so no OnDestroy has to remember to forget its
// pointers and nothing draws or clicks through a freed control.
//
// A reference binds only a control made by a manager (every control of a script is);
// one to a control of no manager holds it as a plain pointer. Copies are references of
// their own.
//
// Threads: the UI thread, as the manager.

#include <type_traits>

class CUIMgr;
class CUIWnd;

namespace ui {

class UIRefBase {
 public:
  UIRefBase(const UIRefBase&) = delete;
  UIRefBase& operator=(const UIRefBase&) = delete;

 protected:
  UIRefBase() = default;
  ~UIRefBase() { Bind(nullptr); }
  // Leaves the control held now and holds this one.
  void Bind(CUIWnd* control);
  CUIWnd* control_ = nullptr;

 private:
  friend class ::CUIMgr;
  // The manager lets go of the reference: its control goes, or the manager itself.
  void Drop() {
    control_ = nullptr;
    mgr_ = nullptr;
  }
  CUIMgr* mgr_ = nullptr;
};

template <class T>
class UIRef : public UIRefBase {
 public:
  UIRef() = default;
  UIRef(T* control) { Bind(Up(control)); }  // NOLINT: a reference stands in for the pointer
  UIRef(const UIRef& other) : UIRefBase() { Bind(other.control_); }
  UIRef& operator=(const UIRef& other) {
    if (this != &other) Bind(other.control_);
    return *this;
  }
  UIRef& operator=(T* control) {
    Bind(Up(control));
    return *this;
  }

  T* Get() const { return static_cast<T*>(control_); }
  operator T*() const { return Get(); }  // NOLINT
  T* operator->() const { return Get(); }
  explicit operator bool() const { return control_ != nullptr; }

 private:
  static CUIWnd* Up(T* control) {
    static_assert(std::is_base_of_v<CUIWnd, T>, "a control reference holds a windowless control");
    return control;
  }
};

}  // namespace ui
