#pragma once
// The bases of the server-named objects: VField::GSObjectPure (reference-counted base with
// the object contract) and VField::GSNPCObjectBase (its defaults: kind 255, sub-kind 255,
// hooks that accept and do nothing). The lobby calls none of the hooks; a server-side
// object model would give them meaning.
//
// Threads: as the objects derived from them (GSNPCObject.h).

#include <cstdint>

#include "base/RAutoPointer.h"
#include "lobby/core/LobbyWire.h"

namespace VField {

class GSObjectPure : public MTS::_RAutoPointer {
 public:
  GSObjectPure() = default;
  GSObjectPure(const GSObjectPure&) = delete;
  GSObjectPure& operator=(const GSObjectPure&) = delete;

  // ---- virtual operations, in the order of the object contract ----
  ~GSObjectPure() override = default;
  virtual std::uint8_t GetObjectType() = 0;
  virtual bool Hook1(std::uint32_t argument) = 0;
  virtual bool Hook2(std::uint32_t argument) = 0;
  virtual bool Hook3(std::uint32_t argument) = 0;
  virtual bool Hook4(std::uint32_t argument) = 0;
  virtual int OnInit() { return 0; }

 private:
  // Set at construction and not used by the lobby afterwards.
  std::uint32_t m_reserved[4] = {};
  VFUserInfo m_baseInfo;
  VFRoomBlock m_baseBlock;
};

class GSNPCObjectBase : public GSObjectPure {
 public:
  std::uint8_t GetObjectType() override { return 0xFF; }
  bool Hook1(std::uint32_t) override { return true; }
  bool Hook2(std::uint32_t) override { return true; }
  bool Hook3(std::uint32_t) override { return true; }
  bool Hook4(std::uint32_t) override { return true; }
  virtual std::uint8_t GetObjectSubType() { return 0xFF; }
};

}  // namespace VField
