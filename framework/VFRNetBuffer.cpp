/*
 * Hands out standalone packages by payload pointer and steps back to the head to free them.
 */
#include "framework/VFRNetBuffer.h"

#include <new>

#include "base/SystemAlloc.h"

namespace VField {

namespace {

using PlainPool = MTLT::_SystemAlloc<VFRNetBuffer>;

}  // namespace

std::uint8_t* AllocPlainPacket() {
  VFRNetBuffer* buffer = nullptr;
  try {
    // The empty braces zero the payload, which PrepareHead does not touch.
    buffer = ::new (static_cast<void*>(PlainPool::GetInstance().Alloc())) VFRNetBuffer{};
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  buffer->PrepareHead();
  return buffer->payload;
}

void FreePlainPacket(std::uint8_t* payload) {
  VFRNetBuffer* buffer = VFRNetBuffer::FromPayload(payload);
  if (!buffer) return;
  PlainPool& pool = PlainPool::GetInstance();
  // Checked before the destructor, so a package already returned is not destroyed again.
  if (!pool.IsUsed(buffer)) return;
  buffer->~VFRNetBuffer();
  pool.Free(buffer);
}

}  // namespace VField
