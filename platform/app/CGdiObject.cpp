#include "platform/app/CGdiObject.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// The thread's temporary wrappers. Several wrappers of different types may share a handle.
struct TempTable {
  std::vector<std::unique_ptr<CGdiObject>> objects;
  ~TempTable() {
    for (auto& o : objects) o->m_hObject = nullptr;
  }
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
  for (auto it = t_temps.objects.rbegin(); it != t_temps.objects.rend(); ++it)
    if ((*it)->m_hObject == object) return it->get();
  return nullptr;
}

void CGdiObject::KeepTemporary(std::unique_ptr<CGdiObject> object) { t_temps.objects.push_back(std::move(object)); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) { return TemporaryOf<CGdiObject>(object); }

void AfxDeleteTempGdiObjects() {
  for (auto& o : t_temps.objects) o->m_hObject = nullptr;
  t_temps.objects.clear();
}
