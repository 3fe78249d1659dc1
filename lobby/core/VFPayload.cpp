/*
 * Turns a package into a bounded view and does the length arithmetic for reading it. OfPackage
 * fixes the bound once, and the text functions share TextLength, so copying and string building
 * stop at the same byte. Bad offsets or widths give empty results, not errors.
 */
#include "lobby/core/VFPayload.h"

#include "framework/VFGSManager.h"
#include "framework/VFRNetBuffer.h"

VFPayload VFPayload::OfPackage(const void* payload) {
  const VField::VFRNetBuffer* package = VField::VFRNetBuffer::FromPayload(payload);
  if (!package) return VFPayload(nullptr, 0);
  const std::uint32_t length = package->length;
  // The head's length is unsigned 32-bit; capping it before the cast keeps a huge value from
  // turning negative or reaching past the payload buffer.
  const int clamped = length > VField::VFRNetBuffer::kPayloadSize ? VField::VFRNetBuffer::kPayloadSize
                                                                  : static_cast<int>(length);
  return VFPayload(payload, clamped);
}

bool VFPayload::Require(int size, const char* what) const {
  if (Has(0, size)) return true;
  VField::VFGSManager::GetMainLog().Printf("丢弃过短的消息 %u/%u (%s): 长度%d, 至少需要%d", Code(), Sub(),
                                           what ? what : "", length_, size);
  return false;
}

int VFPayload::TextLength(int offset, int width) const {
  if (offset < 0 || offset >= length_ || width <= 0) return 0;
  // With length 60, offset 49 and width 20, just 11 bytes are searched.
  const int available = length_ - offset < width ? length_ - offset : width;
  const void* end = std::memchr(bytes_ + offset, 0, static_cast<std::size_t>(available));
  return end ? static_cast<int>(static_cast<const std::uint8_t*>(end) - (bytes_ + offset)) : available;
}

MTS::_String VFPayload::Text(int offset, int width) const {
  const int n = TextLength(offset, width);
  if (n == 0) return MTS::_String();
  return MTS::_String(reinterpret_cast<const char*>(bytes_ + offset), n);
}

void VFPayload::CopyText(char* out, int outSize, int offset, int width) const {
  if (!out || outSize <= 0) return;
  int n = TextLength(offset, width);
  // Leaves room for the NUL that the memset below writes.
  if (n > outSize - 1) n = outSize - 1;
  if (n > 0) std::memcpy(out, bytes_ + offset, static_cast<std::size_t>(n));
  std::memset(out + n, 0, static_cast<std::size_t>(outSize - n));
}

int VFPayload::Clamp(std::int64_t count, int itemSize, int offset) const {
  if (count <= 0 || itemSize <= 0 || offset < 0 || offset >= length_) return 0;
  // Whole items only: 100 bytes, offset 10 and 13-byte items give 90 / 13 = 6, so a count of 9
  // becomes 6.
  const std::int64_t fit = (length_ - offset) / itemSize;
  return static_cast<int>(count < fit ? count : fit);
}
