// What the game server sends on the room's connection, and the table of players that it
// keeps. Every message is dropped when it is shorter than its layout; counts and text
// lengths are clamped to what the message holds.

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "lobby/core/CGameManager.h"
#include "lobby/core/CWaitDlg.h"
#include "lobby/core/GSNPCObject.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFPayload.h"
#include "lobby/core/VFRoomPlayer.h"
#include "platform/kernel/MessageBox.h"
#include "room/CUIRoom.h"
#include "room/RoomHost.h"
#include "room/RoomWire.h"
#include "room/VFTreeNode.h"
#include "ui/controls/UIPage.h"
#include "ui/util/Utilities.h"

namespace {

// The room lists carry a player record's first bytes only; the rest of the record stays
// as it was. The record is plain bytes, so a prefix copy into it is sound.
void CopyRoomListInfo(VFUserInfo& info, const std::uint8_t* bytes) {
  // The caller must have checked that kRoomListSize bytes are there: one does it by the message's
  // size, the other by clamping the number of entries.
  static_assert(std::is_trivially_copyable_v<VFUserInfo>);
  std::memcpy(reinterpret_cast<unsigned char*>(&info), bytes, VFUserInfo::kRoomListSize);
}

constexpr COLORREF kNickColor = 0x71CFE1;
constexpr COLORREF kChatColor = 0xFFFFFF;
constexpr COLORREF kSystemColor = 0x0001FD;
constexpr int kChatBuffer = 4096;

// A failed read would leave the key at its default, so the callers check the length before they
// ask.
VField::GSGlobalID KeyAt(const VFPayload& p, int offset) {
  VField::GSGlobalID key;
  p.Read(offset, key);
  return key;
}

// The refusal texts of the enter and sit replies.
UINT EnterRefusal(int result) {
  // Maps a result to the number of a text; 119 stands in for unknown results. Text 137 has a place
  // for a number, which OnEnterReply fills in.
  switch (result) {
    case 2: case 11: return 115;
    case 3: return 116;
    case 4: return 117;
    case 5: return 118;
    case 6: return 137;
    case 7: return 154;
    case 9: return 155;
    case 12: return 190;
    case 13: return 191;
    case 14: return 197;
    default: return 119;
  }
}

UINT SitRefusal(int result) {
  // Results 22 and 23 share a text, and unknown ones get the same 119 as a refused entry.
  switch (result) {
    case 19: return 121;
    case 20: return 122;
    case 21: return 123;
    case 22: case 23: return 124;
    case 24: return 157;
    case 25: return 194;
    case 27: return 192;
    case 28: return 193;
    case 29: return 200;
    default: return 119;
  }
}

// A text of n bytes at offset, n clamped to the message (a negative n reads nothing).
MTS::_String ClampedText(const VFPayload& p, int lengthOffset, int textOffset, int limit) {
  // The least of the stated length, the bytes left and the limit is copied: 5000 stated with 200
  // left copies 200, and -3 copies none. The limit must not exceed kChatBuffer, so that the last
  // zero byte stays as terminator. A zero inside the text ends it early.
  std::int32_t n = 0;
  if (!p.Read(lengthOffset, n)) return MTS::_String();
  const int length = std::min(p.Clamp(n < 0 ? 0 : n, 1, textOffset), limit);
  char buffer[kChatBuffer + 1] = {};
  if (length > 0) std::memcpy(buffer, p.Bytes() + textOffset, static_cast<std::size_t>(length));
  return MTS::_String(buffer);
}

}  // namespace

// Returns 0 for a code that belongs to the room, even one that it ignores on purpose, and 1 for an
// unknown code.
int CUIRoom::OnSocketEvent(std::uint16_t code, std::uint8_t* payload) {
  const VFPayload package = VFPayload::OfPackage(payload);
  switch (code) {
    case LobbyCode::kSocketEvent: OnConnectionEvent(package); return 0;
    case LobbyCode::kUserInfo: OnUserInfoMsg(package); return 0;
    case LobbyCode::kPlayerGameInfo: OnPlayerMsg(package); return 0;
    case LobbyCode::kGameRoomCnt: OnRoomMsg(package); return 0;
    case LobbyCode::kGameRoomCntClose:
    case LobbyCode::kGameTableCnt: return 0;
    case LobbyCode::kGameTableCntClose: ShowBox(114); return 0;
    case LobbyCode::kChat: OnChatMsg(package); return 0;
    default: return 1;
  }
}

