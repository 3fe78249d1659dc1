#pragma once
// VField::VFRNetBuffer: the command package: a fixed head directly followed by the
// message bytes (the payload), whose first u16 is the command code and byte 2 the
// sub-command. Every holder of a payload pointer reaches the head by stepping kHeadSize
// bytes back (FromPayload).
//
// Pooled packages live in MTS::_DLinkNode<VFRNetBuffer> nodes of one process-wide block
// pool (blocks of 1024) and move between the network dispatcher's lists. Their
// attached-task list (the queued tasks that point at the package) follows the payload and
// is never part of it.
//
// Threads: a package is used by one thread at a time: the thread that fills it (under the
// dispatcher lock), then the tick thread.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/ArrayAlloc.h"
#include "base/DLinkList.h"
#include "base/TimeSortMap.h"

namespace VField {

class VFPureDevice;

// The payload seen as a record: the u16 command code, the sub-command and the rest.
struct RGCommandPackage {
  std::uint8_t bytes[8192];

  std::uint16_t GetCode() const { return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)); }
  std::uint8_t GetSub() const { return bytes[2]; }
};

// A queued task of the runtime manager (command queue, timer wheels): it carries the
// payload of the package it is about.
using VFCommandTask = MTLN::_TaskPtrNode<RGCommandPackage*, unsigned>;
using VFCommandWheel = MTLN::_TimeSortMapSingle<RGCommandPackage*, unsigned>;
using VFCommandTaskNode = MTS::_DLinkNode<VFCommandTask>;

struct VFRNetBuffer {
  static constexpr int kPayloadSize = 8192;

  // ---- head ----
  std::uint32_t length;  // payload bytes in use
  std::uint32_t spare;   // kept zero; cleared whenever the package is recycled
  VFPureDevice* source;  // the connection the payload came from; null for local packages
  // The source's serial number, when it has one: a connection destroyed while its
  // packages wait may leave its address to a new one, which its packages must not reach.
  std::uint64_t sourceSerial;
  std::uint16_t version;  // 1 whenever a head is prepared
  std::uint8_t reserved2[6];
  // ---- payload ----
  std::uint8_t payload[kPayloadSize];
  // ---- outside the package bytes ----
  MTLN::_DLinkList<VFCommandTaskNode*> attachedTasks{nullptr};

  static VFRNetBuffer* FromPayload(const void* payload);
  RGCommandPackage* GetPackage() { return reinterpret_cast<RGCommandPackage*>(payload); }
  std::uint16_t GetCode() const { return static_cast<std::uint16_t>(payload[0] | (payload[1] << 8)); }
  std::uint8_t GetSub() const { return payload[2]; }
  // Zeroes the head and sets the version; the payload and the task list stay as they are.
  void PrepareHead();
};

inline constexpr std::size_t kNetHeadSize = offsetof(VFRNetBuffer, payload);
inline constexpr std::size_t kNetPackageSize = kNetHeadSize + VFRNetBuffer::kPayloadSize;
static_assert(kNetHeadSize == 32, "the head holds a pointer-sized source");
static_assert(std::is_standard_layout_v<VFRNetBuffer>, "payload pointers step back to the head");

inline VFRNetBuffer* VFRNetBuffer::FromPayload(const void* payload) {
  if (!payload) return nullptr;
  return reinterpret_cast<VFRNetBuffer*>(const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(payload)) -
                                         kNetHeadSize);
}

inline void VFRNetBuffer::PrepareHead() {
  std::memset(static_cast<void*>(this), 0, kNetHeadSize);
  version = 1;
}

using VFRNetBufferNode = MTS::_DLinkNode<VFRNetBuffer>;

}  // namespace VField

// A list value-initialises every package it takes from the pool (_DLinkList::AddNew), so
// the pool does not clear its blocks of 1024 packages (8 MB) beforehand.
template <>
inline constexpr bool MTS::kPoolZeroesPayload<VField::VFRNetBufferNode> = false;

namespace VField {

using VFRNetBufferPool = MTLN::_ArrayAlloc<VFRNetBufferNode, 1024>;
using VFRNetBufferList = MTLN::_DLinkList<VFRNetBuffer>;

// The process-wide package pool, built on first use and never destroyed.
inline VFRNetBufferPool& GetNetBufferPool() { return MTS::detail::ProcessWide<VFRNetBufferPool>(); }

// The node that holds a pooled package (its payload is the node's first member).
inline VFRNetBufferNode* NodeOfBuffer(VFRNetBuffer* buffer) { return reinterpret_cast<VFRNetBufferNode*>(buffer); }

// A plain package outside the dispatcher's lists (a command object's own packet): made with
// a prepared head and a zeroed payload; null when there is no memory. Threads: any.
std::uint8_t* AllocPlainPacket();
// Gives a plain packet back (by its payload pointer); null is ignored.
void FreePlainPacket(std::uint8_t* payload);

}  // namespace VField
