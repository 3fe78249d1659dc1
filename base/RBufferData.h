#pragma once
// MTLN::_RBufferData: a pooled, reference-counted byte buffer. Buffer objects come from
// one process-wide block pool (blocks of 256, never destroyed, so buffers released at exit
// still have a pool to go back to); their bytes come from the string allocator, so a
// holder can turn a whole file into an MTS::_String without copying
// (MTS::_RAutoRef<MTLN::_RBufferData>::ToString below).
//
// Threads: the pool takes no lock; buffers are made and released by the file readers on
// one thread (the UI thread).

#include <cstdint>

#include "base/ArrayAlloc.h"
#include "base/RAutoPointer.h"
#include "base/String.h"

namespace MTLN {

class _RBufferData : public MTS::_RAutoPointer, public MTS::_PoolObject<_RBufferData> {
 public:
  // Count 0, capacity size (a negative size counts as 0), nothing used, cursors 0.
  explicit _RBufferData(int size);
  ~_RBufferData() override;

  int GetCapacity() const { return capacity_; }
  int GetLength() const { return length_; }
  void SetLength(int length) { length_ = length < 0 ? 0 : (length > capacity_ ? capacity_ : length); }
  int GetCursor(int which) const { return cursors_[which & 1]; }
  void SetCursor(int which, int value) { cursors_[which & 1] = value; }
  char* GetBytes() { return bytes_; }
  const char* GetBytes() const { return bytes_; }

  // Takes over another buffer's used bytes, used length and cursors (those that fit).
  void CopyFrom(const _RBufferData& other);

  // The used bytes as a string. When there is room for the terminator the string takes
  // the bytes over and the buffer forgets them; otherwise the bytes are copied.
  MTS::_String TakeString();

 private:
  std::int32_t capacity_;
  std::int32_t length_ = 0;
  std::int32_t cursors_[2] = {0, 0};
  char* bytes_;
};

}  // namespace MTLN

// The holder's text of a held buffer: the buffer's bytes become the string, the holder
// releases the buffer (back to the pool when it held the last count) and is empty.
template <>
inline MTS::_String MTS::_RAutoRef<MTLN::_RBufferData>::ToString() {
  if (!object_) return MTS::_String();
  MTS::_String text = object_->TakeString();
  Release();
  return text;
}
