/*
 * Finds and runs message map entries, starting at the map of the object's own class and following
 * pfnGetBaseMap until it is null. Commands enter through OnCmdMsg and take the same path as window
 * messages.
 */
#include "platform/app/CCmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // The null handler in this row ends the scan of a table.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
      // A registered message has no compile-time number, so its entry points to the variable that
      // holds it.
      const UINT number = e->pnRegistered ? *e->pnRegistered : e->nMessage;
      if (number != message || e->nCode != code) continue;
      // Both ends count: an entry for ids 100 to 105 takes 105.
      if (id < e->nID || id > e->nLastID) continue;
      return e;
    }
  }
  return nullptr;
}

bool CCmdTarget::DispatchToMap(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // An entry whose handler declines (the _EX forms) hands the message to the next one.
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
      const UINT number = e->pnRegistered ? *e->pnRegistered : e->nMessage;
      if (number != message || e->nCode != code || id < e->nID || id > e->nLastID) continue;
      // A fresh answer for each handler keeps the value of one that declined out of *result.
      LRESULT r = 0;
      if (e->pfn(this, wParam, lParam, &r)) {
        if (result) *result = r;
        return true;
      }
    }
  }
  return false;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void*, void*) {
  return DispatchToMap(WM_COMMAND, static_cast<UINT>(nCode), nID, MAKEWPARAM(nID, nCode), 0, nullptr) ? TRUE : FALSE;
}
