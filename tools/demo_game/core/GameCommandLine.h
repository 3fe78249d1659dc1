#pragma once
// The command line the lobby starts a game program with: "%ld;%d;%d;%ld;%lld;" (the game
// server's address as a signed 32-bit number of its bytes as received, its port, the user
// key's kind, index and id), then the 16 bytes of the sit-down reply, each as a decimal
// number followed by ";". A quoted program name in front is skipped.
//
// The demo hall puts into those 16 bytes: the table, the seat, the room type, the seats
// per table and the room's number (16 bits), then a ticket (bytes 8 to 15).
//
// Threads: any (values only).

#include <array>
#include <cstdint>
#include <string>

namespace demogame {

struct GameCommandLine {
  std::uint32_t address = 0;  // the bytes as received: 127.0.0.1 reads 0x0100007F
  std::uint16_t port = 0;
  std::uint8_t kind = 0;
  std::uint16_t index = 0;
  std::int64_t id = 0;
  std::array<std::uint8_t, 16> block{};

  int Table() const { return block[0]; }
  int Seat() const { return block[1]; }
  int RoomType() const { return block[2]; }
  int Seats() const { return block[3]; }
  // "a.b.c.d", the address bytes in the order they came.
  std::string AddressText() const;
};

// False (and *out untouched) when the text does not hold the five numbers and the 16 bytes,
// or a number lies outside its field.
bool ParseGameCommandLine(const std::string& text, GameCommandLine* out);
// The text the lobby makes from the record.
std::string MakeGameCommandLine(const GameCommandLine& line);

}  // namespace demogame
