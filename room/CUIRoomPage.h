#pragma once
// CUIRoomPage: the room's desk page (its child "视图"): draws the tables of the current
// page, follows the pointer over tables and seats and reports a click on a seat or a
// table to its room (CUIWnd::Notify with code 3; a right click on a seat with code 4).
// It reacts only while the room is in a room (state 5) with a loaded layout.
//
// Threads: the UI thread.

#include "ui/core/UIWnd.h"

class CUIRoom;

class CUIRoomPage : public CUIWnd {
 public:
  static constexpr int kClickCode = 3;
  static constexpr int kRightClickCode = 4;

  CUIRoomPage();
  static MTS::_String StaticClassName() { return MTS::_String("CUIRoomPage"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }
  ~CUIRoomPage() override = default;
  void Draw(HDC dc, int dx, int dy) override;
  void Invalidate() override;
  bool HitTest(int x, int y, CUIWnd** out) override;
  void OnMouseLeave() override;
  void OnLButtonDown(UINT flags, int x, int y) override;
  void OnLButtonUp(UINT flags, int x, int y) override;
  void OnRButtonDown(UINT flags, int x, int y) override;
  bool OnSetCursor() override;

  void SetRoom(CUIRoom* room) { room_ = room; }
  CUIRoom* GetRoom() const { return room_; }
  // Nothing hovered; the on-table flag stays set, so the next pointer move counts as new.
  void ResetHover();
  int GetHoverDesk() const { return hoverDesk_; }
  int GetHoverSeat() const { return hoverSeat_; }
  bool IsOnTable() const { return onTable_ != 0; }
  // The seat of the desk under a point relative to the desk's top-left, -1 none; onTable
  // tells whether the point is on the table image.
  int HitSeat(int x, int y, bool* onTable) const;

 private:
  // The desk index, when it names a desk of the room.
  bool ValidDesk(int index) const;

  CUIRoom* room_ = nullptr;
  int hoverDesk_ = -1;
  int hoverSeat_ = -1;
  int onTable_ = 0;
  int pressed_ = 0;
};
