// Popup menus: the menu table and the TrackPopupMenu modal loop.

#include "platform/user/Menu.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/kernel/Charset.h"
#include "platform/kernel/Dbcs.h"

namespace {

// The documented WM_DRAWITEM record (DRAWITEMSTRUCT); its numbers for menus.
struct DrawItemRecord {
  // The order and types of the fields must match DRAWITEMSTRUCT, because the owner reads the
  // record through the lParam of WM_DRAWITEM as that structure.
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  // For a menu this holds the HMENU, cast to HWND, and not a window.
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};
constexpr UINT kDrawEntire = 0x0001;  // ODA_DRAWENTIRE
constexpr UINT kStateSelected = 0x0001;  // ODS_SELECTED
constexpr UINT kStateDisabled = 0x0004;  // ODS_DISABLED
constexpr UINT kStateChecked = 0x0008;  // ODS_CHECKED

// One entry of a menu. The flags decide how the other fields are read: id is a handle only with
// MF_POPUP, and data counts only with MF_OWNERDRAW.
struct MenuItem {
  UINT flags = 0;
  UINT_PTR id = 0;        // command id, or the submenu handle with MF_POPUP
  std::string text;       // GBK; empty for owner-drawn items and separators
  ULONG_PTR data = 0;     // owner-drawn items: the content argument
};

struct MenuData {
  std::vector<MenuItem> items;
};

// The menu table. Menus are plain data, so one lock serves every thread.
class MenuTable {
 public:
  // A function-local static, so the table is built on first use and its construction is
  // thread-safe.
  static MenuTable& Get() {
    static MenuTable table;
    return table;
  }
  // Guards menus and next. It is not recursive: a function that takes it must not call another one
  // here that takes it too, and it must not be held while a message is sent to a window.
  std::mutex lock;
  std::unordered_map<HMENU, MenuData> menus;
  // The next handle value. It only moves forward (0x50000, 0x50010, ...), so the handle of a
  // destroyed menu is not given out again and simply fails to be found.
  std::uintptr_t next = 0x50000;

