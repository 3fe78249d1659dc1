/*
 * Checks the bytes of one message and remembers the first thing found wrong. Text, Zeros and
 * ExpectSize report through Check, and after one failure every later check returns false too, so
 * handlers can chain checks and return at the first false. GbkProblem judges the text itself and
 * is also used alone for chat lines.
 */
#include "tools/hall_server/core/Request.h"

namespace demohall {

std::string GbkProblem(const char* text, std::size_t length) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = p[i];
    // 0x7F has to be caught here, since the next line accepts everything else below 0x80.
    if (c < 0x20 || c == 0x7F) return "holds a control character";
    if (c < 0x80) continue;
    // A lead byte lies between 0x81 and 0xFE and needs a trail byte: 0x41 0xB0 fails because the
    // text ends after the lead byte.
    if (c == 0x80 || c == 0xFF || i + 1 == length) return "is not GBK text";
    const unsigned char trail = p[++i];
    if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return "is not GBK text";
  }
  return "";
}

bool Request::ExpectSize(std::size_t expected) {
  return Check(size_ == expected, "size " + std::to_string(size_) + ", expected " + std::to_string(expected));
}

bool Request::Text(std::size_t offset, std::size_t width, const char* name, bool required, std::string* out) {
  if (!Ok()) return false;
  // Must come before the search below, which reads up to width bytes.
  if (offset + width > size_) return Check(false, std::string(name) + " lies beyond the message");
  const char* field = reinterpret_cast<const char*>(data_ + offset);
  const void* end = std::memchr(field, 0, width);
  const std::string where = std::string(name) + " (offset " + std::to_string(offset) + ")";
  // The zero has to lie inside the field, so a field of 16 bytes holds at most 15 bytes of text.
  if (!end) return Check(false, where + " is not zero-terminated inside its " + std::to_string(width) + " bytes");
  const std::size_t length = static_cast<const char*>(end) - field;
  // With 12 bytes of text in a field of 16, bytes 12 to 15 are tested.
  for (std::size_t i = length; i < width; ++i) {
    if (field[i] != 0) return Check(false, where + " has bytes after its end that are not zero");
  }
  if (required && length == 0) return Check(false, where + " is empty");
  const std::string problem = GbkProblem(field, length);
  if (!problem.empty()) return Check(false, where + " " + problem);
  if (out) out->assign(field, length);
  return true;
}

bool Request::Zeros(std::size_t offset, std::size_t count, const char* name) {
  if (!Ok()) return false;
  if (offset + count > size_) return Check(false, std::string(name) + " lies beyond the message");
  for (std::size_t i = 0; i < count; ++i) {
    if (data_[offset + i] != 0) {
      return Check(false, std::string(name) + ": byte " + std::to_string(offset + i) + " must be 0");
    }
  }
  return true;
}

bool Request::Check(bool condition, const std::string& problem) {
  // A later problem does not overwrite the first one, which is the one worth logging.
  if (!condition && problem_.empty()) problem_ = problem;
  return condition && Ok();
}

}  // namespace demohall
