#include "platform/app/CGdiObject.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// The thread's temporary wrappers by handle. Several wrappers of different types may share
// a handle; the newest comes first in a search.
struct TempTable {
  std::unordered_map<HGDIOBJ, std::vector<std::unique_ptr<CGdiObject>>> objects;
  std::size_t count = 0;
  void Clear() {
    for (auto& [handle, wrappers] : objects)
      for (auto& o : wrappers) o->m_hObject = nullptr;
    objects.clear();
    count = 0;
  }
  ~TempTable() { Clear(); }
};

thread_local TempTable t_temps;

std::mutex g_lock;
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

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_attached.find(h);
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
  auto it = t_temps.objects.find(object);
  if (it == t_temps.objects.end() || it->second.empty()) return nullptr;
  return it->second.back().get();
}

void CGdiObject::KeepTemporary(std::unique_ptr<CGdiObject> object) {
  t_temps.objects[object->m_hObject].push_back(std::move(object));
  ++t_temps.count;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) { return TemporaryOf<CGdiObject>(object); }

void AfxDeleteTempGdiObjects() { t_temps.Clear(); }

namespace platform::app {

std::size_t TemporaryGdiObjectCount() { return t_temps.count; }

}  // namespace platform::app
