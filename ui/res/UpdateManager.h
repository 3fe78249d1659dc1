#pragma once
// The updater list: objects that change with time (scrolling texts, progress bars,
// blinking item slots, the lottery wheel) register here instead of running timers of
// their own. The application's tick thread calls Tick about every 25 ms with the time in
// seconds; every registered object gets Update in registration order. An object leaves by
// unregistering (effective at the start of the next pass; the list only compares the
// pointer afterwards, so the object may be deleted at once) or by answering false.
//
// Threads: Tick on the tick thread only; AddUpdater and RemoveUpdater from any thread.
// One lock guards the lists and is held for the whole pass, so an update never runs
// while another thread is inside AddUpdater or RemoveUpdater, and an object that has
// unregistered is not called after the call returned. Lock order: this list's lock, then
// the lock of a control that redraws; code holding a control's lock never calls
// AddUpdater or RemoveUpdater.

#include <vector>

#include "base/Lock.h"

class IUpdater {
 public:
  // now: seconds. False asks to be removed.
  virtual bool Update(float now) = 0;

 protected:
  IUpdater() = default;
  virtual ~IUpdater() = default;
  IUpdater(const IUpdater&) = default;
  IUpdater& operator=(const IUpdater&) = default;
};

class CUpdateManager {
 public:
  CUpdateManager() = default;
  CUpdateManager(const CUpdateManager&) = delete;
  CUpdateManager& operator=(const CUpdateManager&) = delete;

  void AddUpdater(IUpdater* updater);
  void RemoveUpdater(IUpdater* updater);
  void Tick(float now);
  // Registered and not yet removed (for tests and the demonstration).
  bool IsRegistered(IUpdater* updater);

 private:
  MTS::_Lock lock_;
  std::vector<IUpdater*> active_;
  std::vector<IUpdater*> pending_;  // removals for the start of the next pass
};
