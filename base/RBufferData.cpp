/*
 * Moves bytes between a fixed-capacity buffer and others: a copy is clipped to the room here,
 * while TakeString gives away the allocation itself when it can.
 */
#include "base/RBufferData.h"

#include <cstring>

namespace MTLN {

_RBufferData::_RBufferData(int size)
    : capacity_(size < 0 ? 0 : size), bytes_(MTS::_StringData::AllocChars(capacity_)) {}

_RBufferData::~_RBufferData() {
  if (bytes_) MTS::_StringData::FreeChars(bytes_);
  bytes_ = nullptr;
}

void _RBufferData::CopyFrom(const _RBufferData& other) {
  const int n = other.length_ < capacity_ ? other.length_ : capacity_;
  if (n > 0 && other.bytes_ && bytes_) std::memcpy(bytes_, other.bytes_, n);
  length_ = n;
  cursors_[0] = other.cursors_[0];
  cursors_[1] = other.cursors_[1];
}

MTS::_String _RBufferData::TakeString() {
  if (!bytes_) return MTS::_String();
  // The terminator needs a spare byte: at capacity 8, length 7 is handed over, length 8 is copied.
  if (length_ >= capacity_) return MTS::_String(bytes_, length_);
  bytes_[length_] = '\0';
  MTS::_String text(bytes_, true, length_);
  bytes_ = nullptr;
  capacity_ = 0;
  length_ = 0;
  return text;
}

}  // namespace MTLN
