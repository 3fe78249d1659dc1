#pragma once
// CMissionManager: the lobby's scheduler of background missions: downloads that run up to
// a limit at once, downloads that wait for a place, and installations. The lobby itself
// has no mission: games are installed and brought up to date by the separate updater
// program, so in this program the manager stays empty from construction to exit. The
// main window takes it when it is constructed; nobody calls Update.
//
// A mission is stepped by Update; a step that returns false ends it: it is stopped and
// deleted. The manager owns every mission it holds and stops and deletes them all when it
// goes.
//
// Threads: the UI thread.

#include "base/ArrayList.h"

// A download of the scheduler: started when it gets a running place.
class CDownLoadMission {
 public:
  virtual ~CDownLoadMission() = default;
  virtual void Start() = 0;
  // One step; false when the download is over.
  virtual bool Step() = 0;
  virtual void Stop() = 0;
};

// An installation of the scheduler: it runs from the moment it is added.
class CInstallMission {
 public:
  virtual ~CInstallMission() = default;
  virtual bool Step() = 0;
  virtual void Stop() = 0;
};

class CMissionManager {
 public:
  static constexpr unsigned kDefaultRunningLimit = 20;

  // The process-wide manager, made on first use.
  static CMissionManager& GetInstance();

  CMissionManager() = default;
  CMissionManager(const CMissionManager&) = delete;
  CMissionManager& operator=(const CMissionManager&) = delete;
  virtual ~CMissionManager();

  // One scheduling step: the running downloads are stepped (a finished one goes), waiting
  // downloads fill the free places in their order and are started, the installations
  // are stepped (a finished one goes).
  virtual void Update();

  // The manager takes the missions over: a download waits for its place, an
  // installation runs at once.
  void AddDownload(CDownLoadMission* mission);
  void AddInstall(CInstallMission* mission);

  unsigned GetRunningCount() const { return running_.GetCount(); }
  unsigned GetWaitingCount() const { return waiting_.GetCount(); }
  unsigned GetInstallCount() const { return installs_.GetCount(); }
  unsigned GetRunningLimit() const { return runningLimit_; }

 private:
  MTLN::_ArrayList<CDownLoadMission*> running_;
  MTLN::_ArrayList<CDownLoadMission*> waiting_;
  MTLN::_ArrayList<CInstallMission*> installs_;
  unsigned runningLimit_ = kDefaultRunningLimit;
};
