#pragma once
// GSNPCObject: a server-named object with a user record: its key, the record, the item
// pack parsed from the record and a reference count. VFPlayerObject: the client's player
// object (the user's own and every player met in a room).
//
// Both live in process-wide pools of 256-object blocks whose place numbers are the
// servers' indexes: the object of key index i lives at place i of its kind's pool, so a
// player is found by its index in constant time. An index from the wire is never trusted
// to allocate by accident: finding never grows a pool, index 0xFFFF names no place, and
// only CreateObject makes a place live.
//
// Counts: an object starts at 1; Release below 1 destroys it and frees its place.
//
// Threads: the UI thread only (packages reach their handlers there); no locks.

#include <cstdint>

#include "base/ArrayAlloc.h"
#include "lobby/core/GSObjectPure.h"
#include "lobby/core/VFPlayerPack.h"

class GSNPCObject : public VField::GSNPCObjectBase {
 public:
  using Pool = MTLN::_ArrayAlloc<GSNPCObject, 256>;

  GSNPCObject();
  ~GSNPCObject() override;

  std::uint8_t GetObjectType() override { return ObjectKind::kServerObject; }
  virtual void AddRef() { ++m_refs; }
  virtual void Release();

  static Pool& GetPool() { return MTS::detail::ProcessWide<Pool>(); }
  // The live object at that place of the pool, or null (index 0xFFFF, a free place, a
  // place whose block does not exist).
  static GSNPCObject* GetByIndex(std::uint16_t index);
  // A new object at that place (a live one there is reset first and handed back); null
  // for 0xFFFF. The key's index is the place; kind and id are the caller's to set.
  static GSNPCObject* CreateAt(std::uint16_t index);
  // Destroys the live object at that place, whatever its count.
  static void ReleaseAt(std::uint16_t index);

  static void* operator new(std::size_t) = delete;
  static void* operator new(std::size_t, void* place) { return place; }
  static void operator delete(void* storage);
  static void operator delete(void*, void*) {}

  // Back to a new object's state: count 1, zero record, empty pack (the key index stays).
  void Reset();

  VField::GSGlobalID& Key() { return m_key; }
  VFUserInfo& Info() { return m_info; }
  VFPlayerPackList& Pack() { return m_pack; }
  std::int32_t GetRefCount() const { return m_refs; }

 protected:
  VField::GSGlobalID m_key;
  VFUserInfo m_info;
  VFPlayerPackList m_pack;
  std::int32_t m_refs = 1;
};

class VFPlayerObject : public GSNPCObject {
 public:
  using Pool = MTLN::_ArrayAlloc<VFPlayerObject, 256>;

  VFPlayerObject() = default;
  ~VFPlayerObject() override;

  std::uint8_t GetObjectType() override { return ObjectKind::kPlayer; }

  static Pool& GetPool() { return MTS::detail::ProcessWide<Pool>(); }
  // Index 0xFFFF takes any free place, any other index that place; a place that is live
  // already is reset and handed back. Null when the pool cannot give the place.
  static VFPlayerObject* Create(std::uint16_t index);
  static VFPlayerObject* GetByIndex(std::uint16_t index);
  // The place number of a live object (its key index).
  static unsigned PlaceOf(VFPlayerObject* object) { return Pool::GetID(object); }
  // Destroys every live player object (the game manager's destructor).
  static void ReleaseAll();

  static void operator delete(void* storage);
  static void operator delete(void*, void*) {}
  using GSNPCObject::operator new;
};
