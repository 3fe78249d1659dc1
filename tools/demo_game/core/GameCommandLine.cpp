/*
 * Turns the lobby's semicolon-separated text into a GameCommandLine and back. Parsing drops a
 * quoted part, cuts the rest at the semicolons and passes each piece through one range-checked
 * number reader, filling a local record that reaches the caller only once all pieces have passed.
 * Writing emits the same fields in the same order, so its text parses back to an equal record.
 */
#include "tools/demo_game/core/GameCommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace demogame {

namespace {

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A whole decimal (or, after "0x", hexadecimal) number within [low, high].
bool Number(const std::string& text, long long low, long long high, long long* out) {
  if (text.empty()) return false;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
  // Overflow shows in errno, trailing characters in *end ("12a" stops at the a), and a text
  // without digits in end not having moved.
  if (errno || !end || *end || end == text.c_str() + (hex ? 2 : 0) || value < low || value > high) return false;
  *out = value;
  return true;
}

}  // namespace

std::string GameCommandLine::AddressText() const {
  return std::to_string(address & 0xFF) + "." + std::to_string(address >> 8 & 0xFF) + "." +
         std::to_string(address >> 16 & 0xFF) + "." + std::to_string(address >> 24 & 0xFF);
}

bool ParseGameCommandLine(const std::string& text, GameCommandLine* out) {
  std::string rest = text;
  // The erased count includes both quotes. Without a closing quote everything from the opening one
  // on goes, and the piece count then fails.
  if (const std::size_t open = rest.find('"'); open != std::string::npos) {
    const std::size_t close = rest.find('"', open + 1);
    rest.erase(open, close == std::string::npos ? std::string::npos : close - open + 1);
  }
  rest = Trim(rest);
  std::vector<std::string> pieces;
  std::size_t at = 0;
  while (at < rest.size()) {
    const std::size_t semicolon = rest.find(';', at);
    pieces.push_back(Trim(rest.substr(at, semicolon == std::string::npos ? std::string::npos : semicolon - at)));
    // A final semicolon moves at to the end, so it adds no empty piece; an empty piece between two
    // semicolons is kept and Number refuses it.
    at = semicolon == std::string::npos ? rest.size() : semicolon + 1;
  }
  if (pieces.size() != 21) return false;
  GameCommandLine line;
  long long v = 0;
  // The address was printed as a signed 32-bit number.
  if (!Number(pieces[0], -2147483648LL, 4294967295LL, &v)) return false;
  // Conversion wraps modulo 2^32, so -1 and 4294967295 both give 0xFFFFFFFF.
  line.address = static_cast<std::uint32_t>(v);
  if (!Number(pieces[1], 0, 65535, &v)) return false;
  line.port = static_cast<std::uint16_t>(v);
  if (!Number(pieces[2], 0, 255, &v)) return false;
  line.kind = static_cast<std::uint8_t>(v);
  if (!Number(pieces[3], 0, 65535, &v)) return false;
  line.index = static_cast<std::uint16_t>(v);
  if (!Number(pieces[4], -9223372036854775807LL - 1, 9223372036854775807LL, &v)) return false;
  line.id = v;
  for (std::size_t i = 0; i < 16; ++i) {
    if (!Number(pieces[5 + i], 0, 255, &v)) return false;
    line.block[i] = static_cast<std::uint8_t>(v);
  }
  *out = line;
  return true;
}

std::string MakeGameCommandLine(const GameCommandLine& line) {
  std::string text = std::to_string(static_cast<std::int32_t>(line.address)) + ";" + std::to_string(line.port) + ";" +
                     std::to_string(line.kind) + ";" + std::to_string(line.index) + ";" + std::to_string(line.id) + ";";
  for (std::uint8_t b : line.block) text += std::to_string(b) + ";";
  return text;
}

}  // namespace demogame
