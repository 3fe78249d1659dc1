/*
 * Connects windows to their control objects and gives those objects shared helpers. Dispatch finds
 * the object in a per-thread table, or makes it at WM_NCCREATE, runs its virtual Handle and drops
 * the entry after WM_NCDESTROY. Commands, notifications and colour questions all go to the window
 * NotifyTarget picks, so overriding that one method redirects all three.
 */
#include "platform/controls/Control.h"

#include <unordered_map>

namespace platform::controls {

namespace {

// The controls of this thread's windows. A window dropped without WM_NCDESTROY (its thread
// ended) leaves its entry until the thread ends; handle values are never reused.
using Table = std::unordered_map<HWND, std::shared_ptr<Control>>;

Table& Controls() {
  thread_local Table table;
  return table;
}

}  // namespace

std::shared_ptr<Control> Control::Of(HWND hwnd) {
  Table& t = Controls();
  auto it = t.find(hwnd);
  return it == t.end() ? nullptr : it->second;
}

LRESULT Control::Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, Maker make) {
  Table& t = Controls();
  std::shared_ptr<Control> control;
  if (auto it = t.find(hwnd); it != t.end()) {
    control = it->second;
  } else {
    // Windows can send messages such as WM_GETMINMAXINFO before WM_NCCREATE; with no object yet,
    // they get the default answer.
    if (message != WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
    control = make(hwnd);
    t[hwnd] = control;
  }
  const LRESULT result = control->Handle(message, wParam, lParam);
  // Erases by handle, not by the earlier iterator, because messages nested in Handle may have
  // added or removed entries.
  if (message == WM_NCDESTROY) Controls().erase(hwnd);
  return result;
}

LRESULT Control::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wParam);
      // The low word of lParam is the sender's redraw flag.
      if (LOWORD(lParam)) InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    default: return Default(message, wParam, lParam);
  }
}

DWORD Control::Style() const { return static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)); }

int Control::Id() const { return GetDlgCtrlID(hwnd_); }

bool Control::Enabled() const { return IsWindowEnabled(hwnd_) != FALSE; }

bool Control::Focused() const { return GetFocus() == hwnd_; }

RECT Control::Client() const {
  RECT r{};
  GetClientRect(hwnd_, &r);
  return r;
}

HWND Control::NotifyTarget() const {
  // A kept creation parent counts only while its window exists; after that the current parent is
  // asked.
  if (creationParent_ && IsWindow(creationParent_)) return creationParent_;
  return GetParent(hwnd_);
}

void Control::Command(WORD code) const {
  if (HWND target = NotifyTarget())
    SendMessageA(target, WM_COMMAND, MAKEWPARAM(Id(), code), reinterpret_cast<LPARAM>(hwnd_));
}

LRESULT Control::Notify(UINT code, NMHDR* header) const {
  header->hwndFrom = hwnd_;
  header->idFrom = static_cast<UINT_PTR>(Id());
  header->code = code;
  HWND target = NotifyTarget();
  return target ? SendMessageA(target, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header)) : 0;
}

HBRUSH Control::ControlColor(UINT message, HDC dc) const {
  HWND target = NotifyTarget();
  LRESULT brush = 0;
  if (target)
    brush = SendMessageA(target, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd_));
  // A null brush, or no target at all, falls back to the system's default colours.
  if (!brush) brush = DefWindowProcA(hwnd_, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd_));
  return reinterpret_cast<HBRUSH>(brush);
}

HFONT Control::Font() const {
  return font_ ? font_ : reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

int Control::LineHeight() const {
  HDC dc = GetDC(hwnd_);
  TEXTMETRICA tm{};
  {
    // The inner scope puts the old font back before the DC is released.
    Selected font(dc, Font());
    GetTextMetricsA(dc, &tm);
  }
  ReleaseDC(hwnd_, dc);
  return tm.tmHeight > 0 ? tm.tmHeight : 16;
}

std::string Control::WindowText() const {
  // One extra byte leaves room for the terminator: "abc" gets 4 bytes, 3 are reported copied, and
  // the resize cuts the string to 3.
  std::string text(static_cast<size_t>(GetWindowTextLengthA(hwnd_)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(hwnd_, text.data(), static_cast<int>(text.size()))));
  return text;
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
  SolidBrush brush(color);
  FillRect(dc, &rect, brush.get());
}

}  // namespace platform::controls
