#pragma once
// VFPayload: a received package's payload with its length, read only within that length.
// Every handler of a server message reads through it: a record is taken only when the
// package holds its whole fixed part, a text field is read up to its first NUL, its width
// or the end of the package (and always comes out terminated), and a count or length
// taken from the wire is clamped to what the package still holds. A package too short
// for its record is dropped by the caller; Require logs it into "Log/Client".
//
// Threads: a plain view; used by the thread that handles the package (the UI thread
// for WM_NETEVENT, the receive thread in the connector).

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/String.h"

class VFPayload {
 public:
  VFPayload(const void* payload, int length)
      : bytes_(static_cast<const std::uint8_t*>(payload)), length_(payload && length > 0 ? length : 0) {}
  // The payload of a package of the network dispatcher, with the length in its head
  // (the payload lParam of WM_NETEVENT); an empty view for null.
  static VFPayload OfPackage(const void* payload);

  const std::uint8_t* Bytes() const { return bytes_; }
  int Length() const { return length_; }
  std::uint16_t Code() const { return length_ >= 2 ? static_cast<std::uint16_t>(bytes_[0] | (bytes_[1] << 8)) : 0; }
  std::uint8_t Sub() const { return length_ >= 3 ? bytes_[2] : 0; }

  // True when size bytes from offset lie inside the payload.
  bool Has(int offset, int size) const {
    return offset >= 0 && size >= 0 && static_cast<std::int64_t>(offset) + size <= length_;
  }
  // Has(0, size); when not, one line naming the message, its length and what it needs
  // goes to the log, and the caller drops the package.
  bool Require(int size, const char* what) const;

  // The packed record T at offset, or null when the payload does not hold all of it.
  template <class T>
  const T* Record(int offset = 0) const {
    static_assert(alignof(T) == 1, "wire records are packed");
    return Has(offset, static_cast<int>(sizeof(T))) ? reinterpret_cast<const T*>(bytes_ + offset) : nullptr;
  }
  // Copies the value at offset into out; false, out unchanged, when it is not all there.
  template <class T>
  bool Read(int offset, T& out) const {
    static_assert(std::is_trivially_copyable_v<T>, "wire values are copied byte-wise");
    if (!Has(offset, static_cast<int>(sizeof(T)))) return false;
    std::memcpy(static_cast<void*>(&out), bytes_ + offset, sizeof(T));
    return true;
  }

  // The GBK text of a field of width bytes at offset (see the class comment).
  MTS::_String Text(int offset, int width) const;
  // The same into out[outSize]: at most outSize - 1 bytes, then a NUL; the rest of out is
  // zeroed, as the wire's text fields are.
  void CopyText(char* out, int outSize, int offset, int width) const;
  // count clamped to the number of itemSize-byte items that fit from offset to the end.
  int Clamp(std::int64_t count, int itemSize, int offset) const;

 private:
  // The bytes of the text at offset up to its NUL, width or the end of the payload.
  int TextLength(int offset, int width) const;

  const std::uint8_t* bytes_;
  int length_;
};