// ---- code 19 ----

void CUIRoom::OnRoomMsg(const VFPayload& p) {
  switch (p.Sub()) {
    case roomwire::kEnterReply:
      // Only the entry that waits for it: a late or repeated reply changes nothing.
      if (state_ == kEntering && p.Require(roomwire::enter::kSize, "19/1")) OnEnterReply(p);
      break;
    case roomwire::kSitReply:
      if (p.Require(roomwire::sit::kSize, "19/5")) OnSitReply(p);
      break;
    case roomwire::kTableState: {
      // Byte 3 is the table and byte 4 its state. A table of kAny sets every desk.
      if (!p.Has(3, 2)) return;
      SetDeskState(p.Bytes()[3], p.Bytes()[4]);
      break;
    }
    case roomwire::kTableLock: {
      if (!p.Has(3, 2)) return;
      // Read from an unsigned byte, so only the upper end needs a check.
      const int table = p.Bytes()[3];
      if (table < static_cast<int>(desks_.GetCount())) {
        desks_.GetAt(static_cast<unsigned>(table))->SetLocked(p.Bytes()[4]);
        RefreshDesk(table);
      }
      break;
    }
    case roomwire::kTableList: {
      if (!p.Has(4, 1)) return;
      // The count is in byte 4 and entries of three bytes follow from byte 5: table, lock, state.
      // A count of 10 in a message of 17 bytes is cut to (17 - 5) / 3 = 4.
      const int n = p.Clamp(p.Bytes()[4], 3, 5);
      // One redraw of the page for the whole list, not one region per table.
      for (int i = 0; i < n; ++i) {
        const std::uint8_t* e = p.Bytes() + 5 + 3 * i;
        ApplyDeskEntry(e[0], e[1], e[2], false);
      }
      if (n > 0) RefreshDesk(-1);
      break;
    }
    case roomwire::kRemoved: {
      std::uint8_t reason = 0;
      if (!p.Read(14, reason)) return;
      cliManager_->LogPrintf("玩家被踢出服务器, 原因：%d", reason);
      // The reason is shown only when no game is running; the room is left either way.
      if (!IsGameRunning()) ShowBox(reason == 6 ? 156 : reason == 8 ? 196 : 195);
      ExitRoom();
      break;
    }
    case roomwire::kLeaveReply:
      // Only a leave this room asked for.
      if (state_ != kLeaving) return;
      cliManager_->LogPrintf("玩家主动离开房间返回, 离开理由：%d", pendingAction_);
      OnLeftRoom();
      break;
    case roomwire::kTablePasswordReply: {
      if (!p.Has(14, 2)) return;
      // Byte 15 holds the result, and byte 14 chooses between the two refusal texts.
      if (p.Bytes()[15] != roomwire::kPasswordOk) ShowBox(p.Bytes()[14] == 0 ? 198 : 199);
      break;
    }
    default: break;
  }
}

