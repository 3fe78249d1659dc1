#pragma once
// CUserList: the room's list of players beside the tables: one row per player (the
// user's own first), with the VIP icon, the nickname and the level. Its columns come from
// the data file "ListConfig.ini" (list "列表" of {Text, Width, Type}); the user cannot
// resize them. A row's item data is the room's VFRoomPlayer (not owned).
//
// Threads: the UI thread.

#include <cstdint>
#include <map>

#include "ui/standard/SkinListCtrl.h"

class VFRoomPlayer;
namespace VField {
class VFVarBase;
}

class CUserList : public CSkinListCtrl {
 public:
  // Column types that rows fill.
  enum ColumnType { kVipIcon = 0, kNickname = 1, kLevel = 9 };

  // The columns of ListConfig.ini's list; false when the file has no list "列表".
  bool BuildColumns(VField::VFVarBase* file);
  // The first record of a type wins.
  void SetColumnType(int type, int column);
  int ColumnOf(int type) const;
  void AddPlayer(VFRoomPlayer* player, bool atTop);
  void RemovePlayer(const VFRoomPlayer* player);
  void RemoveAll();

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  std::map<std::int32_t, std::int32_t> columns_;
};
