#include "base/StringMulCode.h"

namespace MTS {

_StringMulCode::_StringMulCode() = default;

_StringMulCode::_StringMulCode(const char* text) : _String(text) {}

_StringMulCode::_StringMulCode(const _String& text) : _String(text) {}

_StringMulCode::_StringMulCode(const _String& text, const char* separator)
    : _String(text), separator_(separator) {}

_StringMulCode& _StringMulCode::operator=(const _StringMulCode& other) {
  _String::operator=(other);
  if (!other.separator_.IsEmpty()) separator_ = other.separator_;
  return *this;
}

// An empty separator is never searched for (it would be found at every position and the
// walk would not advance): the whole text is then one piece.
_String _StringMulCode::GetFirst() {
  cursor_ = 1;
  pieceStart_ = 1;
  const int length = GetLength();
  const int at = separator_.IsEmpty() ? 0 : Find(separator_);
  if (at == 0) {
    if (length == 0) {
      cursor_ = -1;
      return _String();
    }
    cursor_ = length + 1 + separator_.GetLength();
    return *this;
  }
  cursor_ = at + separator_.GetLength();
  return SubString(1, at - 1);
}

_String _StringMulCode::GetNext() {
  if (cursor_ < 0) return _String();
  if (cursor_ == 0) cursor_ = 1;  // GetNext without GetFirst starts at the beginning
  pieceStart_ = cursor_;
  const int length = GetLength();
  if (cursor_ > length) {
    cursor_ = -1;
    return _String();
  }
  const int at = separator_.IsEmpty() ? 0 : FindFrom(cursor_, separator_);
  if (at == 0) {
    const int start = cursor_;
    // Past the end even for an empty separator, so the next call ends the walk.
    cursor_ = length + (separator_.IsEmpty() ? 1 : separator_.GetLength());
    return SubString(start, length - start + 1);
  }
  const int start = cursor_;
  cursor_ = at + separator_.GetLength();
  return SubString(start, at - start);
}

}  // namespace MTS
