/*
 * Keeps dialog templates in a process-wide map keyed by id; one mutex guards each store and
 * lookup.
 */
#include "platform/app/DialogTemplate.h"

#include <map>
#include <mutex>

namespace platform::app {

namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::map<UINT, DialogTemplate>& Table() {
  static std::map<UINT, DialogTemplate> table;
  return table;
}

}  // namespace

void DialogTemplates::Register(UINT id, DialogTemplate dialogTemplate) {
  std::lock_guard<std::mutex> guard(Lock());
  Table()[id] = std::move(dialogTemplate);
}

bool DialogTemplates::Find(UINT id, DialogTemplate* out) {
  std::lock_guard<std::mutex> guard(Lock());
  auto it = Table().find(id);
  if (it == Table().end()) return false;
  // Copied while the lock is held, since a later Register may overwrite the entry; a null out only
  // tests existence.
  if (out) *out = it->second;
  return true;
}

}  // namespace platform::app
