#include "lobby/core/GSNPCObject.h"

#include <new>

namespace {

// The live object at a place of a pool, or null. GetAt answers the pool's null item for a
// place whose block does not exist, so nothing is allocated for a bad index.
template <class Pool>
auto* LiveAt(Pool& pool, std::uint16_t index) {
  auto* object = index == ObjectKind::kNoIndex ? nullptr : pool.GetAt(index);
  return object && pool.IsUsed(object) ? object : nullptr;
}

}  // namespace

GSNPCObject::GSNPCObject() { m_key.index = ObjectKind::kNoIndex; }

// The place is given back by operator delete; the key says that it names none any more.
GSNPCObject::~GSNPCObject() { m_key.index = ObjectKind::kNoIndex; }

void GSNPCObject::Release() {
  if (--m_refs < 1) delete this;
}

void GSNPCObject::operator delete(void* storage) {
  if (storage) GetPool().Free(static_cast<GSNPCObject*>(storage));
}

void GSNPCObject::Reset() {
  m_refs = 1;
  m_info = VFUserInfo{};
  m_pack.Clear();
}

GSNPCObject* GSNPCObject::GetByIndex(std::uint16_t index) { return LiveAt(GetPool(), index); }

GSNPCObject* GSNPCObject::CreateAt(std::uint16_t index) {
  if (index == ObjectKind::kNoIndex) return nullptr;
  if (GSNPCObject* live = GetByIndex(index)) {
    live->Reset();
    return live;
  }
  void* place = nullptr;
  try {
    place = GetPool().AllocAt(index);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  auto* object = ::new (place) GSNPCObject();
  object->m_key.index = index;
  return object;
}

void GSNPCObject::ReleaseAt(std::uint16_t index) {
  if (GSNPCObject* object = GetByIndex(index)) delete object;
}

VFPlayerObject::~VFPlayerObject() { m_key.index = ObjectKind::kNoIndex; }

void VFPlayerObject::operator delete(void* storage) {
  if (storage) GetPool().Free(static_cast<VFPlayerObject*>(storage));
}

VFPlayerObject* VFPlayerObject::GetByIndex(std::uint16_t index) { return LiveAt(GetPool(), index); }

VFPlayerObject* VFPlayerObject::Create(std::uint16_t index) {
  if (index != ObjectKind::kNoIndex) {
    if (VFPlayerObject* live = GetByIndex(index)) {
      live->Reset();
      return live;
    }
  }
  void* place = nullptr;
  try {
    place = index == ObjectKind::kNoIndex ? GetPool().Alloc() : GetPool().AllocAt(index);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  auto* object = ::new (place) VFPlayerObject();
  object->m_key.index = static_cast<std::uint16_t>(PlaceOf(object));
  return object;
}

void VFPlayerObject::ReleaseAll() {
  Pool& pool = GetPool();
  while (VFPlayerObject* object = pool.GetFirstUsed()) delete object;
}