  // Lock held. The pointer is good only until the lock is released, since another thread may then
  // erase the menu. Null for an unknown handle.
  MenuData* Find(HMENU menu) {
    auto it = menus.find(menu);
    return it == menus.end() ? nullptr : &it->second;
  }
};

constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT | MF_RADIOCHECK;

HMENU NewMenu() {
  MenuTable& t = MenuTable::Get();
  std::lock_guard<std::mutex> guard(t.lock);
  HMENU h = reinterpret_cast<HMENU>(t.next);
  t.next += 0x10;
  t.menus.emplace(h, MenuData{});
  return h;
}

// Lock held. The index of the item that position names, or -1.
int IndexOf(MenuData& m, UINT position, UINT flags) {
  // By position, an index at or past the end gives -1, which InsertMenuA turns into an append and
  // the other callers into a failure.
  if (flags & MF_BYPOSITION) return position < m.items.size() ? static_cast<int>(position) : -1;
  // By command, submenus and separators are passed over because their id is a handle or 0 and not
  // a command. Of several items with the same id the first one wins. Nested menus are not
  // searched.
  for (size_t i = 0; i < m.items.size(); ++i)
    if (!(m.items[i].flags & MF_POPUP) && !(m.items[i].flags & MF_SEPARATOR) && m.items[i].id == position)
      return static_cast<int>(i);
  return -1;
}

// Builds an item from the arguments of the Append, Insert and Modify calls. The text is copied, so
// the caller's buffer may go away afterwards; an owner-drawn item's content is kept as a bare
// value and never read as a string.
MenuItem MakeItem(UINT flags, UINT_PTR newItem, const char* content) {
  MenuItem item;
  // MF_BYPOSITION says how the call found its place and is no property of the item, so it is not
  // stored and GetMenuState does not report it.
  item.flags = flags & ~MF_BYPOSITION;
  item.id = (flags & MF_SEPARATOR) ? 0 : newItem;
  if (flags & MF_OWNERDRAW)
    item.data = reinterpret_cast<ULONG_PTR>(content);
  else if (!(flags & (MF_SEPARATOR | MF_BITMAP)) && content)
    item.text = content;
  return item;
}

// Takes the lock itself, so callers must have released it. An index that is negative or past the
// end appends. Fails when the menu, or the submenu given with MF_POPUP, is not in the table.
bool Insert(HMENU menu, int index, UINT flags, UINT_PTR newItem, const char* content) {
  MenuTable& t = MenuTable::Get();
  std::lock_guard<std::mutex> guard(t.lock);
  MenuData* m = t.Find(menu);
  if (!m) return false;
  if ((flags & MF_POPUP) && !t.Find(reinterpret_cast<HMENU>(newItem))) return false;
  MenuItem item = MakeItem(flags, newItem, content);
  if (index < 0 || index > static_cast<int>(m->items.size())) index = static_cast<int>(m->items.size());
  m->items.insert(m->items.begin() + index, std::move(item));
  return true;
}

// Erases a menu and then everything below it. The submenu handles are collected under the lock,
// and the recursion runs after its release because each level locks again. Erasing the menu before
// descending also ends the recursion when a menu is reachable from itself: the second visit finds
// nothing.
void DestroyTree(HMENU menu) {
  std::vector<HMENU> subs;
  {
    MenuTable& t = MenuTable::Get();
    std::lock_guard<std::mutex> guard(t.lock);
    MenuData* m = t.Find(menu);
    if (!m) return;
    for (const MenuItem& i : m->items)
      if (i.flags & MF_POPUP) subs.push_back(reinterpret_cast<HMENU>(i.id));
    t.menus.erase(menu);
  }
  for (HMENU s : subs) DestroyTree(s);
}

// ---------------------------------------------------------------------------- tracking

constexpr int kBorder = 3;
constexpr int kTextLeft = 22;   // room for a check mark before the text
constexpr int kTextRight = 22;  // room after the text (and before a right-aligned part)
constexpr int kSeparatorHeight = 8;

// The state of one open popup. It lives on the stack of TrackPopupMenu; the menu window's user
// data and t_tracking point to it, and both are cleared before it goes out of scope.
struct Tracking {
  HMENU menu = nullptr;
  HWND owner = nullptr;
  HWND window = nullptr;
  UINT flags = 0;
  // A copy taken from the table, so the loop and the painting need no lock and later changes to
  // the menu do not shift the indexes.
  std::vector<MenuItem> items;
  // Filled by Layout, one for each entry of items at the same index.
  std::vector<RECT> rects;  // client coordinates of the menu window
  // The highlighted index, or -1 for none. Change it through SetHot so that the rows are
  // repainted.
  int hot = -1;
  // Ends the loop. picked is set along with it only when an item was chosen, which tells a choice
  // from a dismissal.
  bool done = false;
  bool picked = false;
  UINT chosen = 0;
  HFONT font = nullptr;
};

// One popup at a time per thread: while this is set, TrackPopupMenu refuses to start another on
// the same thread.
thread_local Tracking* t_tracking = nullptr;

bool Separator(const MenuItem& i) { return (i.flags & MF_SEPARATOR) != 0; }
// A submenu counts as not enabled, so it is drawn in the gray text colour and Choose ignores it.
bool Enabled(const MenuItem& i) { return !(i.flags & (MF_GRAYED | MF_DISABLED)) && !(i.flags & MF_POPUP); }

// The caller owns the font and must delete it.
HFONT MenuFont() {
  NONCLIENTMETRICSA ncm{};
  ncm.cbSize = sizeof ncm;
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
  return CreateFontIndirectA(&ncm.lfMenuFont);
}

// Measures every item and lays them out top to bottom; returns the window size.
SIZE Layout(Tracking& t) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, t.font);
  std::vector<SIZE> sizes;
  int width = 0;
  for (const MenuItem& item : t.items) {
    SIZE s{0, 0};
    if (item.flags & MF_OWNERDRAW) {
      // The owner fills in the size while the message is being sent. The two zeros stay if it does
      // not answer, which gives a row of no height that the mouse cannot hit.
      MEASUREITEMSTRUCT mis{ODT_MENU, 0, static_cast<UINT>(item.id), 0, 0, item.data};
      SendMessageA(t.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
      s = SIZE{static_cast<LONG>(mis.itemWidth), static_cast<LONG>(mis.itemHeight)};
    } else if (Separator(item)) {
      s = SIZE{0, kSeparatorHeight};
    } else {
      const size_t tab = item.text.find('\t');
      RECT r{0, 0, 0, 0};
      // DT_CALCRECT only measures. Text before a tab is the label and text after it is the
      // right-aligned part. A label 60 wide needs 60 + 22 + 22 = 104; with a right part 30 wide it
      // needs 104 + 30 + 22 = 156.
      DrawTextA(dc, item.text.c_str(), static_cast<int>(tab == std::string::npos ? item.text.size() : tab), &r,
                DT_CALCRECT | DT_SINGLELINE);
      int w = r.right + kTextLeft + kTextRight;
      if (tab != std::string::npos) {
        RECT a{0, 0, 0, 0};
        DrawTextA(dc, item.text.c_str() + tab + 1, -1, &a, DT_CALCRECT | DT_SINGLELINE);
        w += a.right + kTextRight;
      }
      s = SIZE{w, std::max<LONG>(GetSystemMetrics(SM_CYMENU), r.bottom + 4)};
    }
    width = std::max<int>(width, s.cx);
    sizes.push_back(s);
  }
  SelectObject(dc, oldFont);
  ReleaseDC(nullptr, dc);
  // Second pass: the rows can be placed only once the widest one is known, as they all share its
  // width. With rows of 20, 8 and 20 the tops are 3, 23 and 31, y ends at 51, and the window is 54
  // high.
  int y = kBorder;
  t.rects.clear();
  for (const SIZE& s : sizes) {
    t.rects.push_back(RECT{kBorder, y, kBorder + width, y + static_cast<int>(s.cy)});
    y += s.cy;
  }
  return SIZE{width + 2 * kBorder, y + kBorder};
}