// OnRoomMsg has checked the state and the size. On success this stores what StartGame will need,
// enters the user's own player and moves to kInRoom. On refusal it goes back to kIdle, tells the
// user and leaves the room.
void CUIRoom::OnEnterReply(const VFPayload& p) {
  namespace e = roomwire::enter;
  const int result = p.Bytes()[e::kResult];
  if (result == roomwire::kEnterOk) {
    // Kept for later: StartGame puts both into the game's command line after a seat has been
    // granted.
    p.Read(e::kGameAddress, gameAddress_);
    p.Read(e::kGamePort, gamePort_);
    roomType_ = p.Bytes()[e::kRoomType];
    cliManager_->LogPrintf("进入游戏服务器成功. 当前房间类型：%d, 桌号：%d, 座位号：%d", roomType_, p.Bytes()[e::kTable],
                           p.Bytes()[e::kSeat]);
    const VField::GSGlobalID key = KeyAt(p, e::kKey);
    bool created = false;
    VFRoomPlayer* self = FindOrMakePlayer(key, &created);
    if (!self) return;
    // The reply carries the user's whole record, whereas the messages about others entering carry
    // only its first bytes.
    p.Read(e::kInfo, self->player->Info());
    p.Read(e::kBlock, self->block);
    self->state = p.Bytes()[e::kState];
    self->offline = p.Bytes()[e::kState + 1];
    self->offlineReason = p.Bytes()[e::kState + 2];
    // Must come before AddPlayer, which compares with ownPlace_ to mark the user's own row in the
    // list.
    ownPlace_ = self;
    AddPlayer(self);
    if (connector_) cliManager_->AddConnector(connector_.get());
    SetState(kInRoom);
    if (roomType_ == 0) {
      HideWait();
      Show();
    } else {
      // Type 1 asks for table 0, seat 0; the other types here pass kAny for both. The wait box
      // stays up until OnSitReply hides it.
      ShowWait(CWaitDlg::kStartingGame);
      SitDown(roomType_ == 1 ? 0 : kAny, roomType_ == 1 ? 0 : kAny, false);
    }
    if (roomHost_ && server_) {
      roomHost_->AddRecentGame(server_);
      server_->SetOnlineCount(server_->GetOnlineCount() + 1);
      roomHost_->UpdateServerCell(server_);
    }
    UpdateUserPanel();
    return;
  }
  // Set before any box opens: a repeated enter reply that arrives meanwhile no longer finds
  // kEntering and is dropped.
  SetState(kIdle);
  HideWait();
  if (result == roomwire::kEnterStillElsewhere) {
    GSServerID elsewhere;
    p.Read(e::kStillIn, elsewhere);
    cliManager_->LogPrintf("进入游戏服务器失败. 玩家还在服务器[MemID:%d]中", elsewhere.number);
    ExitRoom();
    // Assigned after ExitRoom, so the server that still holds the player is the value left
    // standing.
    gameManager_->currentServer = elsewhere;
    OfferReturnToServer(elsewhere);
    return;
  }
  cliManager_->LogPrintf("进入游戏服务器失败. 错误码：%d", result);
  const UINT text = EnterRefusal(result);
  // This text states the least gold needed, so the number is read from the reply and formatted
  // into it.
  if (text == 137) {
    std::int32_t least = 0;
    p.Read(e::kMinGold, least);
    ShowBoxText(MTS::_String::Format(static_cast<const char*>(LoadResString(137)), least), 0, 0, 120);
  } else {
    ShowBox(text, 0, 0, 120);
  }
  ExitRoom();
}

void CUIRoom::OnSitReply(const VFPayload& p) {
  namespace s = roomwire::sit;
  // The wait for a seat is over whatever the result, so the state and the wait box are settled
  // before the cases are told apart.
  SetState(kInRoom);
  HideWait();
  const int table = p.Bytes()[s::kTable], seat = p.Bytes()[s::kSeat], result = p.Bytes()[s::kResult];
  std::uint8_t block[16];
  // A copy of its own, so the start of the game does not depend on the message's bytes.
  std::memcpy(block, p.Bytes() + s::kBlock, sizeof block);
  if (result == roomwire::kSeatedOk) {
    cliManager_->LogPrintf("进入游戏服务器玩家找座坐下成功. 当前桌号：%d, 座位：%d", table, seat);
    // Turns to the page of the user's table: table 30 at 12 to a page is on page 2. Only room type
    // 0 shows its desks; the test for more than zero guards the division.
    if (roomType_ == 0 && desksPerPage_ > 0 && table / desksPerPage_ != currentPage_ && pageStrip_) {
      pageStrip_->SetCurPage(table / desksPerPage_);
      ShowPage(table / desksPerPage_);
    }
    // The server has granted the seat already, so the game starts even if the place cannot be
    // shown on a desk here.
    if (ownPlace_) SeatPlayer(ownPlace_, table, seat, true);
    StartGame(block);
    return;
  }
  if (result == roomwire::kStillAtTable) {
    cliManager_->LogPrintf("进入游戏服务器玩家找座失败. 玩家仍在第%d桌%d座位游戏中", table + 1, seat + 1);
    AskRejoinDesk(block, table, seat);
    return;
  }
  cliManager_->LogPrintf("进入游戏服务器玩家找座失败. 错误码：%d", result);
  // Remembered because the room may be left or changed while the box is open; ExitRoom must then
  // not close a different visit. Types 1 and 2 ask for a seat on entry, so a refusal ends the
  // visit.
  VFServer* server = server_;
  ShowBox(SitRefusal(result), 0, 0, 120);
  if ((roomType_ == 1 || roomType_ == 2) && server_ == server && server_) ExitRoom();
}

