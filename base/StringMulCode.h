#pragma once
// MTS::_StringMulCode: a string that cuts its own text at a separator and hands the
// pieces out in order. The text is shared with the string it was made from; walking
// never changes it. Threads: one thread at a time per object.
//
// Usage: piece = GetFirst(); while (!IsEnd()) { use piece; piece = GetNext(); }

#include <cstdint>

#include "base/String.h"

namespace MTS {

class _StringMulCode : public _String {
 public:
  _StringMulCode();
  _StringMulCode(const char* text);
  _StringMulCode(const _String& text);
  _StringMulCode(const _String& text, const char* separator);
  _StringMulCode(const _StringMulCode& other) = default;
  ~_StringMulCode() override = default;

  // Shares the other's text; takes its separator only when that is not empty (a reader
  // keeps its "\n" when a plain text is assigned). The cursor is left as it is.
  _StringMulCode& operator=(const _StringMulCode& other);

  _String GetFirst();
  _String GetNext();
  // True when the last call found no piece.
  bool IsEnd() const override { return cursor_ < 0; }

 private:
  _String separator_;
  std::int32_t cursor_ = 0;      // 1-based start of the next piece, -1 when none is left
  std::int32_t pieceStart_ = 0;  // 1-based start of the piece handed out last
};

}  // namespace MTS
