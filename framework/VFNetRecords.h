#pragma once
// Wire records of the framework's own messages (little-endian, packed): time
// synchronisation (command code 1), remote administration requests and replies (code 3)
// with the say message (code 23/7), and the stage scheduler's messages (code 10).
// Variable-length texts follow the fixed parts named here.

#include <cstdint>
#include <cstring>

#include "base/String.h"
#include "framework/GSGlobalID.h"

namespace VField {

#pragma pack(push, 1)

// Code 1: the clock exchange. state 0 asks, 1 answers.
struct VFSynTimePacket {
  std::uint16_t code;  // 1
  std::uint8_t state;
  std::uint8_t reserved[6];  // zero in requests, returned unchanged
  double t1;  // the requester's raw clock seconds when it asked
  double t2;  // the answerer's synchronised seconds when it answered
};
static_assert(sizeof(VFSynTimePacket) == 25, "time-synchronisation packet");

// Code 3 requests: watch and variables texts start at offset 7, the say text at 14.
struct VFAdminRequest {
  std::uint16_t code;  // 3
  std::uint8_t subType;  // 3 say, 11 watch, 12 forward, 13 variables
  std::uint8_t operation;
  std::uint8_t replySubType;  // sub-type of the watch lines sent back
  std::uint16_t number;       // chosen by the operator's tool
};
static_assert(sizeof(VFAdminRequest) == 7, "administration request head");
inline constexpr int kAdminTextOffset = 7;
inline constexpr int kSayTextOffset = 14;
inline constexpr int kSayTextEnd = 813;  // the say text ends here at the latest

// A log line for a watcher: the text (at most 799 characters) and its NUL follow, then one
// zero byte; length = text length + 1 + 6.
struct VFWatchLineHead {
  std::uint16_t replyCode;
  std::uint8_t replySubType;
  std::uint16_t watcherNumber;
};
static_assert(sizeof(VFWatchLineHead) == 5, "watch line head");
inline constexpr int kWatchTextMax = 799;

// The chat message of code 23/7 sent by the say command; the message, its NUL and one
// zero byte follow; length = message length + 38.
struct VFSayMessageHead {
  std::uint16_t code;  // 23
  std::uint8_t sub;    // 7
  std::uint8_t zero1[2];
  std::uint8_t sender[3];  // 0xFF: no sender server
  std::uint8_t senderKind;  // 0xFF
  GSGlobalID target;
  std::uint32_t zero2;
  std::uint32_t number;  // the "-t:" number
  std::uint32_t zero3;
  std::uint32_t length;  // message length
};
static_assert(sizeof(VFSayMessageHead) == 36, "say message head");

// The error reply: the text "错误的服务器ID!", its NUL and one zero byte follow.
struct VFAdminErrorHead {
  std::uint16_t code;  // 3
  std::uint8_t sub;    // 12
  std::uint8_t zero[2];
};
static_assert(sizeof(VFAdminErrorHead) == 5, "administration error reply head");

// The variable reply: a status byte (length 7), or the value text (at most 899
// characters), its NUL and two zero bytes (length text + 9).
struct VFVariableReplyHead {
  std::uint16_t code;  // 3
  std::uint8_t sub;    // 14
  std::uint16_t number;
  std::uint8_t operation;
};
static_assert(sizeof(VFVariableReplyHead) == 6, "variable reply head");
inline constexpr int kVariableTextMax = 899;

// Code 10, sub-command 5: a stage's restart settings and its participants (count 11-byte
// keys follow).
struct VFStageInfoHead {
  std::uint16_t code;  // 10
  std::uint8_t sub;    // 5
  std::uint8_t kind;   // 14
  std::uint16_t stageId;
  float restartDelay;
  std::uint16_t restartFlag;
  std::uint16_t count;
};
static_assert(sizeof(VFStageInfoHead) == 14, "stage information head");
inline constexpr int kStageTextOffset = 6;  // code 10, sub-command 3: the stage text

#pragma pack(pop)

// The text of a received payload from offset up to its first NUL, read no further than
// end (the received length): a text without its terminator is never read past the bytes
// that came.
inline MTS::_String BoundedText(const std::uint8_t* payload, int end, int offset) {
  if (!payload || offset < 0 || end <= offset) return MTS::_String();
  const auto* begin = reinterpret_cast<const char*>(payload + offset);
  const void* nul = std::memchr(begin, 0, static_cast<std::size_t>(end - offset));
  const int n = nul ? static_cast<int>(static_cast<const char*>(nul) - begin) : end - offset;
  return MTS::_String(begin, n);
}

}  // namespace VField