void CUIRoom::AskRejoinDesk(const std::uint8_t block[16], int table, int seat) {
  if (table == kAny) return;
  VFServer* server = server_;
  const MTS::_String text = MTS::_String::Format(static_cast<const char*>(LoadResString(179)), table + 1);
  // Only the answer 0 goes on. The table number in the question counts from 1.
  if (ShowBoxText(text, 1, 10) != 0) return;
  // The room may have been left while the box was open.
  if (server_ != server || !server_ || !ownPlace_) return;
  // The seat comes first, and the game starts only when that place exists in this room.
  if (SeatPlayer(ownPlace_, table, seat, true))
    StartGame(block);
  else
    cliManager_->LogPrintf("玩家重回游戏桌[%s, %d, %d]失败", server_->GetServerName().GetString(), table + 1, seat + 1);
}

// ---- code 18 ----

VFRoomPlayer* CUIRoom::FindOrMakePlayer(const VField::GSGlobalID& key, bool* created) {
  *created = false;
  // A player found here belongs to the table of players. A new one belongs to the caller until
  // AddPlayer takes it, and created tells the two apart. Null means that binding failed, and the
  // half-made player is already freed.
  VFRoomPlayer* found = nullptr;
  if (FindRoomPlayer(key, &found)) return found;
  auto made = std::make_unique<VFRoomPlayer>();
  if (!made->BindPlayer(key)) {
    MessageBoxA(nullptr, "创建房间角色失败.", "错误", MB_OK);
    return nullptr;
  }
  *created = true;
  return made.release();
}

