#pragma once
// VField::VFGSManager: the framework's per-process core object and the base of the
// lobby's connection manager. It owns the main log with its remote-watch list, the
// command registry, the time base of the frame, two timer wheels, a command queue and the
// stage scheduler, and drives the network dispatcher once per frame through Run.
// A derived manager supplies the dispatcher's two package operations (FetchPackages,
// ReleasePackage), its object lookup and usually its own Run.
//
// Remote administration (command code 3) acts on watch, forward and variable requests
// only while SetRemoteAdminEnabled(true) allows it (off by default); variable requests
// run through RunOnTypeSystemThread, which a derived manager points at the thread that
// owns the typed-variable system.
//
// Threads: constructed on the UI thread; Run and everything it calls on the tick thread.
// LogPrintf and LogPrintfObj: any thread (they take the main log's lock and send to
// watchers after releasing it). The watch list and the paused flag change on the tick
// thread under the main log's lock.

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Array.h"
#include "base/ArrayList.h"
#include "base/DLinkList.h"
#include "base/FTimer.h"
#include "base/RBTree.h"
#include "base/SMWord.h"
#include "base/String.h"
#include "framework/GSGlobalID.h"
#include "framework/VFLogManager.h"
#include "framework/VFRNetBuffer.h"
#include "framework/VFRWatchLog.h"

class VFNetDispatcher;

namespace VField {

class GSObjectPure;
class VFFileVarBase;
class VFNCBase;
class VFNCSynTime;
class VFPureDevice;
class VFStageManager;
class VFTypeManager;
class VFVarDataBase;

class VFGSManager {
 public:
  using CommandTree = MTLN::_RBTree<VFNCBase*, MTS::_String>;
  using IdTree = MTLN::_RBTree<GSGlobalID, GSGlobalID>;
  using CommandQueue = MTLN::_DLinkList<VFCommandTask>;
  using WatchList = MTLN::_ArrayList<VFRWatchLog>;

  static constexpr std::uint8_t kNoServerKind = 0xFF;
  static constexpr std::uint16_t kNoServerIndex = 0xFFFF;
  static constexpr unsigned kWheelBits = 12;

  VFGSManager();
  VFGSManager(const VFGSManager&) = delete;
  VFGSManager& operator=(const VFGSManager&) = delete;

  // ---- virtual operations, in the order of the manager contract ----
  virtual ~VFGSManager();
  virtual GSObjectPure* FindObject(const GSGlobalID& id) { return nullptr; }
  virtual GSObjectPure* CreateObject(const GSGlobalID& id) { return nullptr; }
  virtual void ReleaseObject(const GSGlobalID& id) {}
  virtual void Run(float t);
  virtual VFPureDevice* GetForwardDevice() { return nullptr; }
  virtual int Broadcast(const std::uint8_t* packet, int length, unsigned flags) { return length; }
  // The dispatcher's package operations: move the whole incoming list to the end of the
  // work list (true when any moved), and move a package to the done list. The standard
  // forms are the dispatcher's MoveIncomingToWork and MoveToDone; an override that does
  // more still moves packages only through them.
  virtual bool FetchPackages() = 0;
  virtual void ReleasePackage(VFRNetBuffer* package) = 0;
  // The connection that reaches an object FindObject returned; none in the base.
  virtual VFPureDevice* GetObjectDevice(GSObjectPure* object) { return nullptr; }
  // Runs task(context) on the thread that owns the typed-variable system and returns when
  // it has run; the base runs it at once on the calling thread.
  virtual void RunOnTypeSystemThread(void (*task)(void* context), void* context) { task(context); }

  void RegisterBuiltinCommands();
  // The wheels' default handler (user: the manager).
  static void TimerFired(void* user, unsigned now, VFCommandTaskNode* task);

  // ---- log entry points ----
  int LogPrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int LogPrintfObj(GSGlobalID id, const char* format, ...) __attribute__((format(printf, 3, 4)));
  int LogPrintfV(const char* format, va_list args);
  static VFLogManager& GetMainLog();

  // ---- remote watches ----
  void AddWatch(const MTS::_String& filter, std::uint16_t number, std::uint16_t replyCode,
                std::uint8_t replySubType, const GSGlobalID& target, VFPureDevice* device);
  VFRWatchLog* FindWatch(const MTS::_String& filter, VFPureDevice* device, std::uint16_t number,
                         std::uint8_t serverKind, std::uint16_t serverIndex);
  void RemoveWatch(const MTS::_String& filter, VFPureDevice* device, std::uint16_t number,
                   std::uint8_t serverKind, std::uint16_t serverIndex);
  void RemoveWatches(std::uint16_t number);
  WatchList& GetWatchList() { return m_watches; }
  bool IsWatchingPaused() const { return m_bWatchPaused; }
  void SetWatchingPaused(bool paused);
  bool IsLogEnabled() const { return m_bLogEnabled; }
  void SetLogEnabled(bool enabled) { m_bLogEnabled = enabled; }

