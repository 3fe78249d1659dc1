/*
 * Looks up, builds and sends command objects kept in a shared pool, where an object's index is its
 * command code. Packets are made on first use through the virtual CreatePacket and go out through
 * the target device.
 */
#include "framework/VFNCBase.h"

#include "socket/VFPureDevice.h"

namespace VField {

VFNCBase* VFNCBase::FindPrototype(std::uint16_t code) {
  Pool& pool = GetPool();
  VFNCBase* item = pool.GetAt(code);
  return pool.IsUsed(item) ? item : nullptr;
}

void VFNCBase::operator delete(void* storage) {
  if (storage) GetPool().Free(static_cast<VFNCBase*>(storage));
}

VFNCBase* VFNCBase::CreateObject(int index) {
  return AllocAt<VFNCBase>(index == 1 ? kCode : static_cast<unsigned>(index));
}

std::uint8_t* VFNCBase::PreparePacket(std::uint8_t* payload, std::uint16_t code) {
  if (!payload) {
    payload = AllocPlainPacket();
    if (!payload) return nullptr;
  }
  VFRNetBuffer::FromPayload(payload)->PrepareHead();
  // Low byte first: code 0x0102 is stored as 02 01.
  payload[0] = static_cast<std::uint8_t>(code & 0xFF);
  payload[1] = static_cast<std::uint8_t>(code >> 8);
  return payload;
}

std::uint8_t* VFNCBase::CreatePacket(std::uint8_t* payload) { return PreparePacket(payload, kCode); }

std::uint8_t* VFNCBase::GetPacket() {
  // A failed creation leaves the pointer null, so the next call tries again.
  if (!m_pPacket) m_pPacket = CreatePacket(nullptr);
  return m_pPacket;
}

VFNCBase* VFNCBase::Clone(VFNCBase* source) { return CloneAs<VFNCBase>(source); }

int VFNCBase::SendLength(int length) {
  // The packet is sent as it stands, so GetPacket must have made it before.
  if (!m_pTarget) return -1;
  return m_pTarget->SendData(m_pPacket, length, 0);
}

int VFNCBase::Send() { return SendLength(9); }

}  // namespace VField