void CUIRoom::OnPlayerMsg(const VFPayload& p) {
  namespace pl = roomwire::player;
  // Handled first because a list has no single key at kKey, which the check below demands of the
  // other messages.
  if (p.Sub() == roomwire::kPlayerList) {
    OnPlayerList(p);
    return;
  }
  if (!p.Has(pl::kKey, sizeof(VField::GSGlobalID))) return;
  const VField::GSGlobalID key = KeyAt(p, pl::kKey);
  const bool own = key == gameManager_->userKey;
  switch (p.Sub()) {
    case roomwire::kEntered: {
      // The user's own entry is handled by OnEnterReply, with the full record.
      if (own || !p.Require(pl::kEnteredSize, "18/0")) return;
      char nick[VFUserInfo::kNickWidth + 1] = {};
      p.CopyText(nick, sizeof nick, pl::kEnteredInfo + 11, VFUserInfo::kNickWidth);
      cliManager_->LogPrintf("玩家[%s]进入房间", nick);
      bool created = false;
      VFRoomPlayer* player = FindOrMakePlayer(key, &created);
      if (!player) return;
      CopyRoomListInfo(player->player->Info(), p.Bytes() + pl::kEnteredInfo);
      std::memcpy(&player->block, p.Bytes() + pl::kEnteredBlock, sizeof player->block);
      player->state = p.Bytes()[pl::kEnteredState];
      player->offline = p.Bytes()[pl::kEnteredState + 1];
      player->offlineReason = p.Bytes()[pl::kEnteredState + 2];
      // A known player has just had its data refreshed and keeps its row. A new one is added after
      // its fields are filled, so the row starts from complete data.
      if (created) AddPlayer(player);
      break;
    }
    case roomwire::kLeft: {
      if (!server_) cliManager_->LogPrintf("玩家[%lld]退出房间时指针为空", static_cast<long long>(key.id));
      // For the user's own key the whole room closes; for another's only that player goes.
      if (own) {
        if (server_)
          cliManager_->LogPrintf("玩家自己退出房间[Name:%s, IP:%s, Port:%d]", server_->GetServerName().GetString(),
                                 server_->GetAddress().GetString(), server_->GetPort());
        ExitRoom();
      } else {
        if (server_)
          cliManager_->LogPrintf("玩家[%lld]退出房间[Name:%s, IP:%s, Port:%d]", static_cast<long long>(key.id),
                                 server_->GetServerName().GetString(), server_->GetAddress().GetString(), server_->GetPort());
        RemovePlayerByKey(key);
      }
      break;
    }
    case roomwire::kSeated: {
      if (!p.Require(pl::kSeatedSize, "18/2")) return;
      cliManager_->LogPrintfObj(key, "玩家[%lld]进入桌子", static_cast<long long>(key.id));
      bool created = false;
      // A player not met before is created from the key alone, so a seat message need not follow
      // an entry message.
      VFRoomPlayer* player = FindOrMakePlayer(key, &created);
      if (!player) return;
      if (created) AddPlayer(player);
      // Written before SeatPlayer, which decides by the state whether a taken seat matters.
      player->state = p.Bytes()[pl::kSeatedState];
      player->offline = p.Bytes()[pl::kSeatedState + 1];
      player->offlineReason = p.Bytes()[pl::kSeatedState + 2];
      // The user's own seat is set by OnSitReply, together with the start of the game.
      if (player != ownPlace_) SeatPlayer(player, p.Bytes()[pl::kSeatedTable], p.Bytes()[pl::kSeatedSeat], true);
      break;
    }
    case roomwire::kStood: {
      if (!p.Require(pl::kStoodSize, "18/3")) return;
      VFRoomPlayer* player = nullptr;
      if (!FindRoomPlayer(key, &player)) return;
      // StandPlayer looks at the state, so the new one has to be in place before that call.
      player->state = p.Bytes()[pl::kStoodState];
      player->offline = p.Bytes()[pl::kStoodState + 1];
      player->offlineReason = p.Bytes()[pl::kStoodState + 2];
      // The user's own record arrives whole; of another player only the gold is taken.
      if (player == ownPlace_)
        p.Read(pl::kStoodInfo, player->player->Info());
      else
        p.Read(pl::kStoodGold, player->player->Info().gold);
      StandPlayer(player);
      if (!own) {
        cliManager_->LogPrintf("玩家[%lld]离开桌子", static_cast<long long>(key.id));
        break;
      }
      cliManager_->LogPrintf("玩家自己离开桌子");
      if (roomHost_) roomHost_->RefreshUserInfo();
      UpdateUserPanel();
      if (roomType_ != 1 && roomType_ != 2) {
        // The order matters: CloseGameHandle clears the thread id that PostGameEnd posts to.
        // Closing the handle does not end the game, and the watcher waits on a handle of its own.
        if (IsGameRunning()) PostGameEnd();
        CloseGameHandle();
      } else if (KillGame()) {
        ExitRoom();
      } else {
        MessageBoxA(nullptr, "游戏无法关闭!请联系客服", "严重错误", MB_OK);
      }
      break;
    }
    case roomwire::kStateChanged: {
      if (!p.Has(pl::kNewState, 1)) return;
      VFRoomPlayer* player = nullptr;
      if (!FindRoomPlayer(key, &player)) return;
      const int next = p.Bytes()[pl::kNewState];
      cliManager_->LogPrintf("玩家[%lld]状态发生改变, 原状态值：%d, 当前状态值：%d", static_cast<long long>(key.id),
                             player->state, next);
      if (next == player->state) return;
      // In state 7 the player may be recorded at a taken seat without being listed there. The new
      // state is written first, so SeatPlayer now puts the player on the desk's list.
      if (player->state == 7 && next == 4) {
        player->state = 4;
        SeatPlayer(player, player->desk, player->seat, true);
      } else {
        player->state = static_cast<std::uint8_t>(next);
        // The place stays the same, so drawing the table again is enough.
        if (player->desk != kAny) RefreshDesk(player->desk);
      }
      break;
    }
    case roomwire::kOfflineChanged: {
      if (!p.Require(pl::kOfflineSize, "18/7")) return;
      const int flag = p.Bytes()[pl::kOffline], reason = p.Bytes()[pl::kOffline + 1];
      VFRoomPlayer* player = nullptr;
      if (!FindRoomPlayer(key, &player)) {
        cliManager_->LogPrintf("玩家[%lld]离线状态发生变化时, 房间内无此玩家, 当前离线标志：%d, 离线原因：%d",
                               static_cast<long long>(key.id), flag, reason);
        return;
      }
      cliManager_->LogPrintf("玩家[%lld]离线状态发生变化, 当前离线标志：%d, 离线原因：%d", static_cast<long long>(key.id),
                             flag, reason);
      player->offline = static_cast<std::uint8_t>(flag);
      player->offlineReason = static_cast<std::uint8_t>(reason);
      if (player->desk != kAny) RefreshDesk(player->desk);
      break;
    }
    default: break;
  }
}

