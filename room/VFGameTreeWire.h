#pragma once
// room/: the game list and the rooms. Here: the game tree model that the hall sends
// (VFTreeNode, VFGame, VFServer, VFGameTree), the room properties of its servers
// (CPropertySet), the game grid page with its cells (CUIGameTree, CUIGameNode,
// CUIServerNode) and the game shortcut cell of the main window (CUIGameShortCut). The
// grid reaches the main window only through lobby/core/LobbyHooks.h.
//
// This header: the hall's messages of the game tree (little-endian, packed, sizes
// checked): 5/5 the tree text in chunks, 5/6 one server node's text in chunks, 5/3 online
// counts and states, and the request 5/7 that follows the last chunk of the tree.
// Threads: plain values.

#include <cstdint>

#include "framework/GSGlobalID.h"
#include "lobby/core/LobbyWire.h"

namespace TreeMsg {
inline constexpr std::uint8_t kServerState = 3;
inline constexpr std::uint8_t kTreeText = 5;
inline constexpr std::uint8_t kNodeText = 6;
inline constexpr std::uint8_t kTreeRead = 7;  // request: the whole tree has arrived

// Chunk flags of 5/5 and 5/6; 0 in 5/5: the hall has no game list for the user.
inline constexpr std::uint8_t kFirstChunk = 0x01;
inline constexpr std::uint8_t kLastChunk = 0x04;
}  // namespace TreeMsg

#pragma pack(push, 1)

// 5/5: one chunk of the tree text; the text follows (length bytes, or up to a NUL).
struct VFTreeTextMsg {
  std::uint16_t code;
  std::uint8_t sub;
  VField::GSGlobalID key;
  std::uint8_t flags;
  std::uint16_t length;
};
static_assert(sizeof(VFTreeTextMsg) == 17, "5/5 carries its text from offset 17");

// 5/6: one chunk of one server node's text; only kind 4 names a server node.
struct VFNodeTextMsg {
  std::uint16_t code;
  std::uint8_t sub;
  GSServerID server;
  std::uint8_t flags;
  std::uint16_t length;
};
static_assert(sizeof(VFNodeTextMsg) == 9, "5/6 carries its text from offset 9");

// 5/3: online counts and states, count entries from offset 6 (no user key).
struct VFServerStateMsg {
  std::uint16_t code;
  std::uint8_t sub;
  std::uint8_t unread3;
  std::uint16_t count;
};
static_assert(sizeof(VFServerStateMsg) == 6, "5/3 carries its entries from offset 6");

struct VFServerStateEntry {
  GSServerID server;
  std::uint8_t state;
  std::uint8_t unread4[4];
  std::int32_t online;
  std::uint8_t unread12[4];
};
static_assert(sizeof(VFServerStateEntry) == 16, "a 5/3 entry is 16 bytes");

#pragma pack(pop)
