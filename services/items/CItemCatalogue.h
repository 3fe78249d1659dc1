#pragma once
// CItemCatalogue: the item definitions of Update/PropInfoList.ini in VFPropInfo's pool,
// the record of item ID n at place n. It answers the connection manager's lookups of
// item keys (IItemCatalogue) and the shop's walk in the order of the file.
//
// Load checks every value's type and width before it reads the variable's storage: an
// element whose key holds another type than the list's record declares (or that has no
// ID) is skipped and logged, never read in the wrong width.
//
// Threads: the UI thread.

#include <cstdint>
#include <functional>

#include "framework/VFVarRef.h"
#include "lobby/core/LobbyHooks.h"
#include "services/items/VFPropInfo.h"

class CItemCatalogue : public IItemCatalogue {
 public:
  static CItemCatalogue& GetInstance();

  // The record at place id, made empty (fresh strings, no effects) when it was free; a
  // place in use is handed back as it is, so a later element replaces the earlier values.
  VFPropInfo* Add(std::uint16_t id);
  VFPropInfo* FindItem(std::uint16_t itemId) override;
  void ReleaseItem(std::uint16_t itemId) override;
  // Every record released (a reload, the tests).
  void Clear();
  unsigned GetCount() { return VFPropInfo::GetPool().GetCount(); }
  // Oldest first: for distinct IDs the order of the file.
  void ForEach(const std::function<void(VFPropInfo&)>& visit);

  // Reads the list "道具信息列表" of a loaded data file (or the list itself); the number
  // of elements taken.
  int Load(const VField::VFVarRef& file);

 private:
  CItemCatalogue() = default;
};