void CUIRoom::OnPlayerList(const VFPayload& p) {
  namespace pl = roomwire::player;
  std::uint16_t count = 0;
  if (!p.Read(pl::kListCount, count)) return;
  // Only entries that fit completely are read, whatever count the message states.
  const int n = p.Clamp(count, pl::kEntrySize, pl::kListFirst);
  cliManager_->LogPrintf("获得房间内玩家数据, 共%d个玩家", n);
  // The list draws once after the batch, not its scroll bars after every row.
  const bool listShown = userList_.GetSafeHwnd() && userList_.IsWindowVisible();
  if (listShown) userList_.ShowWindow(SW_HIDE);
  for (int i = 0; i < n; ++i) {
    const int at = pl::kListFirst + i * pl::kEntrySize;
    const VField::GSGlobalID key = KeyAt(p, at);
    // The user is in the table already through OnEnterReply, with a fuller record than the list
    // carries.
    if (key == gameManager_->userKey) continue;
    bool created = false;
    VFRoomPlayer* player = FindOrMakePlayer(key, &created);
    // FindOrMakePlayer has shown an error box; stopping avoids one for each further entry. The
    // code after the loop still brings the list back.
    if (!player) break;
    CopyRoomListInfo(player->player->Info(), p.Bytes() + at + pl::kEntryInfo);
    std::memcpy(&player->block, p.Bytes() + at + pl::kEntryBlock, sizeof player->block);
    player->state = p.Bytes()[at + pl::kEntryState];
    player->offline = p.Bytes()[at + pl::kEntryState + 1];
    player->offlineReason = p.Bytes()[at + pl::kEntryState + 2];
    if (created) AddPlayer(player);
    // False is no error here: a player without a valid table simply stays unseated. The redraw is
    // left to the Invalidate after the loop.
    SeatPlayer(player, p.Bytes()[at + pl::kEntryTable], p.Bytes()[at + pl::kEntrySeat], false);
  }
  if (listShown) userList_.ShowWindow(SW_SHOW);
  Invalidate();
}

// ---- code 15 and 23 ----

void CUIRoom::OnUserInfoMsg(const VFPayload& p) {
  // The two messages order their parts differently: in the first the result stands before the key,
  // in the second after it.
  int keyAt = 0, resultAt = 0, infoAt = 0;
  if (p.Sub() == roomwire::kUserInfo) {
    cliManager_->LogPrintf("房间收到更新用户信息.");
    keyAt = 4, resultAt = 3, infoAt = 15;
  } else if (p.Sub() == roomwire::kGameInfo) {
    cliManager_->LogPrintf("房间收到更新用户游戏信息.");
    keyAt = 3, resultAt = 14, infoAt = 16;
  } else {
    return;
  }
  // The record lies behind both the key and the result, so this one length check covers all three.
  if (!p.Has(infoAt, sizeof(VFUserInfo)) || p.Bytes()[resultAt] != 0) return;
  const VField::GSGlobalID key = KeyAt(p, keyAt);
  VFPlayerObject* object = VFPlayerObject::GetByIndex(key.index);
  // The whole key must match: a slot reused by another player is not this one.
  if (!object || object->Key() != key) return;
  p.Read(infoAt, object->Info());
  if (key == gameManager_->userKey) {
    if (roomHost_) roomHost_->RefreshUserInfo();
    UpdateUserPanel();
  }
}

