#pragma once
// The base of the standard controls: the object behind one control window and the class
// procedure that owns it.
//
// The procedure makes the object at WM_NCCREATE and drops it after WM_NCDESTROY; it keeps a
// reference while a message is handled, so a handler whose notification makes the parent
// destroy the control finishes on a live object (its window calls then simply fail).
// Objects are found by window handle in a table of the window's thread.
//
// Threads: the thread that created the window (window procedures run only there).

#include <memory>
#include <string>

#include "platform/controls/ControlTypes.h"

namespace platform::controls {

class Control {
 public:
  explicit Control(HWND hwnd) : hwnd_(hwnd) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  HWND Hwnd() const { return hwnd_; }

  // The control of a window of the calling thread, or null.
  static std::shared_ptr<Control> Of(HWND hwnd);
  template <typename T>
  static std::shared_ptr<T> As(HWND hwnd) {
    return std::dynamic_pointer_cast<T>(Of(hwnd));
  }

  // The class procedure of controls of type T.
  template <typename T>
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return Dispatch(hwnd, message, wParam, lParam,
                    [](HWND h) -> std::shared_ptr<Control> { return std::make_shared<T>(h); });
  }

 protected:
  // The window procedure's body. The base handles WM_SETFONT and WM_GETFONT and passes
  // everything else to DefWindowProcA.
  virtual LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) const {
    return DefWindowProcA(hwnd_, message, wParam, lParam);
  }

  DWORD Style() const;
  bool HasStyle(DWORD bits) const { return (Style() & bits) == bits; }
  int Id() const;
  bool Enabled() const;
  bool Focused() const;
  RECT Client() const;
  // The window that hears the control's notifications and colour questions: the parent,
  // or for controls that keep it (as the Windows edit, combo box, list view and header do)
  // the parent the window was made with, also after SetParent.
  virtual HWND NotifyTarget() const;
  void KeepCreationParent(const CREATESTRUCTA* cs) { creationParent_ = cs ? cs->hwndParent : nullptr; }
  // WM_COMMAND (id, code) to the notify target.
  void Command(WORD code) const;
  // Fills the header (this window, its id, code) and sends WM_NOTIFY to the notify target.
  LRESULT Notify(UINT code, NMHDR* header) const;
  // Asks the notify target for the colours of a WM_CTLCOLOR* message (text and background
  // colours land on dc); its default answer when the parent gives no brush.
  HBRUSH ControlColor(UINT message, HDC dc) const;
  // The font set with WM_SETFONT, else the system font.
  HFONT Font() const;
  // The height of a line of the control's font.
  int LineHeight() const;
  std::string WindowText() const;
  void Invalidate(const RECT* rect = nullptr) const { InvalidateRect(hwnd_, rect, FALSE); }

 private:
  using Maker = std::shared_ptr<Control> (*)(HWND);
  static LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, Maker make);

  HWND hwnd_;
  HFONT font_ = nullptr;
  HWND creationParent_ = nullptr;
};

// A device context of BeginPaint for one WM_PAINT, ended when it goes.
class PaintDC {
 public:
  explicit PaintDC(HWND hwnd) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &ps_)) {}
  ~PaintDC() { EndPaint(hwnd_, &ps_); }
  PaintDC(const PaintDC&) = delete;
  PaintDC& operator=(const PaintDC&) = delete;
  HDC dc() const { return dc_; }
  const RECT& area() const { return ps_.rcPaint; }

 private:
  HWND hwnd_;
  PAINTSTRUCT ps_{};
  HDC dc_;
};

// A DC of a window's client area, with a font selected when one is given, released when
// it goes (for measuring and drawing outside painting). No window, no DC.
class ClientDC {
 public:
  explicit ClientDC(HWND hwnd, HFONT font = nullptr)
      : hwnd_(hwnd), dc_(hwnd ? GetDC(hwnd) : nullptr), old_(dc_ && font ? SelectObject(dc_, font) : nullptr) {}
  ~ClientDC() {
    if (old_) SelectObject(dc_, old_);
    if (dc_) ReleaseDC(hwnd_, dc_);
  }
  ClientDC(const ClientDC&) = delete;
  ClientDC& operator=(const ClientDC&) = delete;
  HDC dc() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
  HGDIOBJ old_;
};

// An object selected into a DC for one scope.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~Selected() {
    if (old_) SelectObject(dc_, old_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// A solid brush owned for one scope.
class SolidBrush {
 public:
  explicit SolidBrush(COLORREF color) : brush_(CreateSolidBrush(color)) {}
  ~SolidBrush() { DeleteObject(brush_); }
  SolidBrush(const SolidBrush&) = delete;
  SolidBrush& operator=(const SolidBrush&) = delete;
  HBRUSH get() const { return brush_; }

 private:
  HBRUSH brush_;
};

void FillSolid(HDC dc, const RECT& rect, COLORREF color);

}  // namespace platform::controls
