#pragma once
// The game program's command line: where the game server is, who the user is and the
// 16-byte block the server handed out with the seat, as
//   address;port;kind;index;id;b0;b1;...;b15;
// in decimal, no blanks, no program name. The address is the four bytes as received read
// as one little-endian 32-bit number and printed signed; the id is signed 64-bit.
//
// Threads: any (plain functions).

#include <cstdint>

#include "base/String.h"
#include "framework/GSGlobalID.h"

#pragma pack(push, 1)
struct VFGameCmdLine {
  std::uint32_t address = 0;
  std::uint16_t port = 0;
  VField::GSGlobalID key{0, 0, 0};
  std::uint8_t block[16] = {};
};
#pragma pack(pop)
static_assert(sizeof(VFGameCmdLine) == 33, "VFGameCmdLine is packed");

MTS::_String MakeGameCmdLine(const VFGameCmdLine& line);
// Reads such a text back (a quoted program name before it is skipped); missing pieces
// read as 0. Always true.
bool ParseGameCmdLine(const MTS::_String& text, VFGameCmdLine* line);