void CUIRoom::OnChatMsg(const VFPayload& p) {
  namespace c = roomwire::chat;
  if (!chatDisplay_.GetSafeHwnd()) return;
  if (p.Sub() == roomwire::kChatLine) {
    // Zero bytes of text are allowed; the check is that the fixed part before the text is present.
    if (!p.Has(c::kText, 0)) return;
    char nick[c::kNickWidth + 1] = {};
    p.CopyText(nick, sizeof nick, c::kNick, c::kNickWidth);
    chatDisplay_.AppendText(MTS::_String::Format("%s:  ", nick).GetString(), kNickColor, true, true);
    // The limit is 4094 characters, so with the newline and the terminator a line is at most 4096
    // bytes.
    const MTS::_String text = ClampedText(p, c::kLength, c::kText, kChatBuffer - 2) + "\n";
    chatDisplay_.AppendMessage(text.GetString(), kChatColor, true, true);
  } else if (p.Sub() == roomwire::kSystemLine) {
    if (!p.Has(c::kSystemText, 0)) return;
    const MTS::_String text = ClampedText(p, c::kSystemLength, c::kSystemText, kChatBuffer - 2) + "\n";
    chatDisplay_.AppendMessage(text.GetString(), kSystemColor, true, true);
    if (roomHost_) roomHost_->SetScrollText(text);
  }
}

// ---- the player table ----

bool CUIRoom::AddRoomPlayer(VFRoomPlayer* player) {
  // On true the table owns the player. On false it stays with the caller, who must delete it if
  // nobody else holds it.
  if (!player || !player->player) return false;
  const PlayerKey key = KeyOf(player->player->Key());
  if (players_.count(key)) return false;
  players_.emplace(key, std::unique_ptr<VFRoomPlayer>(player));
  return true;
}

bool CUIRoom::RemoveRoomPlayer(const VField::GSGlobalID& key) {
  auto found = players_.find(KeyOf(key));
  if (found == players_.end()) return false;
  // Given up, not deleted: RemovePlayer deletes the player afterwards, and erasing without this
  // would free it twice.
  found->second.release();
  players_.erase(found);
  return true;
}

bool CUIRoom::FindRoomPlayer(const VField::GSGlobalID& key, VFRoomPlayer** out) const {
  // The pointer handed out still belongs to the table and is good until the player is removed.
  // When the key is unknown, out is left untouched.
  auto found = players_.find(KeyOf(key));
  if (found == players_.end()) return false;
  if (out) *out = found->second.get();
  return true;
}

void CUIRoom::AddPlayer(VFRoomPlayer* player) {
  if (!AddRoomPlayer(player)) {
    // Not taken (the key is known already): the place made for it goes.
    VFRoomPlayer* known = nullptr;
    if (player && player->player && FindRoomPlayer(player->player->Key(), &known) && known != player) DeletePlayer(player);
    return;
  }
  // The second argument marks the user's own row.
  if (userList_.GetSafeHwnd()) userList_.AddPlayer(player, player == ownPlace_);
}

void CUIRoom::RemovePlayer(VFRoomPlayer* player) {
  // The user's own player is refused: the rest of the room still points to it through ownPlace_.
  if (!player || player == ownPlace_ || (player->player && player->player == gameManager_->ownPlayer)) return;
  // The desks, the list and the table let go in turn, and the deletion comes last because these
  // steps still read the player. The pointer is dead once this returns.
  if (player->desk != kAny) StandPlayer(player);
  // A player that failed to stand still may sit in a desk's list: nothing keeps it there.
  for (unsigned i = 0; i < desks_.GetCount(); ++i) desks_.GetAt(i)->RemovePlayer(player);
  if (userList_.GetSafeHwnd()) userList_.RemovePlayer(player);
  if (player->player) RemoveRoomPlayer(player->player->Key());
  DeletePlayer(player);
}

void CUIRoom::RemovePlayerByKey(const VField::GSGlobalID& key) {
  VFRoomPlayer* player = nullptr;
  // An unknown key does nothing, so a repeated leave message is harmless.
  if (FindRoomPlayer(key, &player)) RemovePlayer(player);
}

void CUIRoom::DeletePlayer(VFRoomPlayer* player) {
  if (!player) return;
  // AddPlayer calls this directly, without the sweep in RemovePlayer. A desk must not keep the
  // pointer, since Draw and IsSeatFree read through it.
  for (unsigned i = 0; i < desks_.GetCount(); ++i) desks_.GetAt(i)->RemovePlayer(player);
  delete player;
}
