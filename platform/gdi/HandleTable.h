#pragma once
// The process-wide table of GDI object and DC handles. A handle encodes a slot index, the
// slot's generation and the object kind, so a deleted or made-up handle is recognised and
// never reaches a dead object. Handle values are far above 31, so brushes given as a system
// colour index + 1 never collide with them. Threads: any; one mutex guards the table.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"

namespace platform::gdi {

class DeviceContext;

class HandleTable {
 public:
  static HandleTable& Instance();

  HGDIOBJ Add(std::shared_ptr<GdiObject> object);
  // Stock objects cannot be deleted (DeleteObject succeeds and does nothing).
  HGDIOBJ AddStock(std::shared_ptr<GdiObject> object);
  std::shared_ptr<GdiObject> Get(HGDIOBJ handle) const;
  template <class T>
  std::shared_ptr<T> GetAs(HGDIOBJ handle, GdiObject::Kind kind) const {
    std::shared_ptr<GdiObject> object = Get(handle);
    if (!object || object->GetKind() != kind) return nullptr;
    return std::static_pointer_cast<T>(object);
  }
  // False for an unknown handle; true (and nothing) for a stock object.
  bool Remove(HGDIOBJ handle);
  bool IsStock(HGDIOBJ handle) const;

  HDC AddDC(std::shared_ptr<DeviceContext> dc);
  std::shared_ptr<DeviceContext> GetDC(HDC handle) const;
  bool RemoveDC(HDC handle);

 private:
  HandleTable() = default;

  struct Slot {
    std::shared_ptr<void> object;
    std::uint32_t generation = 1;
    std::uint8_t tag = 0;
    bool stock = false;
  };
  std::uintptr_t Insert(std::shared_ptr<void> object, std::uint8_t tag, bool stock);
  std::shared_ptr<void> Lookup(std::uintptr_t value, std::uint8_t tag) const;
  bool Erase(std::uintptr_t value, std::uint8_t tag, bool* wasStock);

  mutable std::mutex mutex_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
};

}  // namespace platform::gdi
