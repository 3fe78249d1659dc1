#include "platform/app/CGdiObject.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// The thread's temporary wrappers. Several wrappers of different types may share a handle.
struct TempTable {
  std::vector<std::unique_ptr<CGdiObject>> objects;
  ~TempTable() {
    for (auto& o : objects) o->Detach();
  }
};

thread_local TempTable t_temps;

}  // namespace

CGdiObject* CGdiObject::FindTemporary(HGDIOBJ object) {
  for (auto it = t_temps.objects.rbegin(); it != t_temps.objects.rend(); ++it)
    if ((*it)->m_hObject == object) return it->get();
  return nullptr;
}

void CGdiObject::KeepTemporary(std::unique_ptr<CGdiObject> object) { t_temps.objects.push_back(std::move(object)); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) { return TemporaryOf<CGdiObject>(object); }

void AfxDeleteTempGdiObjects() {
  for (auto& o : t_temps.objects) o->Detach();
  t_temps.objects.clear();
}
