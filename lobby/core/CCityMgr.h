#pragma once
// CCityMgr: the provinces, cities and districts of city.txt from which the user picks a
// home region. Each line (ended by CR LF) is "id TAB name TAB parent id"; ids are decimal
// or "0x" hexadecimal; the regions form a three-level tree through the parent ids.
// Lookups scan from the start; the first region with an id wins.
//
// Threads: the UI thread only.

#include <cstdint>

#include "base/ArrayList.h"
#include "base/String.h"

struct VFCity {
  std::int32_t id = 0;
  std::int32_t parentId = 0;
  MTS::_String name;
};

class CCityMgr {
 public:
  static CCityMgr& GetInstance();

  CCityMgr() = default;
  CCityMgr(const CCityMgr&) = delete;
  CCityMgr& operator=(const CCityMgr&) = delete;
  virtual ~CCityMgr() = default;

  // Reads the file (lines with fewer than three fields are skipped); false, with no
  // message and an empty table, when it cannot be opened.
  bool Load(const MTS::_String& path);
  // Appends a copy of every region whose parent is parentId, in file order.
  void GetChildren(std::int32_t parentId, MTLN::_ArrayList<VFCity>& out) const;
  // The parent of the region and that region's parent; false when either region is
  // missing (when only the second is, the parent has been written).
  bool GetParents(std::int32_t id, std::int32_t* parent, std::int32_t* grandparent) const;
  // Grandparent, parent and own name joined, leaving out missing regions; empty when the
  // region itself is missing.
  MTS::_String GetFullName(std::int32_t id) const;

  const MTLN::_ArrayList<VFCity>& Regions() const { return m_regions; }

 private:
  const VFCity* Find(std::int32_t id) const;

  MTLN::_ArrayList<VFCity> m_regions;
};