void DrawTextItem(HDC dc, const Tracking& t, const MenuItem& item, RECT r, bool hot) {
  const bool enabled = Enabled(item);
  HBRUSH back = GetSysColorBrush(hot ? COLOR_HIGHLIGHT : COLOR_MENU);
  FillRect(dc, &r, back);
  if (Separator(item)) {
    // A two-pixel band around the middle of the row: for a row from 23 to 31 the middle is 27 and
    // the band runs from 26 to 28.
    RECT line{r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, (r.top + r.bottom) / 2 + 1};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    return;
  }
  SetBkMode(dc, TRANSPARENT);
  // Disabled is tested before hot, so a highlighted disabled item keeps its gray text. The tick
  // takes its pen from this colour, so the colour must be set first.
  SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  if (item.flags & MF_CHECKED) {
    // A tick of seven short strokes in the check column.
    HPEN pen = CreatePen(PS_SOLID, 1, GetTextColor(dc));
    HGDIOBJ old = SelectObject(dc, pen);
    const int x = r.left + 7, y = (r.top + r.bottom) / 2 - 3;
    // Downward offsets, so the strokes sink for three columns and then climb for four. LineTo
    // leaves out its end point, which makes each stroke three pixels high.
    static const int kRise[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i) {
      MoveToEx(dc, x + i, y + kRise[i], nullptr);
      LineTo(dc, x + i, y + kRise[i] + 3);
    }
    // The pen has to be out of the DC before it is deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  const size_t tab = item.text.find('\t');
  // Uses the margins that Layout added to the width, so both the label and the right-aligned part
  // fit between them.
  RECT tr{r.left + kTextLeft, r.top, r.right - kTextRight, r.bottom};
  DrawTextA(dc, item.text.c_str(), static_cast<int>(tab == std::string::npos ? item.text.size() : tab), &tr,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (tab != std::string::npos)
    DrawTextA(dc, item.text.c_str() + tab + 1, -1, &tr, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  if (item.flags & MF_POPUP) {
    // An arrow for a submenu, which this layer does not open.
    const int x = r.right - 12, y = (r.top + r.bottom) / 2;
    // Four vertical strokes of 7, 5, 3 and 1 pixels form a triangle that points right.
    for (int i = 0; i < 4; ++i) {
      MoveToEx(dc, x + i, y - 3 + i, nullptr);
      LineTo(dc, x + i, y + 4 - i);
    }
  }
}

void Paint(Tracking& t) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(t.window, &ps);
  RECT all;
  GetClientRect(t.window, &all);
  // The whole client area is filled here because WM_ERASEBKGND reports the background as done
  // without drawing anything.
  FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
  DrawEdge(dc, &all, EDGE_RAISED, BF_RECT);
  HGDIOBJ oldFont = SelectObject(dc, t.font);
  for (size_t i = 0; i < t.items.size(); ++i) {
    const MenuItem& item = t.items[i];
    const bool hot = static_cast<int>(i) == t.hot;
    if (item.flags & MF_OWNERDRAW) {
      UINT state = 0;
      if (hot) state |= kStateSelected;
      if (item.flags & MF_GRAYED) state |= ODS_GRAYED;
      if (item.flags & MF_DISABLED) state |= kStateDisabled;
      if (item.flags & MF_CHECKED) state |= kStateChecked;
      DrawItemRecord dis{ODT_MENU, 0, static_cast<UINT>(item.id), kDrawEntire, state,
                         reinterpret_cast<HWND>(t.menu), dc, t.rects[i], item.data};
      // The owner may change the font, colours or clipping of the DC; restoring it gives the next
      // item the same starting state.
      const int saved = SaveDC(dc);
      SendMessageA(t.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
      RestoreDC(dc, saved);
    } else {
      DrawTextItem(dc, t, item, t.rects[i], hot);
    }
  }
  SelectObject(dc, oldFont);
  EndPaint(t.window, &ps);
}

LRESULT MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null before TrackPopupMenu has stored the pointer and again during teardown. Messages arriving
  // then get default handling.
  Tracking* t = reinterpret_cast<Tracking*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  switch (message) {
    case WM_PAINT:
      if (t) {
        Paint(*t);
        return 0;
      }
      break;
    case WM_ERASEBKGND: return TRUE;
    // A click in the menu must not take the activation away from the owner's window.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Separators and the border give -1. Disabled items are returned, so they can be highlighted
// though not chosen.
int ItemAt(const Tracking& t, POINT client) {
  for (size_t i = 0; i < t.rects.size(); ++i)
    if (PtInRect(&t.rects[i], client) && !Separator(t.items[i])) return static_cast<int>(i);
  return -1;
}

// Invalidates the old row before hot changes and the new one after. The repaint comes later, as a
// WM_PAINT that the loop dispatches.
void SetHot(Tracking& t, int hot) {
  if (hot == t.hot) return;
  if (t.hot >= 0) InvalidateRect(t.window, &t.rects[t.hot], FALSE);
  t.hot = hot;
  if (t.hot >= 0) InvalidateRect(t.window, &t.rects[t.hot], FALSE);
}

// Index -1 (Enter with nothing highlighted) or a disabled item does nothing, and the menu stays
// open.
void Choose(Tracking& t, int index) {
  if (index < 0 || !Enabled(t.items[index])) return;
  t.chosen = static_cast<UINT>(t.items[index].id);
  t.picked = true;
  t.done = true;
}

void MoveHot(Tracking& t, int step) {
  const int n = static_cast<int>(t.items.size());
  int i = t.hot;
  for (int tries = 0; tries < n; ++tries) {
    // With nothing highlighted, down starts at the first item and up at the last. Otherwise it
    // wraps; adding n keeps the remainder from going negative: with 4 items, up from 0 gives (0 -
    // 1 + 4) % 4 = 3. The limit of n tries ends the search when there are only separators.
    i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
    if (!Separator(t.items[i])) {
      SetHot(t, i);
      return;
    }
  }
}

// The item whose text has '&' before the letter (ASCII case ignored).
int MnemonicItem(const Tracking& t, char c) {
  const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  for (size_t i = 0; i < t.items.size(); ++i) {
    const std::string& s = t.items[i].text;
    for (size_t k = 0; k + 1 < s.size(); ++k) {
      // A double-byte character is stepped over as a pair, so its second byte is not examined on
      // its own.
      if (IsDBCSLeadByte(static_cast<unsigned char>(s[k]))) {
        ++k;
        continue;
      }
      if (s[k] != '&') continue;
      // "&&" stands for a literal ampersand and marks no letter: in "A && &B" the mnemonic is B.
      if (s[k + 1] == '&') {
        ++k;
        continue;
      }
      char m = s[k + 1];
      if (m >= 'a' && m <= 'z') m = static_cast<char>(m - 32);
      if (m == upper) return static_cast<int>(i);
      // Only the first marked letter of an item counts.
      break;
    }
  }
  return -1;
}

// Handles a message of the loop that belongs to the menu; true when it was taken.
bool MenuInput(Tracking& t, const MSG& msg) {
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      switch (msg.wParam) {
        case VK_ESCAPE: t.done = true; break;
        case VK_UP: MoveHot(t, -1); break;
        case VK_DOWN: MoveHot(t, 1); break;
        case VK_RETURN: Choose(t, t.hot); break;
        case VK_MENU: t.done = true; break;
        default: break;
      }
      return true;
    case WM_CHAR:
    case WM_SYSCHAR: {
      const int i = MnemonicItem(t, static_cast<char>(msg.wParam));
      if (i >= 0) {
        // A disabled item is highlighted only, because Choose turns it down.
        SetHot(t, i);
        Choose(t, i);
      }
      return true;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_IME_CHAR:
      return true;
    default: break;
  }
  if (msg.hwnd != t.window || msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSELAST) {
    // A press in another window of the thread (no capture reached it) closes the menu.
    if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN ||
        msg.message == WM_NCRBUTTONDOWN) {
      t.done = true;
      return true;
    }
    return false;
  }
  // The signed macros matter: under capture the pointer may be left of or above the window, where
  // the coordinates are negative.
  const POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  RECT client;
  GetClientRect(t.window, &client);
  const bool inside = PtInRect(&client, p) != FALSE;
  switch (msg.message) {
    case WM_MOUSEMOVE: SetHot(t, inside ? ItemAt(t, p) : -1); break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      // A press inside does nothing yet, as the choice is made on release. Capture brings presses
      // outside here as well, and they close the menu.
      if (!inside) t.done = true;
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // A release outside is ignored rather than closing the menu. The right button chooses only
      // if the caller passed TPM_RIGHTBUTTON.
      if (inside && (msg.message == WM_LBUTTONUP || (t.flags & TPM_RIGHTBUTTON))) {
        const int i = ItemAt(t, p);
        SetHot(t, i);
        Choose(t, i);
      }
      break;
    default: break;
  }
  return true;
}

}  // namespace

HMENU CreatePopupMenu() { return NewMenu(); }
HMENU CreateMenu() { return NewMenu(); }

BOOL DestroyMenu(HMENU menu) {
  // DestroyTree reports nothing, so an unknown handle is detected here.
  if (!IsMenu(menu)) return FALSE;
  DestroyTree(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  MenuTable& t = MenuTable::Get();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.Find(menu) ? TRUE : FALSE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR newItem, const char* content) {
  return Insert(menu, -1, flags, newItem, content) ? TRUE : FALSE;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, const char* content) {
  int index = -1;
  {
    MenuTable& t = MenuTable::Get();
    std::lock_guard<std::mutex> guard(t.lock);
    MenuData* m = t.Find(menu);
    if (!m) return FALSE;
    index = IndexOf(*m, position, flags & MF_BYPOSITION);
    if (index < 0 && !(flags & MF_BYPOSITION)) return FALSE;  // no item with that command
  }
  // Insert locks the table itself, so the lookup above sits in its own block that has released the
  // lock by now. A position past the end arrives as -1 and appends.
  return Insert(menu, index, flags, newItem, content) ? TRUE : FALSE;
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, const char* content) {
  MenuTable& t = MenuTable::Get();
  std::lock_guard<std::mutex> guard(t.lock);
  MenuData* m = t.Find(menu);
  if (!m) return FALSE;
  const int index = IndexOf(*m, position, flags & MF_BYPOSITION);
  if (index < 0) return FALSE;
  if ((flags & MF_POPUP) && !t.Find(reinterpret_cast<HMENU>(newItem))) return FALSE;
  // The whole item is replaced, so a check mark or gray state is lost unless flags repeats it.
  m->items[index] = MakeItem(flags, newItem, content);
  return TRUE;
}

namespace {

// A wide item's content: a text to keep as GBK, or (owner-drawn, bitmap, separator) the
// value itself.
template <typename F>
BOOL WithGbkContent(UINT flags, const WCHAR* content, F&& f) {
  if ((flags & (MF_OWNERDRAW | MF_BITMAP | MF_SEPARATOR)) || !content)
    return f(reinterpret_cast<const char*>(content));
  // The converted text lives until f returns, which is long enough because MakeItem copies it.
  const std::string gbk = platform::Utf16ToGbk(content);
  return f(gbk.c_str());
}

}  // namespace

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR newItem, const WCHAR* content) {
  return WithGbkContent(flags, content, [&](const char* c) { return AppendMenuA(menu, flags, newItem, c); });
}

BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, const WCHAR* content) {
  return WithGbkContent(flags, content, [&](const char* c) { return ModifyMenuA(menu, position, flags, newItem, c); });
}

// Takes the item out but leaves its submenu in the table, so the caller can go on using that
// handle. DeleteMenu destroys the submenu too.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  MenuTable& t = MenuTable::Get();
  std::lock_guard<std::mutex> guard(t.lock);
  MenuData* m = t.Find(menu);
  if (!m) return FALSE;
  const int index = IndexOf(*m, position, flags & MF_BYPOSITION);
  if (index < 0) return FALSE;
  m->items.erase(m->items.begin() + index);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  HMENU sub = nullptr;
  {
    MenuTable& t = MenuTable::Get();
    std::lock_guard<std::mutex> guard(t.lock);
    MenuData* m = t.Find(menu);
    if (!m) return FALSE;
    const int index = IndexOf(*m, position, flags & MF_BYPOSITION);
    if (index < 0) return FALSE;
    if (m->items[index].flags & MF_POPUP) sub = reinterpret_cast<HMENU>(m->items[index].id);
    m->items.erase(m->items.begin() + index);
  }
  // Done after the lock is released, because DestroyTree takes it again.
  if (sub) DestroyTree(sub);
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  MenuTable& t = MenuTable::Get();
  std::lock_guard<std::mutex> guard(t.lock);
  MenuData* m = t.Find(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  MenuTable& t = MenuTable::Get();
  std::lock_guard<std::mutex> guard(t.lock);
  MenuData* m = t.Find(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
  const MenuItem& i = m->items[position];
  // A submenu has no command id; its id field holds a handle, so -1 is returned as for a bad
  // position.
  return (i.flags & MF_POPUP) ? static_cast<UINT>(-1) : static_cast<UINT>(i.id);
}

HMENU GetSubMenu(HMENU menu, int position) {
  MenuTable& t = MenuTable::Get();
  std::lock_guard<std::mutex> guard(t.lock);
  MenuData* m = t.Find(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return nullptr;
  const MenuItem& i = m->items[position];
  return (i.flags & MF_POPUP) ? reinterpret_cast<HMENU>(i.id) : nullptr;
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
  MenuTable& t = MenuTable::Get();
  std::lock_guard<std::mutex> guard(t.lock);
  MenuData* m = t.Find(menu);
  if (!m) return static_cast<UINT>(-1);
  const int index = IndexOf(*m, id, flags & MF_BYPOSITION);
  return index < 0 ? static_cast<UINT>(-1) : m->items[index].flags;
}

int GetMenuStringA(HMENU menu, UINT id, char* buffer, int size, UINT flags) {
  MenuTable& t = MenuTable::Get();
  std::lock_guard<std::mutex> guard(t.lock);
  MenuData* m = t.Find(menu);
  if (!m) return 0;
  const int index = IndexOf(*m, id, flags & MF_BYPOSITION);
  if (index < 0) return 0;
  const std::string& text = m->items[index].text;
  // Without a usable buffer the result is the full length in bytes, without the terminator.
  if (!buffer || size <= 0) return static_cast<int>(text.size());
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  // Never half a double-byte character.
  size_t k = 0;
  while (k < n) {
    // With 5 bytes of text (one single-byte, then two double-byte characters) and size 5, n is 4.
    // k goes to 1 and 3, the next step would reach 5, and 3 bytes are copied. A lead byte at the
    // very end of the text counts as one byte.
    const size_t step = IsDBCSLeadByte(static_cast<unsigned char>(text[k])) && k + 1 < text.size() ? 2 : 1;
    if (k + step > n) break;
    k += step;
  }
  std::memcpy(buffer, text.data(), k);
  buffer[k] = 0;
  return static_cast<int>(k);
}

UINT EnableMenuItem(HMENU menu, UINT id, UINT enable) {
  MenuTable& t = MenuTable::Get();
  std::lock_guard<std::mutex> guard(t.lock);
  MenuData* m = t.Find(menu);
  if (!m) return static_cast<UINT>(-1);
  const int index = IndexOf(*m, id, enable & MF_BYPOSITION);
  if (index < 0) return static_cast<UINT>(-1);
  UINT& f = m->items[index].flags;
  const UINT old = f & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together, so passing neither enables the item. The result is their
  // former state, or -1 when the item is not found.
  f = (f & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

DWORD CheckMenuItem(HMENU menu, UINT id, UINT check) {
  MenuTable& t = MenuTable::Get();
  std::lock_guard<std::mutex> guard(t.lock);
  MenuData* m = t.Find(menu);
  if (!m) return static_cast<DWORD>(-1);
  const int index = IndexOf(*m, id, check & MF_BYPOSITION);
  if (index < 0) return static_cast<DWORD>(-1);
  UINT& f = m->items[index].flags;
  const DWORD old = f & MF_CHECKED;
  // Only the check bit changes; the other flags in check are ignored apart from MF_BYPOSITION,
  // which steers the lookup.
  f = (f & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

HWND GetTrackedMenuWindow() { return t_tracking ? t_tracking->window : nullptr; }

// Runs the popup modally: returns only after a choice, a dismissal, a loss of capture, a quit, or
// the end of either window. Layout, painting and input all work on the local Tracking object.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (t_tracking || !IsWindow(owner)) return FALSE;
  Tracking t;
  t.menu = menu;
  t.owner = owner;
  t.flags = flags;
  {
    MenuTable& table = MenuTable::Get();
    std::lock_guard<std::mutex> guard(table.lock);
    MenuData* m = table.Find(menu);
    // An unknown menu fails before the owner is told anything.
    if (!m) return FALSE;
    t.items = m->items;
  }
  // Sent without the lock, as the owner's handler may well call EnableMenuItem or a similar
  // function, which would otherwise deadlock.
  if (!(flags & TPM_NONOTIFY)) SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  {
    // The owner may have changed the menu while it prepared it.
    MenuTable& table = MenuTable::Get();
    std::lock_guard<std::mutex> guard(table.lock);
    MenuData* m = table.Find(menu);
    if (!m) return FALSE;
    t.items = m->items;
  }
  // The handler may also have emptied the menu or destroyed the owner.
  if (t.items.empty() || !IsWindow(owner)) return FALSE;

  static std::once_flag registered;
  // Several threads may open their first menu at the same time, but the class is to be registered
  // once.
  std::call_once(registered, [] {
    WNDCLASSA wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = MenuWindowProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kMenuWindowClass;
    RegisterClassA(&wc);
  });
  t.font = MenuFont();
  const SIZE size = Layout(t);
  if (flags & TPM_RIGHTALIGN) x -= size.cx;
  else if (flags & TPM_CENTERALIGN) x -= size.cx / 2;
  if (flags & TPM_BOTTOMALIGN) y -= size.cy;
  else if (flags & TPM_VCENTERALIGN) y -= size.cy / 2;
  // Kept on the screen: flipped to the other side of the point where it would leave it.
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // On a screen 800 wide, a menu 110 wide at x = 750 would end at 860, so it moves to 640 and ends
  // at the point instead.
  if (x + size.cx > sw) x = std::max(0, x - size.cx);
  if (y + size.cy > sh) y = std::max(0, y - size.cy);
  x = std::max(0, x);
  y = std::max(0, y);

  t.window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuWindowClass, "", WS_POPUP, x, y, size.cx,
                             size.cy, owner, nullptr, nullptr, nullptr);
  if (!t.window) {
    DeleteObject(t.font);
    return FALSE;
  }
  // Must come before the window is shown, or its first WM_PAINT would find no Tracking object.
  SetWindowLongPtrA(t.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&t));
  t_tracking = &t;
  ShowWindow(t.window, SW_SHOWNA);
  UpdateWindow(t.window);
  // Sends mouse input from outside the menu to its window too, which is how MenuInput notices a
  // press elsewhere.
  SetCapture(t.window);

  bool quit = false;
  int quitCode = 0;
  while (!t.done) {
    // Checked on every turn, as a message dispatched in the previous one may have destroyed either
    // window.
    if (!IsWindow(owner) || !IsWindow(t.window)) break;
    if (GetCapture() != t.window) break;  // another window took the mouse: the menu closes
    MSG msg;
    // No window filter, so the thread's other windows keep getting their messages while the menu
    // is open.
    const BOOL r = GetMessageA(&msg, nullptr, 0, 0);
    if (r <= 0) {
      // GetMessageA has consumed the WM_QUIT. Its code is kept and posted again after the cleanup,
      // so that the caller's own message loop ends as well.
      quit = true;
      quitCode = static_cast<int>(msg.wParam);
      break;
    }
    if (MenuInput(t, msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  t_tracking = nullptr;
  // Only the menu's own capture is released; if another window took it, that window keeps it.
  if (GetCapture() == t.window) ReleaseCapture();
  if (IsWindow(t.window)) {
    // Cleared first, so messages sent during the destruction no longer reach the Tracking object.
    SetWindowLongPtrA(t.window, GWLP_USERDATA, 0);
    DestroyWindow(t.window);
  }
  DeleteObject(t.font);
  if (quit) PostQuitMessage(quitCode);
  if (!t.picked) return FALSE;
  // The caller gets the id itself and no WM_COMMAND is posted. A dismissed menu has already
  // returned FALSE, which is 0.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(t.chosen);
  // Posted and not sent, so the owner handles the command only after this function has returned
  // and the menu is gone.
  if (IsWindow(owner)) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(t.chosen, 0), 0);
  return TRUE;
}
