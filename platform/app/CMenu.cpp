/*
 * Ties menu handles to CMenu objects and keeps track of the menus now open. Attach enters an
 * object in a process-wide map guarded by a mutex, and that entry is what makes the object the
 * owner of its menu. FromHandle falls back to per-thread wrappers that are never in the map.
 * TrackPopupMenu records the owner and menu for the length of the modal call, so TrackedMenuOf can
 * answer handlers that run inside it.
 */
#include "platform/app/CMenu.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/app/CWnd.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {

std::mutex g_lock;
// Holds plain pointers and owns nothing; Detach removes the entry, and the destructor reaches it
// through DestroyMenu.
std::unordered_map<HMENU, CMenu*> g_menus;

// Nested tracking (a menu opened from a handler of another) keeps a stack.
struct Tracked {
  HWND owner;
  HMENU menu;
};
thread_local std::vector<Tracked> t_tracked;
thread_local std::vector<std::unique_ptr<CMenu>> t_temps;

}  // namespace

CMenu::~CMenu() { DestroyMenu(); }

CMenu* CMenu::FromHandlePermanent(HMENU menu) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = g_menus.find(menu);
  return it == g_menus.end() ? nullptr : it->second;
}

CMenu* CMenu::FromHandle(HMENU menu) {
  if (!menu) return nullptr;
  if (CMenu* m = FromHandlePermanent(menu)) return m;
  for (auto& t : t_temps)
    if (t->m_hMenu == menu) return t.get();
  // Temporary wrappers never destroy their menu; they stay until the thread ends.
  auto temp = std::make_unique<CMenu>();
  // Set directly instead of through Attach: staying out of g_menus is what marks this wrapper as
  // not owning the menu.
  temp->m_hMenu = menu;
  t_temps.push_back(std::move(temp));
  return t_temps.back().get();
}

// Fails for a null handle, for an object that already holds a menu, and for a menu that another
// object has attached. m_hMenu is set only after the map accepts the entry.
BOOL CMenu::Attach(HMENU menu) {
  if (!menu || m_hMenu) return FALSE;
  std::lock_guard<std::mutex> guard(g_lock);
  if (!g_menus.emplace(menu, this).second) return FALSE;
  m_hMenu = menu;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  if (menu) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_menus.find(menu);
    if (it != g_menus.end() && it->second == this) g_menus.erase(it);
  }
  m_hMenu = nullptr;
  return menu;
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // A temporary wrapper is not in the map and gives up its handle without destroying it.
  const bool owned = FromHandlePermanent(m_hMenu) == this;
  HMENU menu = Detach();
  return owned ? ::DestroyMenu(menu) : TRUE;
}

int CMenu::GetMenuString(UINT id, CString& text, UINT flags) const {
  // A null buffer asks for the length only; the second call needs one more byte for the
  // terminating zero.
  const int n = ::GetMenuStringA(m_hMenu, id, nullptr, 0, flags);
  std::string buffer(static_cast<size_t>(n) + 1, '\0');
  const int got = ::GetMenuStringA(m_hMenu, id, buffer.data(), n + 1, flags);
  buffer.resize(static_cast<size_t>(got));
  text = CString(buffer);
  return got;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect) {
  HWND hwnd = owner ? owner->GetSafeHwnd() : nullptr;
  t_tracked.push_back(Tracked{hwnd, m_hMenu});
  const BOOL result = ::TrackPopupMenu(m_hMenu, flags, x, y, 0, hwnd, rect);
  t_tracked.pop_back();
  return result;
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}

HMENU CMenu::TrackedMenuOf(HWND owner) {
  // Searches from the newest entry, so with nested menus of one owner the innermost is found.
  for (auto it = t_tracked.rbegin(); it != t_tracked.rend(); ++it)
    if (it->owner == owner) return it->menu;
  return nullptr;
}
