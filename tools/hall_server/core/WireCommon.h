#pragma once
// The demo hall's wire records shared by its three kinds of server: the key that names a
// user, the id of a game server, the head of a request, the 632-byte user record and the
// messages every server speaks (time synchronisation, the user record, the system line,
// the text command). Records are packed and little-endian; text fields are GBK,
// zero-terminated inside their width, the rest of the field zero.
//
// These records are the hall's own, written from the message layouts; the client keeps its
// own records, so a layout mistake on either side shows up in the protocol tests.

#include <cstddef>
#include <cstdint>

namespace demohall::wire {

#pragma pack(push, 1)

// Names a user (kind 6), a server-side object (4) or an item (7); kind 255 is none.
struct UserKey {
  std::uint8_t kind = 255;
  std::uint16_t index = 0xFFFF;
  std::int64_t id = 0;
};
static_assert(sizeof(UserKey) == 11);

// The key's index as a value: a packed field may not be bound to a reference.
inline std::uint16_t Slot(const UserKey& key) { return key.index; }

// A game server: kind 4 and its number; kind 255 or number 0xFFFF is none.
struct ServerId {
  std::uint8_t kind = 255;
  std::uint16_t number = 0xFFFF;
};
static_assert(sizeof(ServerId) == 3);

// Requests to the log-in server carry the code and sub-command only.
struct BareHead {
  std::uint16_t code;
  std::uint8_t sub;
};
static_assert(sizeof(BareHead) == 3);

// Requests to the hall and game servers, and most of their replies (which echo the key).
struct Head {
  std::uint16_t code;
  std::uint8_t sub;
  UserKey key;
};
static_assert(sizeof(Head) == 14);

struct UserRecord {
  UserKey key;
  char nickname[33];
  std::int32_t sex;  // 0 male
  std::uint32_t experience;
  std::uint16_t vip;
  std::uint16_t level;
  std::int64_t gold;
  std::int64_t coins;  // platform coins in hundredths
  std::int32_t avatar;
  std::uint8_t unused76[4];
  std::int64_t onlineSeconds;
  std::int64_t bank;
  std::uint8_t unused96[16];
  std::int64_t ingots;
  char pack[512];  // "Pack{" id "," validity "," count ";" ... "}"
};
static_assert(sizeof(UserRecord) == 632);
static_assert(offsetof(UserRecord, nickname) == 11 && offsetof(UserRecord, sex) == 44);
static_assert(offsetof(UserRecord, vip) == 52 && offsetof(UserRecord, level) == 54);
static_assert(offsetof(UserRecord, gold) == 56 && offsetof(UserRecord, coins) == 64);
static_assert(offsetof(UserRecord, avatar) == 72 && offsetof(UserRecord, onlineSeconds) == 80);
static_assert(offsetof(UserRecord, bank) == 88 && offsetof(UserRecord, ingots) == 112);
static_assert(offsetof(UserRecord, pack) == 120);

// The part of the user record that the room lists carry.
inline constexpr std::size_t kRoomRecordBytes = 88;

// A player's block in the room messages; the client stores it without reading it.
struct RoomBlock {
  std::uint8_t bytes[41];
};
static_assert(sizeof(RoomBlock) == 41);

// 1/0 asks for the answerer's time, 1/1 answers (t1 echoed, t2 the answerer's seconds).
struct TimeSync {
  std::uint16_t code;
  std::uint8_t sub;
  std::uint8_t reserved[6];
  double t1;
  double t2;
};
static_assert(sizeof(TimeSync) == 25);

// 15/5 on the hall and on a game server: the user's own record.
struct UserInfoMsg {
  std::uint16_t code;
  std::uint8_t sub;
  std::uint8_t result;  // 0 success
  UserKey key;
  UserRecord record;
};
static_assert(sizeof(UserInfoMsg) == 647);
static_assert(offsetof(UserInfoMsg, key) == 4 && offsetof(UserInfoMsg, record) == 15);

// 23/7, a system line; the text follows the head.
struct SystemLineHead {
  Head head;
  std::uint8_t unused14[18];
  std::int32_t length;
};
static_assert(sizeof(SystemLineHead) == 36);

// 2/0, a script of text statements; the text follows the head, not terminated.
struct TextCommandHead {
  std::uint16_t code;
  std::uint8_t sub;
  std::uint8_t unused3[44];
  std::uint16_t length;
};
static_assert(sizeof(TextCommandHead) == 49);

#pragma pack(pop)

// Command codes.
inline constexpr std::uint16_t kTimeCode = 1;
inline constexpr std::uint16_t kTextCode = 2;
inline constexpr std::uint16_t kLoginCode = 4;
inline constexpr std::uint16_t kHallCode = 5;
inline constexpr std::uint16_t kUserCode = 15;
inline constexpr std::uint16_t kBankCode = 17;
inline constexpr std::uint16_t kPlayerCode = 18;
inline constexpr std::uint16_t kRoomCode = 19;
inline constexpr std::uint16_t kChatCode = 23;

inline constexpr std::uint8_t kUserKind = 6;
inline constexpr std::uint8_t kServerKind = 4;
inline constexpr std::uint8_t kItemKind = 7;

// The largest payload a frame of this server carries: the connecters' send limit, which
// leaves room for the time layer's header inside the 8187 bytes a client accepts.
inline constexpr std::size_t kMaxPayload = 7163;

}  // namespace demohall::wire
