#pragma once
// The tables of a room: the per-game layout (Res/Game/<program>.ini: the cell of one
// table, its seats and where names, avatars and images go), CSeat, one seat of the
// layout, and CDesk, one table with the players sitting at it. The room view owns the
// desks; a desk only refers to the room's players.
//
// Threads: the UI thread.

#include <cstdint>

#include "base/ArrayList.h"
#include "platform/gdi/GdiTypes.h"

class CTImage;
class CUIFont;
class CUIRoom;
class VFRoomPlayer;

struct CSeat {
  RECT seatRect{0, 0, 0, 0};  // seat image and avatar at its top-left
  RECT nameRect{0, 0, 0, 0};
  RECT iconRect{0, 0, 0, 0};  // the ready image at its top-left
  std::int32_t nameShowStyle = 0;  // DT_ flags; only those that draw (see LoadDeskConfig)
};

struct DeskLayout {
  // Seats of a table at most (a seat is a byte on the wire, 255 meaning none).
  static constexpr int kMaxSeats = 255;
  static constexpr int kMaxDesks = 255;

  bool loaded = false;
  std::int32_t type = 0;  // 1: no grid, nothing drawn or hit
  SIZE deskSize{150, 150};
  SIZE focusSize{0, 0};
  POINT tableIdPos{0, 0};
  POINT lockPos{0, 0};
  std::int32_t seats = 1;  // as the file says; SeatCount() is what is used
  COLORREF textColor = 0xFFFFFF;
  COLORREF tableIdColor = 0xFFFFFF;
  std::uint16_t fontIndex = 0;
  CUIFont* font = nullptr;
  CTImage* tableImage[3] = {};  // normal, hovered, in play
  CTImage* seatImage[2] = {};   // normal, hovered
  CTImage* readyImage = nullptr;
  CTImage* lockImage = nullptr;
  MTLN::_ArrayList<CSeat> seatList;
  RECT bounds{0, 0, 0, 0};

  // Seats that exist: Seats, but never more than the seat rectangles read nor 255.
  int SeatCount() const;
  // The seat record i, an empty one when the list has none.
  CSeat SeatAt(int i) const;
};

class CDesk {
 public:
  CDesk() = default;
  virtual ~CDesk() = default;

  void Clear();
  void AddPlayer(VFRoomPlayer* player);
  bool HasPlayer(const VFRoomPlayer* player) const;
  void RemovePlayer(const VFRoomPlayer* player);
  bool IsSeatFree(int seat) const;
  // With reset, every player of the table who is not in state 7 gets state 4.
  void SetState(int state, bool reset);
  void SetHover(bool onTable, int seat);
  void SetType(int type) { type_ = type; }
  bool IsLocked() const { return locked_ != 0; }
  void SetLocked(std::uint8_t locked) { locked_ = locked; }
  // The table drawn with its cell's top-left at (left, top).
  void Draw(HDC dc, int left, int top, int index, const CUIRoom& room) const;

  int GetType() const { return type_; }
  int GetState() const { return state_; }
  bool IsTableHover() const { return tableHover_ != 0; }
  int GetHoverSeat() const { return hoverSeat_; }
  const RECT& GetRect() const { return rect_; }
  void SetRect(const RECT& rect) { rect_ = rect; }
  const MTLN::_ArrayList<VFRoomPlayer*>& GetPlayers() const { return players_; }
  // Which table image Draw uses: 0 normal, 1 hovered, 2 in play; -1 none.
  int TableImageIndex(const DeskLayout& layout) const;

 private:
  std::int32_t type_ = 0;
  std::int32_t state_ = 1;
  std::uint8_t locked_ = 0;
  std::uint8_t tableHover_ = 0;
  std::int32_t hoverSeat_ = -1;
  RECT rect_{0, 0, 0, 0};
  MTLN::_ArrayList<VFRoomPlayer*> players_;
};
