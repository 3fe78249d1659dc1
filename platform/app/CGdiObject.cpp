/*
 * Keeps the two lookups behind FromHandle: a process-wide map of attached objects under a lock,
 * and a per-thread store of temporary wrappers. TemporaryOf asks the first, then the second, and
 * adds a temporary when neither has the wanted type.
 */
#include "platform/app/CGdiObject.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/app/TempWrapperMap.h"

namespace {

// The thread's temporary wrappers; a search looks at the newest of a handle.
thread_local platform::app::TempWrapperMap<HGDIOBJ, CGdiObject> t_temps{[](CGdiObject& o) { o.m_hObject = nullptr; }};

std::mutex g_lock;
// Not owning: Detach must remove an entry before its object dies.
std::unordered_map<HGDIOBJ, CGdiObject*> g_attached;

}  // namespace

BOOL CGdiObject::Attach(HGDIOBJ object) {
  if (m_hObject || !object) return FALSE;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    g_attached[object] = this;
  }
  m_hObject = object;
  return TRUE;
}

// DeleteObject comes through here first, so the map entry is gone before the handle value can be
// reused.
HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_attached.find(h);
    // Another object may have attached the same handle later; its entry stays.
    if (it != g_attached.end() && it->second == this) g_attached.erase(it);
  }
  m_hObject = nullptr;
  return h;
}

CGdiObject* CGdiObject::FindPermanent(HGDIOBJ object) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = g_attached.find(object);
  return it == g_attached.end() ? nullptr : it->second;
}

CGdiObject* CGdiObject::FindTemporary(HGDIOBJ object) {
  const auto wrappers = t_temps.Of(object);
  return wrappers.empty() ? nullptr : wrappers.back().get();
}

void CGdiObject::KeepTemporary(std::unique_ptr<CGdiObject> object) {
  // Read before the move empties the pointer.
  const HGDIOBJ handle = object->m_hObject;
  t_temps.Keep(handle, std::move(object));
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) { return TemporaryOf<CGdiObject>(object); }

void AfxDeleteTempGdiObjects() { t_temps.Clear(); }

namespace platform::app {

std::size_t TemporaryGdiObjectCount() { return t_temps.Count(); }

}  // namespace platform::app
