#pragma once
// CGameManager: the process-wide log-in state: the user key every request carries, the
// log-in block, the account record, the user's own player object and the figures the
// log-in and hall replies set. Nothing logs out: going back to the log-in dialog leaves
// every member as it is, and the next log-in overwrites them.
//
// Threads: the UI thread only (replies reach it through WM_NETEVENT, requests are built
// there); no lock.

#include <cstdint>

#include "base/MD5.h"
#include "base/String.h"
#include "framework/GSGlobalID.h"
#include "lobby/core/LobbyWire.h"

class VFPayload;
class VFPlayerObject;

class CGameManager {
 public:
  static constexpr int kLoginReplySize = 345;
  static constexpr int kEnterHallReplySize = 15;

  static CGameManager& GetInstance();

  CGameManager(const CGameManager&) = delete;
  CGameManager& operator=(const CGameManager&) = delete;
  // Deletes every live player object (process exit).
  virtual ~CGameManager();
  // Back to the state before any log-in, every player object deleted: the end of a program
  // run, after the connection manager has gone.
  void Reset();

  // Stores the user's own record (when there is an own player): byte 43, the nickname's
  // last, is cleared, the pack text is parsed and a level of 0 reads 1.
  void SetSelfInfo(const VFUserInfo& info);
  // The own record's online time as days and hours, or hours and minutes ("1天1小时",
  // "1小时1分钟", "60分钟"); empty when not logged in or for a minute or less.
  MTS::_String GetTimeLeftText() const;

  // The log-in reply 4/2 with result 7: hall address and port, stage 1, log-in block,
  // user key, account record, lock state and a new own player at the key's index. False
  // when the reply is too short for its record or its key names no pool place (nothing
  // is changed then).
  bool OnLoginReply(const VFPayload& reply);
  // The enter-hall reply 5/1 with result 24: the user key, the own player found again by
  // it, its nickname "玩家昵称". False when the reply is short or no player object has the
  // key: the caller ends the program (exit code -1).
  bool OnEnterHallReply(const VFPayload& reply);

  // A request head with the code, the sub-command and the current user key.
  LobbyRequestHead MakeRequestHead(std::uint16_t code, std::uint8_t sub) const;

  VFLoginInfo loginInfo;
  VFPlayerObject* ownPlayer = nullptr;
  std::uint8_t loginBlock[16] = {};
  VField::GSGlobalID userKey;
  std::uint8_t loggedIn = 0;
  std::uint32_t loginTime = 0;      // tick count of the last log-in or hall entry
  std::uint32_t gameStartTime = 0;  // tick count when a game program started; 0: none runs
  std::int32_t connectionStage = 0;  // 0 log-in server, 1 hall
  GSServerID currentServer;
  std::int32_t lotteryDrawsLeft = 0;
  std::uint8_t accountLocked = 0;
  std::uint32_t hallAddress = 0;  // IPv4, as the reply's bytes 64-67
  std::uint16_t hallPort = 0;
  MTS::_String account;
  MTS::_MD5 digest;

 private:
  CGameManager();
};
