/*
 * Holds the state of the current log-in and updates it from the hall's replies. OnLoginReply
 * creates the user's player object and stores the key; OnEnterHallReply later replaces the key and
 * looks the object up again by it. SetSelfInfo fills that object, and MakeRequestHead puts the
 * current key on outgoing requests. ownPlayer is a plain pointer to a pooled object, so it has to
 * be cleared whenever the pool is emptied.
 */
#include "lobby/core/CGameManager.h"

#include <cstring>

#include "lobby/core/GSNPCObject.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFPayload.h"
#include "platform/kernel/Time.h"

namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kMinute = 60;
// "玩家昵称" and its NUL fit the 29 bytes the hall's nickname may take here.
constexpr int kDefaultNickWidth = 29;

}  // namespace

CGameManager& CGameManager::GetInstance() {
  static CGameManager instance;
  return instance;
}

CGameManager::CGameManager() {
  VFPlayerObject::GetPool();  // the pool is there before anything that holds its objects
}

CGameManager::~CGameManager() {
  ownPlayer = nullptr;
  VFPlayerObject::ReleaseAll();
}

void CGameManager::Reset() {
  // Cleared before the objects are deleted, so the pointer never dangles.
  ownPlayer = nullptr;
  VFPlayerObject::ReleaseAll();
  loginInfo = VFLoginInfo{};
  std::memset(loginBlock, 0, sizeof loginBlock);
  userKey = VField::GSGlobalID{};
  loggedIn = 0;
  loginTime = 0;
  gameStartTime = 0;
  connectionStage = 0;
  currentServer = GSServerID{};
  lotteryDrawsLeft = 0;
  accountLocked = 0;
  hallAddress = 0;
  hallPort = 0;
  account = MTS::_String();
  digest = MTS::_MD5();
}

void CGameManager::SetSelfInfo(const VFUserInfo& info) {
  if (!ownPlayer) return;
  VFUserInfo& own = ownPlayer->Info();
  own = info;
  own.nickname[VFUserInfo::kNickWidth - 1] = '\0';
  // Parses the stored copy, with the field's width as the limit.
  ParsePackText(ownPlayer->Pack(), own.pack, VFUserInfo::kPackWidth);
  // Levels count from 1 in CExpTab, which has no grade for level 0.
  if (own.level == 0) own.level = 1;
}

MTS::_String CGameManager::GetTimeLeftText() const {
  if (!loggedIn || !ownPlayer) return MTS::_String();
  std::int64_t s = ownPlayer->Info().onlineSeconds;
  std::int64_t days = 0, hours = 0, minutes = 0;
  // The comparisons are strict, so an exact unit stays in the smaller one: 86400 seconds read
  // "24小时" and 3600 read "60分钟".
  if (s > kDay) {
    days = s / kDay;
    s %= kDay;
  }
  if (s > kHour) {
    hours = s / kHour;
    s %= kHour;
  }
  if (s > kMinute) minutes = s / kMinute;
  MTS::_String text;
  if (days > 0) text += MTS::_String(static_cast<long long>(days)) + "天";
  if (hours > 0) text += MTS::_String(static_cast<long long>(hours)) + "小时";
  // Minutes are left out once there are days: 90061 seconds split into 1 day, 1 hour and 1 minute
  // but read "1天1小时".
  if (days == 0 && minutes > 0) text += MTS::_String(static_cast<long long>(minutes)) + "分钟";
  return text;
}

bool CGameManager::OnLoginReply(const VFPayload& reply) {
  // Ties the struct to the length checked below, so a change of its size fails to build instead of
  // misreading the reply.
  static_assert(sizeof(VFLoginReply) == kLoginReplySize);
  if (!reply.Require(kLoginReplySize, "登录返回")) return false;
  const VFLoginReply& record = *reply.Record<VFLoginReply>();
  const VField::GSGlobalID key = record.key;
  // Index 0xFFFF names no place: the hall could never find the player again by it.
  if (key.index == ObjectKind::kNoIndex) return false;
  // Done before the first member is written, so a failure here leaves the earlier log-in state as
  // it was.
  VFPlayerObject* own = VFPlayerObject::Create(key.index);
  if (!own) return false;
  hallAddress = record.hallAddress;
  hallPort = record.hallPort;
  connectionStage = 1;
  static_assert(sizeof loginBlock == sizeof record.block);
  std::memcpy(loginBlock, record.block, sizeof loginBlock);
  userKey = key;
  loginInfo = record.account;
  // The account record's texts are kept terminated inside their fields, whatever came.
  loginInfo.email[sizeof loginInfo.email - 1] = '\0';
  loginInfo.phone[sizeof loginInfo.phone - 1] = '\0';
  accountLocked = record.accountLocked;
  // A log-in under another account after going back to the log-in dialog: the old
  // account's object has nobody left who needs it.
  if (ownPlayer && ownPlayer != own) ownPlayer->Release();
  // The test above keeps the object from being released if Create returned the one already in use.
  ownPlayer = own;
  // Create was given only the index; the rest of the key comes from the reply.
  own->Key().kind = key.kind;
  own->Key().id = key.id;
  loggedIn = 1;
  loginTime = GetTickCount();
  return true;
}

bool CGameManager::OnEnterHallReply(const VFPayload& reply) {
  static_assert(sizeof(VFEnterHallReply) == kEnterHallReplySize);
  if (!reply.Require(kEnterHallReplySize, "进入大厅返回")) return false;
  userKey = reply.Record<VFEnterHallReply>()->key;
  // The cast gives null both when nothing is found and when the object is not a player. By then
  // userKey already holds the new key, so a failure does not leave the former state behind.
  ownPlayer = dynamic_cast<VFPlayerObject*>(VFCliManager::GetInstance()->FindObject(userKey));
  if (!ownPlayer) return false;
  char* nick = ownPlayer->Info().nickname;
  static const char kDefaultNick[] = "玩家昵称";
  static_assert(sizeof kDefaultNick <= kDefaultNickWidth, "the default nickname fits");
  // Clears the whole field first, so nothing of a longer earlier name remains after the NUL.
  std::memset(nick, 0, VFUserInfo::kNickWidth);
  std::memcpy(nick, kDefaultNick, sizeof kDefaultNick);
  loggedIn = 1;
  loginTime = GetTickCount();
  return true;
}

LobbyRequestHead CGameManager::MakeRequestHead(std::uint16_t code, std::uint8_t sub) const {
  LobbyRequestHead head;
  head.code = code;
  head.sub = sub;
  // Takes the key as it stands now, so a head should be built when it is sent, not kept across a
  // reply that changes the key.
  head.key = userKey;
  return head;
}
