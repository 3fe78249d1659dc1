/*
 * Loads a tab-separated region table into one flat list and answers tree questions by following
 * parent ids through it. Load comes first; before it, lookups find nothing. Find returns pointers
 * into the list, so they must not be kept across another Load.
 */
#include "lobby/core/CCityMgr.h"

#include "base/StringMulCode.h"
#include "lobby/core/TextFile.h"

CCityMgr& CCityMgr::GetInstance() {
  static CCityMgr instance;
  return instance;
}

bool CCityMgr::Load(const MTS::_String& path) {
  m_regions.Clear();
  MTS::_String text;
  if (!lobby::ReadWholeFile(path, text)) return false;
  MTS::_StringMulCode lines(text, "\r\n");
  for (MTS::_String line = lines.GetFirst(); !lines.IsEnd(); line = lines.GetNext()) {
    MTS::_StringMulCode fields(line, "\t");
    MTS::_String pieces[3];
    int count = 0;
    // Takes at most three fields; further ones on the line are ignored.
    for (MTS::_String field = fields.GetFirst(); !fields.IsEnd() && count < 3; field = fields.GetNext())
      pieces[count++] = field;
    if (count < 3) continue;
    VFCity city;
    // Both ids pass through the same cast, so one of 0x80000000 or more turns negative on both
    // sides and still matches.
    city.id = static_cast<std::int32_t>(pieces[0].ToUInt());
    city.name = pieces[1];
    city.parentId = static_cast<std::int32_t>(pieces[2].ToUInt());
    m_regions.Add(city);
  }
  return true;
}

const VFCity* CCityMgr::Find(std::int32_t id) const {
  for (unsigned i = 0; i < m_regions.GetCount(); ++i)
    if (m_regions.GetAt(i).id == id) return &m_regions.GetAt(i);
  return nullptr;
}

void CCityMgr::GetChildren(std::int32_t parentId, MTLN::_ArrayList<VFCity>& out) const {
  for (unsigned i = 0; i < m_regions.GetCount(); ++i)
    if (m_regions.GetAt(i).parentId == parentId) out.Add(m_regions.GetAt(i));
}

bool CCityMgr::GetParents(std::int32_t id, std::int32_t* parent, std::int32_t* grandparent) const {
  const VFCity* region = Find(id);
  if (!region) return false;
  if (parent) *parent = region->parentId;
  const VFCity* up = Find(region->parentId);
  if (!up) return false;
  if (grandparent) *grandparent = up->parentId;
  return true;
}

// Climbs two levels at most and joins the names without a separator, the topmost first.
MTS::_String CCityMgr::GetFullName(std::int32_t id) const {
  const VFCity* region = Find(id);
  if (!region) return MTS::_String();
  MTS::_String name;
  if (const VFCity* parent = Find(region->parentId)) {
    if (const VFCity* grandparent = Find(parent->parentId)) name += grandparent->name;
    name += parent->name;
  }
  name += region->name;
  return name;
}
