// The tables of a room: the layout file, the desks, their placing on pages, their drawing
// and the desk page's pointer handling.

#include <algorithm>
#include <cstring>

#include "framework/DataFile.h"
#include "lobby/core/TextFile.h"
#include "framework/VFFileVarBase.h"
#include "lobby/core/GSNPCObject.h"
#include "lobby/core/VFRoomPlayer.h"
#include "platform/kernel/MessageBox.h"
#include "room/CDesk.h"
#include "room/CUIRoom.h"
#include "room/CUIRoomPage.h"
#include "room/RoomHost.h"
#include "room/VFTreeNode.h"
#include "ui/controls/UIPage.h"
#include "ui/core/ScriptNode.h"
#include "ui/res/ImageDraw.h"
#include "ui/res/ResMgr.h"
#include "ui/res/UIFont.h"

namespace {

// The number's box is centred on tableIdPos.x and hangs down from tableIdPos.y: for (75, 10) it
// spans 55 to 95 across and 10 to 30 down.
constexpr int kTableIdHalfWidth = 20;
constexpr int kTableIdHeight = 20;
// An exclusive limit, tested on the unsigned value: 498 passes, 499 does not, and a negative
// number turns huge and fails too.
constexpr unsigned kMaxAvatar = 499;
// A name is drawn, never measured nor written back into.
constexpr std::int32_t kNameStyleRefused = DT_CALCRECT | 0x00010000 /* DT_MODIFYSTRING */;

// Without usable numbers the rectangle is empty. Unite ignores such a one and Contains matches no
// point in it, so the seat part takes no room and no clicks.
RECT RectOf(const ui::ScriptNode& node, const char* key) {
  const auto v = node.Ints(key, 4);
  if (!v) return RECT{0, 0, 0, 0};
  return RECT{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
}

// Each part is clamped to 0..255 so that it cannot spill into its neighbour, then packed with red
// in the low byte: 255, 128, 0 gives 0x0080FF. A missing key gives white.
COLORREF ColorOf(const ui::ScriptNode& node, const char* key) {
  const auto v = node.Ints(key, 3);
  if (!v) return 0xFFFFFF;
  auto c = [&](int i) { return static_cast<COLORREF>(std::clamp((*v)[static_cast<std::size_t>(i)], 0, 255)); };
  return c(0) | c(1) << 8 | c(2) << 16;
}

// An image below Res/Game/, or none for an empty name or one that leaves the installation.
CTImage* GameImage(const MTS::_String& name) {
  if (name.IsEmpty() || !room::StaysInInstallation(name)) return nullptr;
  return CResMgr::GetInstance().GetImage(MTS::_String("Res/Game/") + name);
}

// Right and bottom are outside, so two cells that touch never both claim a point: x = 150 belongs
// to the cell that starts there.
bool Contains(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// An empty rectangle is skipped because its corner would otherwise stretch the union. (0, 0, 150,
// 150) united with (-10, 20, 30, 60) becomes (-10, 0, 150, 150).
void Unite(RECT& into, const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  into.left = std::min(into.left, r.left);
  into.top = std::min(into.top, r.top);
  into.right = std::max(into.right, r.right);
  into.bottom = std::max(into.bottom, r.bottom);
}

}  // namespace

// ---- the layout ----

int DeskLayout::SeatCount() const {
  // The lowest of the declared number, the listed seats and kMaxSeats counts: Seats = 4 with three
  // listed gives 3. SeatPlayer, drawing and hit testing all take their limit from here.
  const int listed = static_cast<int>(seatList.GetCount());
  return std::max(0, std::min({seats, listed, kMaxSeats}));
}

// Returns a copy, and a default seat for an index past the list, so LoadDeskConfig may loop up to
// the declared number even when fewer seats are listed.
CSeat DeskLayout::SeatAt(int i) const {
  if (i < 0 || i >= static_cast<int>(seatList.GetCount())) return CSeat{};
  return seatList.GetAt(static_cast<unsigned>(i));
}

// The fields of layout_ are overwritten one by one, so a failure halfway leaves a mixture. The
// loaded flag goes down first and comes up as the last step; CreateDesks and HitTest rely on it.
bool CUIRoom::LoadDeskConfig(const MTS::_String& file) {
  layout_.loaded = false;
  VField::VFFileVarBase* loaded = nullptr;
  if (!lobby::LoadPresentDataFile(file.GetString(), &loaded) || !loaded) {
    delete loaded;
    MessageBoxA(nullptr, "游戏配置文件Table.ini载入错误,请检查是否游戏正确安装", "文件错误", MB_OK);
    return false;
  }
  // Frees the file on each of the returns below. The nodes read from it are declared later and so
  // are destroyed before it.
  struct Release {
    VField::VFFileVarBase* file;
    ~Release() { delete file; }
  } release{loaded};
  // The file's own variable 桌子: a path by name could find a node of the UI scripts.
  const ui::ScriptNode desk(loaded, nullptr);
  // Searches the direct elements only and takes the first of that name. A missing one comes back
  // as an empty node, which the callers test with IsEmpty.
  auto child = [&desk](const char* name) {
    for (const ui::ScriptNode& element : desk.Elements())
      if (element.Name() == name) return element;
    return ui::ScriptNode();
  };
  const ui::ScriptNode params = child("桌子参数");
  if (params.IsEmpty()) return false;
  DeskLayout& l = layout_;
  l.type = params.Int("Type", 0);
  const POINT deskSize = params.Pair("DeskSize", POINT{150, 150});
  l.deskSize = SIZE{deskSize.x, deskSize.y};
  const POINT focusSize = params.Pair("FocusSize", POINT{0, 0});
  l.focusSize = SIZE{focusSize.x, focusSize.y};
  l.tableIdPos = params.Pair("TableIdPos", POINT{0, 0});
  l.lockPos = params.Pair("LockPos", POINT{0, 0});
  l.seats = params.Int("Seats", 1);
  l.textColor = ColorOf(params, "TextColor");
  l.tableIdColor = ColorOf(params, "TableIdColor");
  l.fontIndex = static_cast<std::uint16_t>(params.Int("FontIndex", 0) & 0xFFFF);
  l.font = CResMgr::GetInstance().GetFont(l.fontIndex);
  for (CTImage*& image : l.tableImage) image = nullptr;
  for (CTImage*& image : l.seatImage) image = nullptr;
  l.readyImage = l.lockImage = nullptr;
  // The keys count from 1 and the array from 0: TableImage1 is the plain table, TableImage2 the
  // one under the pointer and TableImage3 the one in play, as TableImageIndex picks them.
  for (int i = 0; i < 3; ++i)
    l.tableImage[i] = GameImage(params.Text(MTS::_String::Format("TableImage%d", i + 1).GetString()));
  // SeatImage1 is the plain seat, SeatImage2 the seat under the pointer.
  for (int i = 0; i < 2; ++i)
    l.seatImage[i] = GameImage(params.Text(MTS::_String::Format("SeatImage%d", i + 1).GetString()));
  l.readyImage = GameImage(params.Text("ReadyImage"));
  l.lockImage = GameImage(params.Text("LockImage"));

  l.seatList.Clear();
  const ui::ScriptNode seats = child("座位");
  if (seats.IsEmpty()) return false;
  for (const ui::ScriptNode& element : seats.Elements()) {
    CSeat seat;
    seat.seatRect = RectOf(element, "SeatRect");
    seat.nameRect = RectOf(element, "NameRect");
    seat.iconRect = RectOf(element, "IconRect");
    // The style goes unchanged to DrawTextA in CDesk::Draw, so the refused bits are cleared once
    // here: 0x425 is stored as 0x25.
    seat.nameShowStyle = element.Int("NameShowStyle", 0) & ~kNameStyleRefused;
    l.seatList.Add(seat);
    if (static_cast<int>(l.seatList.GetCount()) >= DeskLayout::kMaxSeats) break;
  }
  // A table of no size has no cell to place or hit: such a layout counts as not loaded.
  if (l.deskSize.cx <= 0 || l.deskSize.cy <= 0) return false;
  // The extent of everything a table draws, relative to its cell's corner; seats may reach outside
  // the cell. The number can only push the bottom down: tableIdPos.y = 140 in a cell 150 high
  // gives 160. RefreshDesk takes the size of its region from this.
  l.bounds = RECT{0, 0, l.deskSize.cx, l.deskSize.cy};
  l.bounds.bottom = std::max<LONG>(l.bounds.bottom, l.tableIdPos.y + kTableIdHeight);
  for (int i = 0; i < std::min(l.seats, DeskLayout::kMaxSeats); ++i) {
    const CSeat s = l.SeatAt(i);
    Unite(l.bounds, s.seatRect);
    Unite(l.bounds, s.nameRect);
    Unite(l.bounds, s.iconRect);
  }
  l.loaded = true;
  return true;
}

// Replaces the CDesk objects, so a CDesk pointer fetched earlier is dead afterwards. It needs a
// server and a loaded layout, and does nothing without them.
void CUIRoom::CreateDesks() {
  if (!server_ || !layout_.loaded) return;
  for (unsigned i = 0; i < desks_.GetCount(); ++i) delete desks_.GetAt(i);
  desks_.Clear();
  const int count = std::clamp(server_->GetDeskCount(), 0, DeskLayout::kMaxDesks);
  for (int i = 0; i < count; ++i) {
    auto* desk = new CDesk;
    desk->SetType(layout_.type);
    desks_.Add(desk);
  }
  if (!deskPage_) return;
  deskPage_->DestroyChildren();
  const int w = deskPage_->GetWidth(), h = deskPage_->GetHeight();
  // Type 1 has one desk to a page and gets no cells: CUIRoomPage::Draw and HitTest both pass over
  // this type.
  if (layout_.type == 1) {
    desksPerPage_ = desksPerRow_ = 1;
    pageWidth_ = w;
    pageHeight_ = h;
  } else {
    const int dw = layout_.deskSize.cx, dh = layout_.deskSize.cy;
    // Only whole cells count. A page of 640 x 480 with cells of 150 x 150 holds 4 columns and 3
    // rows, 12 desks. LoadDeskConfig refuses sizes of zero or less, so the division is sound.
    const int columns = w / dw, rows = h / dh;
    if (columns == 0 || rows == 0) return;
    desksPerPage_ = columns * rows;
    desksPerRow_ = columns;
    // A single column or row is centred, which also avoids dividing by zero gaps. Several are
    // spread from edge to edge: in the 640 x 480 example gx is 40 / 3 = 13 and gy is 30 / 2 = 15,
    // so the columns start at 0, 163, 326 and 489.
    const int x0 = columns == 1 ? (w - dw) / 2 : 0;
    const int gx = columns == 1 ? 0 : (w - dw * columns) / (columns - 1);
    const int y0 = rows == 1 ? (h - dh) / 2 : 0;
    const int gy = rows == 1 ? 0 : (h - dh * rows) / (rows - 1);
    // Each page reuses the same cells: with 12 to a page, desk 12 gets the rectangle of desk 0.
    // The full page is tested before the full row, because the last cell of a page also ends a
    // row.
    int x = x0, y = y0, j = 0;
    for (unsigned i = 0; i < desks_.GetCount(); ++i) {
      desks_.GetAt(i)->SetRect(RECT{x, y, x + dw, y + dh});
      x += dw + gx;
      if (++j == desksPerPage_) {
        j = 0;
        x = x0;
        y = y0;
      } else if (j % columns == 0) {
        x = x0;
        y += dh + gy;
      }
    }
  }
  currentPage_ = 0;
  if (pageStrip_) pageStrip_->ResetPage();
  UpdatePages();
}

// The page count is rounded up and is at least 1: 25 desks at 12 to a page give (25 + 11) / 12 =
// 3. Zero desks per page means that nothing has been placed yet, and would divide by zero.
void CUIRoom::UpdatePages() {
  if (!server_ || !deskPage_ || !pageStrip_ || desksPerPage_ == 0) return;
  const int desks = std::clamp(server_->GetDeskCount(), 0, DeskLayout::kMaxDesks);
  pageCount_ = std::max(1, (desks + desksPerPage_ - 1) / desksPerPage_);
  pageStrip_->SetTotalPage(pageCount_);
  if (GetCurrentPage() == this) {
    for (CUIWnd* button : {prevButton_, nextButton_})
      if (button) button->SetVisibleFlag(pageCount_ >= 2);
  }
  // -1 makes ShowPage act even when the page number stays the same. The strip's page is cut to the
  // last one that exists, so page 2 becomes 1 when only two pages remain.
  currentPage_ = -1;
  ShowPage(std::min(pageStrip_->GetCurPage(), pageCount_ - 1));
}

// A page out of range leaves currentPage_ as it was, but the hover is still reset and the page
// redrawn.
void CUIRoom::ShowPage(int page) {
  if (page == currentPage_ || !deskPage_) return;
  if (page >= 0 && page < pageCount_) currentPage_ = page;
  deskPage_->ResetHover();
  deskPage_->Invalidate();
}

// A negative index redraws the whole page. Otherwise the region has the size of the layout's
// bounds and is centred on the cell, then moved from page to window coordinates: a cell from 0 to
// 150 with bounds 170 wide gives -10 to 160.
void CUIRoom::RefreshDesk(int index) {
  if (!deskPage_ || !server_) return;
  if (index < 0) {
    deskPage_->Invalidate();
    return;
  }
  if (index >= server_->GetDeskCount() || index >= static_cast<int>(desks_.GetCount())) return;
  if (!IsWindow(host_)) return;
  const RECT cell = desks_.GetAt(static_cast<unsigned>(index))->GetRect();
  const int cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2;
  const int bw = layout_.bounds.right - layout_.bounds.left, bh = layout_.bounds.bottom - layout_.bounds.top;
  const RECT page = deskPage_->GetAbsRect();
  RECT r{cx - bw / 2, cy - bh / 2, cx - bw / 2 + bw, cy - bh / 2 + bh};
  OffsetRect(&r, page.left, page.top);
  InvalidateRect(host_, &r, FALSE);
}

// kAny sets every desk and redraws the page once. Both branches pass reset = true, so the seated
// players' states change along with the table's.
void CUIRoom::SetDeskState(int table, int state) {
  if (table == kAny) {
    for (unsigned i = 0; i < desks_.GetCount(); ++i) desks_.GetAt(i)->SetState(state, true);
    RefreshDesk(-1);
  } else if (table >= 0 && table < static_cast<int>(desks_.GetCount())) {
    desks_.GetAt(static_cast<unsigned>(table))->SetState(state, true);
    RefreshDesk(table);
  }
}

// Unlike SetDeskState this leaves the players' states alone.
void CUIRoom::ApplyDeskEntry(int table, int lock, int state, bool redraw) {
  if (table < 0 || table >= static_cast<int>(desks_.GetCount())) return;
  CDesk* desk = desks_.GetAt(static_cast<unsigned>(table));
  desk->SetState(state, false);
  desk->SetLocked(static_cast<std::uint8_t>(lock));
  if (redraw) RefreshDesk(table);
}

// False means a place that does not exist, and then nothing has changed. The table is checked
// against both the server's count and desks_, which was filled earlier by CreateDesks and may be
// shorter.
bool CUIRoom::SeatPlayer(VFRoomPlayer* player, int table, int seat, bool redraw) {
  if (!server_ || !player || table < 0 || seat < 0 || table >= server_->GetDeskCount() || seat >= layout_.SeatCount() ||
      table >= static_cast<int>(desks_.GetCount()))
    return false;
  // A player sits at one table only: one who sits elsewhere leaves the old table first.
  if (player->desk != kAny && player->desk != table && player->desk < desks_.GetCount()) {
    CDesk* old = desks_.GetAt(player->desk);
    if (old->HasPlayer(player)) {
      old->RemovePlayer(player);
      if (redraw) RefreshDesk(player->desk);
    }
  }
  player->desk = static_cast<std::uint8_t>(table);
  player->seat = static_cast<std::uint8_t>(seat);
  CDesk* desk = desks_.GetAt(static_cast<unsigned>(table));
  // A player in state 2 or 7 whose seat is held by another keeps the place in its own fields but
  // does not join the desk's list; the call still succeeds. HasPlayer exempts a player already
  // listed here, whose freshly written seat would otherwise count as taken by itself.
  if ((player->state == 2 || player->state == 7) && !desk->IsSeatFree(seat) && !desk->HasPlayer(player)) return true;
  desk->AddPlayer(player);
  if (redraw) RefreshDesk(table);
  return true;
}

bool CUIRoom::StandPlayer(VFRoomPlayer* player) {
  if (!player) return false;
  // The place is read before the fields are set to kAny, since it is needed to find the desk
  // below.
  const int table = player->desk, seat = player->seat;
  if (table >= static_cast<int>(desks_.GetCount()) || seat >= layout_.SeatCount()) return false;
  player->desk = kAny;
  player->seat = kAny;
  CDesk* desk = desks_.GetAt(static_cast<unsigned>(table));
  // A player in state 7 may never have been listed by SeatPlayer; then the desk's picture does not
  // change and needs no redraw.
  if (player->state != 7 || desk->HasPlayer(player)) {
    desk->RemovePlayer(player);
    RefreshDesk(table);
  }
  return true;
}

// ---- CDesk ----

void CDesk::Clear() {
  players_.Clear();
  // State 1 lacks bit 2, so TableImageIndex takes a cleared table as not in play.
  state_ = 1;
  locked_ = 0;
}

void CDesk::AddPlayer(VFRoomPlayer* player) {
  // Keeps each pointer in the list once. RemovePlayer depends on this, as it stops after the first
  // match.
  if (player && !HasPlayer(player)) players_.Add(player);
}

bool CDesk::HasPlayer(const VFRoomPlayer* player) const {
  for (unsigned i = 0; i < players_.GetCount(); ++i)
    if (players_.GetAt(i) == player) return true;
  return false;
}

void CDesk::RemovePlayer(const VFRoomPlayer* player) {
  for (unsigned i = 0; i < players_.GetCount(); ++i) {
    if (players_.GetAt(i) != player) continue;
    players_.RemoveAt(i);
    return;
  }
}

// Looks at listed players only: one whom SeatPlayer recorded without listing does not occupy the
// seat.
bool CDesk::IsSeatFree(int seat) const {
  for (unsigned i = 0; i < players_.GetCount(); ++i)
    if (players_.GetAt(i)->seat == seat) return false;
  return true;
}

// With reset, listed players go to state 4 except those in state 7. This also takes away the ready
// picture, which Draw shows for state 5.
void CDesk::SetState(int state, bool reset) {
  state_ = state;
  if (!reset) return;
  for (unsigned i = 0; i < players_.GetCount(); ++i)
    if (players_.GetAt(i)->state != 7) players_.GetAt(i)->state = 4;
}

// Seat -1 equals no index in Draw's loop, so (false, -1) removes the highlight.
void CDesk::SetHover(bool onTable, int seat) {
  tableHover_ = onTable ? 1 : 0;
  hoverSeat_ = seat;
}

// State 2 is in play, state 3 only while someone is listed, state 1 not at all. A missing picture
// falls through to the next choice, and -1 means that no table is drawn.
int CDesk::TableImageIndex(const DeskLayout& layout) const {
  const bool playing = (state_ & 2) != 0 && ((state_ & 1) == 0 || players_.GetCount() > 0);
  if (layout.tableImage[2] && playing) return 2;
  if (layout.tableImage[1] && tableHover_) return 1;
  if (layout.tableImage[0]) return 0;
  return -1;
}

// Here left and top are the cell's corner in the device context. Later steps cover earlier ones:
// table, seats, number, players, and the lock on top.
void CDesk::Draw(HDC dc, int left, int top, int index, const CUIRoom& room) const {
  if (type_ == 1) return;
  const DeskLayout& l = room.GetLayout();
  const int image = TableImageIndex(l);
  // The picture is centred as a focusSize box in the cell: 150 and 110 give an offset of 20.
  // HitSeat must use the same offset, or clicks miss the picture.
  if (image >= 0)
    ui::DrawImage(dc, l.tableImage[image], left + (l.deskSize.cx - l.focusSize.cx) / 2,
                  top + (l.deskSize.cy - l.focusSize.cy) / 2);
  const int seats = l.SeatCount();
  for (int i = 0; i < seats; ++i) {
    const CTImage* seatImage = i == hoverSeat_ ? l.seatImage[1] : l.seatImage[0];
    const CSeat s = l.SeatAt(i);
    if (seatImage) ui::DrawImage(dc, seatImage, left + s.seatRect.left, top + s.seatRect.top);
  }
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  CUIFont* font = l.font ? l.font : CResMgr::GetInstance().GetFontManager().GetDefaultFont();
  HGDIOBJ oldFont = font && font->GetHFont() ? SelectObject(dc, font->GetHFont()) : nullptr;
  const COLORREF oldColor = SetTextColor(dc, l.tableIdColor);
  char number[32];
  std::snprintf(number, sizeof number, "- %d -", index + 1);
  RECT idBox{l.tableIdPos.x - kTableIdHalfWidth, l.tableIdPos.y, l.tableIdPos.x + kTableIdHalfWidth,
             l.tableIdPos.y + kTableIdHeight};
  OffsetRect(&idBox, left, top);
  DrawTextA(dc, number, -1, &idBox, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
  SetTextColor(dc, l.textColor);
  HIMAGELIST avatars = room.GetRoomHost() ? room.GetRoomHost()->GetAvatarImages() : nullptr;
  for (unsigned p = 0; p < players_.GetCount(); ++p) {
    const VFRoomPlayer* player = players_.GetAt(p);
    // A seat number outside the layout has no rectangle to draw at.
    if (player->seat >= seats) continue;
    const CSeat s = l.SeatAt(player->seat);
    const VFUserInfo* info = player->player ? &player->player->Info() : nullptr;
    if (info && static_cast<unsigned>(info->avatar) < kMaxAvatar && avatars) {
      // A permitted number without an image of its own falls back to image 0: with 100 images, 120
      // draws image 0.
      const int n = info->avatar < ImageList_GetImageCount(avatars) ? info->avatar : 0;
      ImageList_Draw(avatars, n, dc, left + s.seatRect.left, top + s.seatRect.top, ILD_TRANSPARENT);
    }
    if (player->state == 5 && l.readyImage) ui::DrawImage(dc, l.readyImage, left + s.iconRect.left, top + s.iconRect.top);
    if (info && info->nickname[0]) {
      // The nickname may fill its field without a terminator; the extra zero byte gives DrawTextA
      // one.
      char name[VFUserInfo::kNickWidth + 1] = {};
      std::memcpy(name, info->nickname, VFUserInfo::kNickWidth);
      RECT box = s.nameRect;
      OffsetRect(&box, left, top);
      DrawTextA(dc, name, -1, &box, static_cast<UINT>(s.nameShowStyle));
    }
  }
  if (locked_ && l.lockImage) ui::DrawImage(dc, l.lockImage, left + l.lockPos.x, top + l.lockPos.y);
  // The context goes back as it came, because the next desk is drawn with the same one.
  SetTextColor(dc, oldColor);
  if (oldFont) SelectObject(dc, oldFont);
  SetBkMode(dc, oldMode);
}

// ---- CUIRoomPage ----

CUIRoomPage::CUIRoomPage() { cursor_ = LoadCursorA(nullptr, IDC_HAND); }

// A stored hover index can outlive the server or the desks it was found in, so it is checked here
// before each use with GetAt.
bool CUIRoomPage::ValidDesk(int index) const {
  return room_ && room_->GetServer() && index >= 0 && index < room_->GetServer()->GetDeskCount() &&
         index < static_cast<int>(room_->GetDesks().GetCount());
}

// onTable_ = 1 without a desk is a state HitTest cannot find itself, so the next call there sees a
// difference and sets the hover anew.
void CUIRoomPage::ResetHover() {
  hoverDesk_ = -1;
  hoverSeat_ = -1;
  onTable_ = 1;
}

void CUIRoomPage::Draw(HDC dc, int dx, int dy) {
  CUIWnd::Draw(dc, dx, dy);
  if (!room_ || (room_->GetState() != CUIRoom::kSitting && room_->GetState() != CUIRoom::kInRoom)) return;
  if (room_->GetLayout().type == 1 || room_->GetCurrentDeskPage() < 0) return;
  const RECT origin = DrawRect(dx, dy);
  RECT clip{};
  GetClipBox(dc, &clip);
  const auto& desks = room_->GetDesks();
  const int perPage = room_->GetDesksPerPage();
  // Page 2 with 12 to a page starts at desk 24. The last page may be short, hence the second limit
  // in the loop.
  const int first = room_->GetCurrentDeskPage() * perPage;
  for (int i = first; i < first + perPage && i < static_cast<int>(desks.GetCount()); ++i) {
    const CDesk* desk = desks.GetAt(static_cast<unsigned>(i));
    RECT r = desk->GetRect();
    OffsetRect(&r, origin.left, origin.top);
    RECT meet{};
    if (IntersectRect(&meet, &r, &clip)) desk->Draw(dc, r.left, r.top, i, *room_);
  }
}

void CUIRoomPage::Invalidate() {
  if (!IsWindow(host_) || !IsVisible()) return;
  RECT r = GetAbsRect();
  r.bottom += 20;
  InvalidateRect(host_, &r, FALSE);
}

// Coordinates are relative to the cell. The first matching seat wins. The table is tested by pixel
// on its plain picture, whichever one is drawn, and transparent pixels do not count. The caller
// has checked room_.
int CUIRoomPage::HitSeat(int x, int y, bool* onTable) const {
  const DeskLayout& l = room_->GetLayout();
  int seat = -1;
  for (int i = 0; i < l.SeatCount() && seat < 0; ++i)
    if (Contains(l.SeatAt(i).seatRect, x, y)) seat = i;
  const int tx = x - (l.deskSize.cx - l.focusSize.cx) / 2, ty = y - (l.deskSize.cy - l.focusSize.cy) / 2;
  const CTImage* table = l.tableImage[0];
  *onTable = table && tx >= 0 && ty >= 0 && tx < table->GetWidth() && ty < table->GetHeight() &&
             !table->IsTransparentAt(tx, ty);
  return seat;
}

// Besides answering, this updates the hover that the click and cursor handlers read. True means a
// table or a seat was hit; out is set for any point inside the page, even when the result is
// false.
bool CUIRoomPage::HitTest(int x, int y, CUIWnd** out) {
  if (!room_ || !room_->GetServer() || room_->GetState() != CUIRoom::kInRoom || !room_->GetLayout().loaded ||
      room_->GetCurrentDeskPage() < 0 || !IsVisible() || !IsEnabled())
    return false;
  if (!Contains(rect_, x, y)) return false;
  if (out) *out = this;
  // Cells are stored relative to the page, so the point is moved there first and then, for
  // HitSeat, relative to the cell.
  const int px = x - rect_.left, py = y - rect_.top;
  int desk = -1, seat = -1;
  bool onTable = false;
  if (room_->GetLayout().type != 1) {
    const auto& desks = room_->GetDesks();
    const int perPage = room_->GetDesksPerPage();
    const int first = room_->GetCurrentDeskPage() * perPage;
    for (int i = first; i < first + perPage && i < static_cast<int>(desks.GetCount()) && desk < 0; ++i) {
      const RECT r = desks.GetAt(static_cast<unsigned>(i))->GetRect();
      if (!Contains(r, px, py)) continue;
      desk = i;
      seat = HitSeat(px - r.left, py - r.top, &onTable);
    }
  }
  const bool hit = onTable || seat >= 0;
  // Nothing changed since the last call, so moving within one seat or table redraws nothing.
  if (desk == hoverDesk_ && seat == hoverSeat_ && (onTable ? 1 : 0) == onTable_) return hit;
  auto& desks = room_->GetDesks();
  if (ValidDesk(hoverDesk_) && hoverDesk_ != desk) {
    desks.GetAt(static_cast<unsigned>(hoverDesk_))->SetHover(false, -1);
    room_->RefreshDesk(hoverDesk_);
  }
  if (ValidDesk(desk)) {
    desks.GetAt(static_cast<unsigned>(desk))->SetHover(onTable, seat);
    room_->RefreshDesk(desk);
  }
  hoverDesk_ = desk;
  hoverSeat_ = seat;
  onTable_ = onTable ? 1 : 0;
  return hit;
}

void CUIRoomPage::OnMouseLeave() {
  if (!ValidDesk(hoverDesk_)) return;
  room_->GetDesks().GetAt(static_cast<unsigned>(hoverDesk_))->SetHover(false, -1);
  room_->RefreshDesk(hoverDesk_);
}

void CUIRoomPage::OnLButtonDown(UINT, int, int) {
  pressed_ = 1;
  // The target is what HitTest found last, not the coordinates of this message.
  if (ValidDesk(hoverDesk_) && (onTable_ || hoverSeat_ >= 0)) Notify(GetCtrlID(), kClickCode, this);
}

void CUIRoomPage::OnLButtonUp(UINT, int, int) { pressed_ = 0; }

void CUIRoomPage::OnRButtonDown(UINT, int, int) {
  // A right click needs a seat; the bare table is not enough, unlike for the left button.
  if (ValidDesk(hoverDesk_) && hoverSeat_ >= 0) Notify(GetCtrlID(), kRightClickCode, this);
}

bool CUIRoomPage::OnSetCursor() {
  if (!cursor_ || !ValidDesk(hoverDesk_) || (hoverSeat_ < 0 && !onTable_)) return false;
  ::SetCursor(cursor_);
  return true;
}
