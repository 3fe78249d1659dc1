#pragma once
// The interfaces through which the lobby's core reaches parts built above it. The core
// never includes an upper layer's header; the upper layer implements these and hands
// them down at start-up.
//
// Threads: each interface says its thread.

#include <cstdint>

// The item definition of the catalogue (the services' item catalogue).
struct VFPropInfo;

// The item catalogue as the connection manager's object lookup sees it (item keys of
// kind 7 name the item's ID). UI thread.
class IItemCatalogue {
 public:
  // The definition of that item ID while the catalogue holds it, else null.
  virtual VFPropInfo* FindItem(std::uint16_t itemId) = 0;
  // Destroys the definition of that item ID and frees its place; nothing when absent.
  virtual void ReleaseItem(std::uint16_t itemId) = 0;

 protected:
  ~IItemCatalogue() = default;
};
