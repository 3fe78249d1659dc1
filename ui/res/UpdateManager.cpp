#include "ui/res/UpdateManager.h"

#include <algorithm>

#include "platform/app/CWnd.h"

void CUpdateManager::AddUpdater(IUpdater* updater) {
  if (!updater) return;
  MTS::_AutoLock guard(lock_);
  pending_.erase(std::remove(pending_.begin(), pending_.end(), updater), pending_.end());
  if (std::find(active_.begin(), active_.end(), updater) == active_.end()) active_.push_back(updater);
}

void CUpdateManager::RemoveUpdater(IUpdater* updater) {
  if (!updater) return;
  MTS::_AutoLock guard(lock_);
  if (std::find(pending_.begin(), pending_.end(), updater) == pending_.end()) pending_.push_back(updater);
}

void CUpdateManager::Tick(float now) {
  // The tick thread has no message loop: a pass is its idle moment for the temporary
  // wrappers that drawing code may make.
  AfxLockTempMaps();
  {
    MTS::_AutoLock guard(lock_);
    for (IUpdater* removed : pending_) {
      auto it = std::find(active_.begin(), active_.end(), removed);
      if (it != active_.end()) active_.erase(it);
    }
    pending_.clear();
    // By index: an update may register further updaters, which run in this pass.
    for (std::size_t i = 0; i < active_.size(); ++i) {
      IUpdater* updater = active_[i];
      if (!updater->Update(now) &&
          std::find(pending_.begin(), pending_.end(), updater) == pending_.end())
        pending_.push_back(updater);
    }
  }
  AfxUnlockTempMaps(TRUE);
}

bool CUpdateManager::IsRegistered(IUpdater* updater) {
  MTS::_AutoLock guard(lock_);
  return std::find(active_.begin(), active_.end(), updater) != active_.end() &&
         std::find(pending_.begin(), pending_.end(), updater) == pending_.end();
}
