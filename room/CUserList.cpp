/*
 * Maps player data onto list columns whose positions come from a data file. BuildColumns records
 * which column holds which type, and AddPlayer looks each type up there, so the columns must be
 * built, with the window already created, before rows are added. A row carries its player's
 * pointer as item data, which RemovePlayer later matches. Without a window, the row methods do
 * nothing.
 */
#include "room/CUserList.h"

#include <cstdio>
#include <cstring>

#include "framework/VFFileVarBase.h"
#include "lobby/core/GSNPCObject.h"
#include "lobby/core/VFRoomPlayer.h"
#include "ui/core/ScriptNode.h"

namespace {

// The header's begin-track notifications, in both character forms.
constexpr int kBeginTrackA = -306;
constexpr int kBeginTrackW = -326;

}  // namespace

bool CUserList::BuildColumns(VField::VFVarBase* file) {
  // The file's own variable: a path by name could find a node of the UI scripts first.
  const ui::ScriptNode list(file, nullptr);
  if (list.IsEmpty()) return false;
  int i = 0;
  for (const ui::ScriptNode& record : list.Elements()) {
    const MTS::_String text = record.Text("Text");
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    column.cx = record.Int("Width", 60);
    column.pszText = const_cast<char*>(text.GetString());
    if (GetSafeHwnd()) InsertColumn(i, &column);
    // Recorded even when no window exists. A record without Type is stored under -1, which no row
    // fills.
    SetColumnType(record.Int("Type", -1), i);
    ++i;
  }
  return true;
}

void CUserList::SetColumnType(int type, int column) { columns_.emplace(type, column); }

int CUserList::ColumnOf(int type) const {
  auto found = columns_.find(type);
  return found == columns_.end() ? -1 : found->second;
}

void CUserList::AddPlayer(VFRoomPlayer* player, bool atTop) {
  if (!GetSafeHwnd() || !player || !player->player) return;
  const VFUserInfo& info = player->player->Info();
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = atTop ? 0 : GetItemCount();
  item.pszText = const_cast<char*>("");
  item.lParam = reinterpret_cast<LPARAM>(player);
  // The row starts blank because the file decides which column shows what; later cells use the
  // returned index, not the requested one.
  const int row = InsertItem(&item);
  if (row < 0) return;
  if (const int c = ColumnOf(kVipIcon); c >= 0) {
    LVITEMA icon{};
    icon.mask = LVIF_IMAGE;
    icon.iItem = row;
    icon.iSubItem = c;
    // Image 0 marks any nonzero VIP level; -1 means no image.
    icon.iImage = info.vipLevel != 0 ? 0 : -1;
    SetItem(&icon);
  }
  if (const int c = ColumnOf(kNickname); c >= 0) {
    // The extra zero byte terminates a nickname that fills its whole field.
    char name[VFUserInfo::kNickWidth + 1] = {};
    std::memcpy(name, info.nickname, VFUserInfo::kNickWidth);
    SetItemText(row, c, name);
  }
  if (const int c = ColumnOf(kLevel); c >= 0) {
    char level[128];
    std::snprintf(level, sizeof level, "LV %d", info.level);
    SetItemText(row, c, level);
  }
}

void CUserList::RemovePlayer(const VFRoomPlayer* player) {
  if (!GetSafeHwnd()) return;
  for (int i = 0; i < GetItemCount(); ++i) {
    // Only the pointer value is compared, so the player is not read here. The loop stops at the
    // first match, before the deletion's index shift matters.
    if (GetItemData(i) != reinterpret_cast<DWORD_PTR>(player)) continue;
    DeleteItem(i);
    return;
  }
}

void CUserList::RemoveAll() {
  if (GetSafeHwnd()) DeleteAllItems();
}

BOOL CUserList::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  // The code compares as the 32-bit value it is, whatever the width of the field.
  const auto code = static_cast<std::int32_t>(header ? header->code : 0);
  // A nonzero result tells the header control to refuse the drag, which keeps the column widths
  // fixed.
  if (code == kBeginTrackA || code == kBeginTrackW) {
    *result = 1;
    return TRUE;
  }
  return CSkinListCtrl::OnNotify(wParam, lParam, result);
}
