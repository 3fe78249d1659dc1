/*
 * Issues and resolves the numeric handles that stand for GDI objects and device contexts. Insert
 * stores a shared pointer in a slot and packs the slot's index, generation and tag into a value;
 * Lookup and Erase unpack those fields and accept the value only if they still match the slot. The
 * typed methods wrap these three and supply the tag. A freed slot goes on a free list with its
 * generation changed, so old handles to it stop matching.
 */
#include "platform/gdi/HandleTable.h"

#include "platform/gdi/DeviceContext.h"

namespace platform::gdi {

namespace {

// Layout of a handle value: generation (high 32 bits), slot index + kBase (bits 4-31),
// tag (bits 0-3: 1 + object kind, or 15 for a DC).
constexpr std::uintptr_t kBase = 0x100;
constexpr std::uint8_t kDcTag = 15;

// Adding 1 keeps tag 0 free, so a null handle matches no kind. A kind must stay at 13 or below, or
// its tag would equal kDcTag or spill out of the four tag bits.
std::uint8_t TagOf(GdiObject::Kind kind) { return static_cast<std::uint8_t>(1 + static_cast<int>(kind)); }

}  // namespace

HandleTable& HandleTable::Instance() {
  static HandleTable* table = new HandleTable;  // lives to process exit; DCs may outlive statics
  return *table;
}

std::uintptr_t HandleTable::Insert(std::shared_ptr<void> object, std::uint8_t tag, bool stock) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.object = std::move(object);
  slot.tag = tag;
  slot.stock = stock;
  // Slot 0 at generation 1 with tag 1 gives 0x100001001: 1 above bit 32, 0x100 in bits 4 to 31, 1
  // at the bottom.
  return (static_cast<std::uintptr_t>(slot.generation) << 32) | ((index + kBase) << 4) | tag;
}

std::shared_ptr<void> HandleTable::Lookup(std::uintptr_t value, std::uint8_t tag) const {
  if ((value & 0xF) != tag) return nullptr;
  const std::uintptr_t raw = (value & 0xFFFFFFFFu) >> 4;
  // Must precede the subtraction, which is unsigned and would wrap for a smaller value.
  if (raw < kBase) return nullptr;
  const std::uintptr_t index = raw - kBase;
  const std::uint32_t generation = static_cast<std::uint32_t>(value >> 32);
  std::lock_guard<std::mutex> lock(mutex_);
  if (index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[index];
  if (!slot.object || slot.generation != generation || slot.tag != tag) return nullptr;
  // The copy is made under the lock, so the caller's object stays alive even if another thread
  // erases the handle next.
  return slot.object;
}

bool HandleTable::Erase(std::uintptr_t value, std::uint8_t tag, bool* wasStock) {
  if ((value & 0xF) != tag) return false;
  const std::uintptr_t raw = (value & 0xFFFFFFFFu) >> 4;
  if (raw < kBase) return false;
  const std::uintptr_t index = raw - kBase;
  const std::uint32_t generation = static_cast<std::uint32_t>(value >> 32);
  std::shared_ptr<void> doomed;  // released after the lock: destructors may call back
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (index >= slots_.size()) return false;
    Slot& slot = slots_[index];
    if (!slot.object || slot.generation != generation || slot.tag != tag) return false;
    if (slot.stock) {
      *wasStock = true;
      return true;
    }
    doomed = std::move(slot.object);
    slot.object.reset();
    // Existing copies of the handle carry the old generation and fail from here on, even once the
    // slot is reused.
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
    free_.push_back(static_cast<std::uint32_t>(index));
  }
  return true;
}

HGDIOBJ HandleTable::Add(std::shared_ptr<GdiObject> object) {
  if (!object) return nullptr;
  // The tag is read first because the call below moves object away.
  const std::uint8_t tag = TagOf(object->GetKind());
  return reinterpret_cast<HGDIOBJ>(Insert(std::move(object), tag, false));
}

HGDIOBJ HandleTable::AddStock(std::shared_ptr<GdiObject> object) {
  const std::uint8_t tag = TagOf(object->GetKind());
  return reinterpret_cast<HGDIOBJ>(Insert(std::move(object), tag, true));
}

std::shared_ptr<GdiObject> HandleTable::Get(HGDIOBJ handle) const {
  const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(handle);
  const std::uint8_t tag = value & 0xF;
  // A DC slot holds a DeviceContext, which the cast to GdiObject below must not touch.
  if (tag == 0 || tag == kDcTag) return nullptr;
  return std::static_pointer_cast<GdiObject>(Lookup(value, tag));
}

bool HandleTable::Remove(HGDIOBJ handle) {
  const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(handle);
  const std::uint8_t tag = value & 0xF;
  if (tag == 0 || tag == kDcTag) return false;
  bool stock = false;
  return Erase(value, tag, &stock);
}

bool HandleTable::IsStock(HGDIOBJ handle) const {
  const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(handle);
  const std::uintptr_t raw = (value & 0xFFFFFFFFu) >> 4;
  // Get locks the same non-recursive mutex, so it has to finish before the lock below is taken.
  if (!Get(handle) || raw < kBase) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  const std::uintptr_t index = raw - kBase;
  return index < slots_.size() && slots_[index].stock;
}

HDC HandleTable::AddDC(std::shared_ptr<DeviceContext> dc) {
  return reinterpret_cast<HDC>(Insert(std::move(dc), kDcTag, false));
}

std::shared_ptr<DeviceContext> HandleTable::GetDC(HDC handle) const {
  return std::static_pointer_cast<DeviceContext>(Lookup(reinterpret_cast<std::uintptr_t>(handle), kDcTag));
}

bool HandleTable::RemoveDC(HDC handle) {
  bool stock = false;
  return Erase(reinterpret_cast<std::uintptr_t>(handle), kDcTag, &stock);
}

}  // namespace platform::gdi