  // ---- administration ----
  bool IsRemoteAdminEnabled() const { return m_bRemoteAdmin; }
  void SetRemoteAdminEnabled(bool enabled) { m_bRemoteAdmin = enabled; }
  IdTree& GetIdTree() { return m_idTree; }
  VFFileVarBase* GetRootFile() { return m_pRootFile.get(); }
  MTS::_String& GetHeaderText() { return m_headerText; }

  // ---- state ----
  std::uint8_t GetServerKind() const { return m_serverKind; }
  std::uint16_t GetServerIndex() const { return m_serverIndex; }
  void SetServerId(std::uint8_t kind, std::uint16_t index) {
    m_serverKind = kind;
    m_serverIndex = index;
  }
  VFNetDispatcher* GetDispatcher() const { return m_pDispatcher; }
  CommandTree& GetCommandTree() { return m_commands; }
  CommandQueue& GetCommandQueue() { return m_commandQueue; }
  // Tasks given back at the end of this frame's Run (after the wheels advanced).
  MTLN::_ArrayList<VFCommandTaskNode*>& GetReleaseList() { return m_releaseTasks; }
  VFCommandWheel& GetMsWheel() { return *m_pMsWheel; }
  VFCommandWheel& GetCoarseWheel() { return *m_pCoarseWheel; }
  MTLN::_Array<VFVarDataBase*>& GetVariableTable() { return m_variables; }
  VFStageManager& GetStageManager() { return *m_pStages; }
  VFNCSynTime* GetSynTimePrototype() const { return m_pSynTime; }
  CFTimer& GetTimer() { return m_timer; }
  MTS::_SMWord& GetWordLexer() { return *m_pLexer; }
  float GetPreviousTime() const { return m_prevTime; }
  float GetCurrentTime() const { return m_curTime; }
  float GetClockTime() const { return m_clockTime; }
  std::uint32_t GetFramesPerSecond() const { return m_fps; }
  std::uint32_t GetFrameCounter() const { return m_frameCounter; }
  std::uint8_t GetWheelState() const { return m_wheelState; }
  void SetWheelState(std::uint8_t state) { m_wheelState = state; }
  std::uint8_t GetTimeSynchronised() const { return m_timeSynchronised; }
  void SetTimeSynchronised(std::uint8_t state) { m_timeSynchronised = state; }

 protected:
  // The time steps shared by the framework's Run and a derived one: previous := current;
  // current := t, or the synchronised clock after a new sample when t is 0 (t also sets
  // the clock's seconds when setClock); previous := current when it was 0.
  void StepTime(float t, bool setClock);
  void CountFrame();
  void SetupWheels(float seconds);
  // Removes a queued task: out of its package's list and the queue, back to the pool.
  static void RemoveTask(VFCommandTaskNode* task);

  float m_prevTime = 0.0f;
  float m_curTime = 0.0f;
  float m_clockTime = 0.0f;

 private:
  std::uint8_t m_serverKind = kNoServerKind;
  std::uint16_t m_serverIndex = kNoServerIndex;
  VFNetDispatcher* m_pDispatcher = nullptr;
  VFTypeManager* m_pTypes = nullptr;
  std::unique_ptr<VFCommandWheel> m_pMsWheel;
  std::unique_ptr<VFCommandWheel> m_pCoarseWheel;
  std::unique_ptr<MTS::_SMWord> m_pLexer;
  WatchList m_watches;
  IdTree m_idTree;
  VFLogManager& m_log;
  CommandQueue m_commandQueue;
  MTLN::_ArrayList<VFCommandTaskNode*> m_releaseTasks;
  std::uint32_t m_fps = 0;
  std::uint32_t m_frameCounter = 0;
  float m_secondStart = 0.0f;
  CommandTree m_commands;
  MTLN::_Array<VFVarDataBase*> m_variables;
  struct RootFileDeleter {
    void operator()(VFFileVarBase* file) const;
  };
  std::unique_ptr<VFFileVarBase, RootFileDeleter> m_pRootFile;
  MTS::_String m_headerText;
  std::uint8_t m_wheelState = 0;
  VFNCSynTime* m_pSynTime = nullptr;
  CFTimer m_timer;
  bool m_bLogEnabled = true;
  bool m_bWatchPaused = false;
  bool m_bRemoteAdmin = false;
  std::uint8_t m_timeSynchronised = 0;
  std::unique_ptr<VFStageManager> m_pStages;
};

}  // namespace VField
