/*
 * Moves each download from the waiting list to the running one and deletes it when its step
 * returns false. Update steps before it fills, so a place freed in a pass is taken again in the
 * same pass.
 */
#include "lobby/core/CMissionManager.h"

CMissionManager& CMissionManager::GetInstance() {
  static CMissionManager manager;
  return manager;
}

CMissionManager::~CMissionManager() {
  for (unsigned i = 0; i < running_.GetCount(); ++i) {
    running_.GetAt(i)->Stop();
    delete running_.GetAt(i);
  }
  // Waiting downloads were never started, so they are deleted without Stop.
  for (unsigned i = 0; i < waiting_.GetCount(); ++i) delete waiting_.GetAt(i);
  for (unsigned i = 0; i < installs_.GetCount(); ++i) {
    installs_.GetAt(i)->Stop();
    delete installs_.GetAt(i);
  }
}

void CMissionManager::AddDownload(CDownLoadMission* mission) {
  if (mission) waiting_.Add(mission);
}

void CMissionManager::AddInstall(CInstallMission* mission) {
  if (mission) installs_.Add(mission);
}

void CMissionManager::Update() {
  // The index advances only past a mission that stays; after RemoveAt the same place is looked at
  // again.
  for (unsigned i = 0; i < running_.GetCount();) {
    CDownLoadMission* mission = running_.GetAt(i);
    if (mission->Step()) {
      ++i;
      continue;
    }
    mission->Stop();
    delete mission;
    running_.RemoveAt(i);
  }
  while (running_.GetCount() < runningLimit_ && waiting_.GetCount() > 0) {
    CDownLoadMission* next = waiting_.GetAt(0);
    waiting_.RemoveAt(0);
    running_.Add(next);
    next->Start();
  }
  for (unsigned i = 0; i < installs_.GetCount();) {
    CInstallMission* mission = installs_.GetAt(i);
    if (mission->Step()) {
      ++i;
      continue;
    }
    mission->Stop();
    delete mission;
    installs_.RemoveAt(i);
  }
}
