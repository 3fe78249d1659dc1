#pragma once
// VField::VFNCBase: the command object. Every command code is served by one object of a
// class derived from it, the code's prototype, which lives in the process-wide command
// pool at the index equal to the code: the dispatcher finds a code's prototype with two
// index operations (block code / 256, slot code % 256). Derived classes add no data
// members, so every command object fits one pool item.
//
// Command results (OnReceive, ExecuteTask): 2 done, the package goes back; 3 done and the
// command object is to be destroyed; any other value: the command keeps the package.
//
// Threads: prototypes are made at start-up on the UI thread and then used by the tick
// thread; creating or destroying command objects after start-up happens on the tick
// thread only. Send runs on the caller's thread.

#include <cstdint>
#include <new>

#include "base/ArrayAlloc.h"
#include "framework/VFRNetBuffer.h"

class VFNetDispatcher;

namespace VField {

class VFPureDevice;

class VFNCBase {
 public:
  using RGCommandPackage = VField::RGCommandPackage;
  using Pool = MTLN::_ArrayAlloc<VFNCBase, 256>;

  static constexpr std::uint16_t kCode = 0;
  static constexpr int kResultRecycle = 2;
  static constexpr int kResultDestroy = 3;
  static constexpr int kResultNotRun = 4;

  VFNCBase(VFPureDevice* target, std::uint32_t userA, std::uint32_t userB)
      : m_userA(userA), m_pTarget(target), m_userB(userB) {}
  VFNCBase(const VFNCBase&) = delete;
  VFNCBase& operator=(const VFNCBase&) = delete;

  // ---- virtual operations, in the order of the command contract ----
  // Gives the object back to the command pool (operator delete below).
  virtual ~VFNCBase() = default;
  // index 1: the class's own code; any other value: that pool index.
  virtual VFNCBase* CreateObject(int index);
  // With null a new plain packet; with a payload pointer the package around it. The head
  // is zeroed, version 1, and the payload's first u16 becomes the code. Null when no
  // packet could be made.
  virtual std::uint8_t* CreatePacket(std::uint8_t* payload);
  virtual std::uint8_t* GetPacket();
  virtual VFNCBase* Clone(VFNCBase* source);
  virtual const char* GetClassName() { return "VFNCBase"; }
  // The target's SendData(packet, 9, 0); -1 without a target.
  virtual int Send();
  virtual int SpareHandler1(std::uintptr_t a, std::uintptr_t b, std::uintptr_t c) { return 2; }
  virtual int ExecuteTask(VFNetDispatcher* dispatcher, VFCommandTaskNode* task, int flag,
                          std::uintptr_t argument) {
    return 2;
  }
  virtual int OnReceive(VFNetDispatcher* dispatcher, std::uint8_t* payload, int length) { return 2; }

  // ---- the command pool ----
  static Pool& GetPool() { return MTS::detail::ProcessWide<Pool>(); }
  // The prototype of a code: its pool item when that exists and is in use, else null.
  static VFNCBase* FindPrototype(std::uint16_t code);
  static void* operator new(std::size_t size) = delete;
  static void* operator new(std::size_t size, void* place) { return place; }
  static void operator delete(void* storage);
  static void operator delete(void*, void*) {}

  // Makes an object of class C at the pool index (taking the item, or reusing it when it
  // is already in use), with packet null and the class's code.
  template <class C>
  static C* AllocAt(unsigned index) {
    static_assert(sizeof(C) == sizeof(VFNCBase), "command classes add no data members");
    void* place = GetPool().AllocAt(index);
    C* object = ::new (place) C(nullptr, 0, 0);
    object->m_pPacket = nullptr;
    object->m_code = C::kCode;
    return object;
  }

  std::uint8_t* GetPacketPointer() const { return m_pPacket; }
  std::uint16_t GetCode() const { return m_code; }
  VFPureDevice* GetTarget() const { return m_pTarget; }
  void SetTarget(VFPureDevice* target) { m_pTarget = target; }
  std::uint32_t GetUserA() const { return m_userA; }
  std::uint32_t GetUserB() const { return m_userB; }

 protected:
  // Writes the head and the code into the package (shared by every CreatePacket).
  std::uint8_t* PreparePacket(std::uint8_t* payload, std::uint16_t code);
  // Clone for class C: the pool object at C's code receives the source's fields.
  template <class C>
  static VFNCBase* CloneAs(VFNCBase* source) {
    VFNCBase* object = FindPrototype(C::kCode);
    if (!object) object = AllocAt<C>(C::kCode);
    if (source) {
      object->m_pPacket = source->m_pPacket;
      object->m_code = source->m_code;
      object->m_userA = source->m_userA;
      object->m_pTarget = source->m_pTarget;
      object->m_userB = source->m_userB;
    }
    return object;
  }
  int SendLength(int length);

  std::uint8_t* m_pPacket = nullptr;  // the object's own packet (payload); not owned
  std::uint16_t m_code = kCode;
  std::uint32_t m_userA;
  VFPureDevice* m_pTarget;
  std::uint32_t m_userB;
};

}  // namespace VField
