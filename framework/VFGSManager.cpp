#include "framework/VFGSManager.h"

#include <cstring>

#include "base/HighResClock.h"
#include "base/StringMulCode.h"
#include "framework/VFFileVarBase.h"
#include "framework/VFGMTNID.h"
#include "framework/VFNCSynTime.h"
#include "framework/VFNetDispatcher.h"
#include "framework/VFNetRecords.h"
#include "framework/VFStageManager.h"
#include "framework/VFTimerWheel.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarDataBase.h"
#include "socket/VFPureDevice.h"

namespace VField {

namespace {

using Wheel = VFTimerWheel<VFCommandWheel>;

// True when every blank-separated word of the filter occurs in the text (byte-exact).
bool FilterMatches(const MTS::_String& filter, const MTS::_String& text) {
  MTS::_StringMulCode words(filter, " ");
  for (MTS::_String word = words.GetFirst(); !words.IsEnd(); word = words.GetNext()) {
    if (word.IsEmpty()) continue;
    if (!text.Contains(word.GetString())) return false;
  }
  return true;
}

struct WatchSend {
  VFPureDevice* device;
  VFWatchLineHead head;
};

}  // namespace

// The root file is also in the type system's list of loaded files, and clearing every
// variable deletes it there: the manager deletes it only while it still lives.
void VFGSManager::RootFileDeleter::operator()(VFFileVarBase* file) const {
  if (file && VFFileVarBase::GetPool().IsUsed(file)) delete file;
}

VFLogManager& VFGSManager::GetMainLog() {
  static VFLogManager log;
  return log;
}

VFGSManager::VFGSManager() : m_log(GetMainLog()), m_commandQueue(&VFCommandWheel::GetNodePool()) {
  m_pMsWheel = std::make_unique<VFCommandWheel>();
  m_pCoarseWheel = std::make_unique<VFCommandWheel>();
  HighResClock& clock = HighResClock::GetInstance();
  double now;
  clock.Sample(now);
  m_pDispatcher = &VFNetDispatcher::GetInstance();
  m_pDispatcher->SetOwner(this);
  m_pStages = std::make_unique<VFStageManager>(this);
  m_pLexer = std::make_unique<MTS::_SMWord>();
  SetupWheels(static_cast<float>(now));
  m_pTypes = &VFTypeManager::GetInstance();
  RegisterBuiltinCommands();
  m_pRootFile.reset(new VFFileVarBase());
  m_bWatchPaused = false;
  m_bLogEnabled = true;
  LogPrintf("Server Load success");
}

VFGSManager::~VFGSManager() {
  m_timer.Stop();
  if (m_pDispatcher && m_pDispatcher->GetOwner() == this) m_pDispatcher->SetOwner(nullptr);
  while (VFCommandTaskNode* task = m_commandQueue.GetHead()) RemoveTask(task);
  m_pStages.reset();
}

void VFGSManager::SetupWheels(float seconds) {
  // The millisecond wheel counts the low 32 bits of the milliseconds; the coarse wheel
  // counts hours both when it is set up and when it advances.
  const auto ms = static_cast<std::uint32_t>(static_cast<std::int64_t>(static_cast<double>(seconds) * 1000.0));
  Wheel::Setup(*m_pMsWheel, ms, kWheelBits);
  Wheel::Setup(*m_pCoarseWheel, static_cast<std::uint32_t>(seconds / 3600.0f), kWheelBits);
  m_pMsWheel->handler = {this, &VFGSManager::TimerFired};
  m_pCoarseWheel->handler = {this, &VFGSManager::TimerFired};
}

void VFGSManager::RegisterBuiltinCommands() {
  m_pSynTime = VFNCBase::AllocAt<VFNCSynTime>(VFNCSynTime::kCode);
  m_commands.Insert(m_pSynTime, "VFNCSynTime");
  VFGMTNID* admin = VFNCBase::AllocAt<VFGMTNID>(VFGMTNID::kCode);
  m_commands.Insert(admin, "VFGMTNID");
}

void VFGSManager::StepTime(float t, bool setClock) {
  m_prevTime = m_curTime;
  HighResClock& clock = HighResClock::GetInstance();
  if (t != 0.0f) {
    if (setClock) clock.SetSeconds(t);
    m_curTime = t;
  } else {
    // This sample's own reading: receive threads sample the clock at the same time.
    double now;
    clock.Sample(now);
    m_curTime = m_clockTime = static_cast<float>(now);
  }
  if (m_prevTime == 0.0f) m_prevTime = m_curTime;
}

void VFGSManager::CountFrame() {
  if (m_secondStart == 0.0f || m_curTime - m_secondStart < 0.0f) {
    m_fps = 0;
    m_secondStart = m_curTime;
    m_frameCounter = 0;
  }
  ++m_frameCounter;
  if (m_curTime - m_secondStart >= 1.0f) {
    if (m_fps == 0) m_fps = m_frameCounter;
    m_secondStart = m_curTime;
    m_fps = (m_frameCounter + m_fps) / 2;
    m_frameCounter = 0;
  }
}

void VFGSManager::RemoveTask(VFCommandTaskNode* task) { VFNetDispatcher::DiscardTask(task); }

void VFGSManager::Run(float t) {
  HighResClock& clock = HighResClock::GetInstance();
  if (m_wheelState == 1) {
    double now;
    clock.Sample(now);
    m_curTime = m_clockTime = static_cast<float>(now);
    m_pMsWheel = std::make_unique<VFCommandWheel>();
    m_pCoarseWheel = std::make_unique<VFCommandWheel>();
    SetupWheels(m_curTime);
    m_wheelState = 2;
  }
  StepTime(t, false);
  CountFrame();
  m_pDispatcher->DispatchPending(this);
  for (VFCommandTaskNode* task = m_commandQueue.GetHead(); task;) {
    VFCommandTaskNode* next = task->next;
    if (task->payload.skip) {
      RemoveTask(task);
    } else {
      m_pDispatcher->RunTask(this, task, -1, 0);
    }
    task = next;
  }
  m_pDispatcher->DispatchIncoming(this);
  Wheel::Advance(*m_pMsWheel, static_cast<std::uint32_t>(clock.syncMilliseconds.load()));
  Wheel::Advance(*m_pCoarseWheel, static_cast<std::uint32_t>(clock.GetSyncTime() / 3600.0));
  for (unsigned i = 0; i < m_releaseTasks.GetCount(); ++i) RemoveTask(m_releaseTasks.GetAt(i));
  m_releaseTasks.Clear();
  m_pDispatcher->RecycleBuffers();
  m_pStages->Update();
}

void VFGSManager::TimerFired(void* user, unsigned now, VFCommandTaskNode* task) {
  auto* manager = static_cast<VFGSManager*>(user);
  if (!manager || !task) return;
  const unsigned slot = task->payload.fired;
  MTLN::_Array<VFVarDataBase*>& table = manager->m_variables;
  table.Reserve(slot + 1);
  if (VFVarDataBase* variable = table.GetAt(slot)) variable->SetValue(task->payload.value, nullptr);
  manager->m_pDispatcher->RunTask(manager, task, -1, 0);
}

// ---- log entry points ----

int VFGSManager::LogPrintfV(const char* format, va_list args) {
  std::vector<WatchSend> sends;
  MTS::_String text;
  {
    MTS::_AutoLock guard(m_log.GetLock());
    if (!m_bLogEnabled) return 0;
    m_log.Format(text, format, args);
    if (!m_bWatchPaused) {
      for (unsigned i = 0; i < m_watches.GetCount(); ++i) {
        const VFRWatchLog& watch = m_watches.GetAt(i);
        if (watch.serverKind != m_serverKind || watch.serverIndex != m_serverIndex) continue;
        if (!watch.target.IsNone()) continue;
        if (!watch.device || !FilterMatches(watch.filter, text)) continue;
        sends.push_back({watch.device, {watch.replyCode, watch.replySubType, watch.watcherNumber}});
      }
    }
  }
  if (sends.empty()) return 0;
  // The packets go out after the log lock is released: a send may block on the socket,
  // and every thread that logs would wait behind it.
  std::uint8_t packet[sizeof(VFWatchLineHead) + kWatchTextMax + 2];
  int textLength = text.GetLength();
  if (textLength > kWatchTextMax) textLength = kWatchTextMax;
  std::memcpy(packet + sizeof(VFWatchLineHead), text.GetString(), static_cast<std::size_t>(textLength));
  packet[sizeof(VFWatchLineHead) + textLength] = 0;
  packet[sizeof(VFWatchLineHead) + textLength + 1] = 0;
  const int length = textLength + 1 + 6;
  for (const WatchSend& send : sends) {
    std::memcpy(packet, &send.head, sizeof send.head);
    send.device->SendData(packet, length, 0);
  }
  return 0;
}

int VFGSManager::LogPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogPrintfV(format, args);
  va_end(args);
  return 0;
}

int VFGSManager::LogPrintfObj(GSGlobalID id, const char* format, ...) {
  if (id.kind != 6) return 0;
  va_list args;
  va_start(args, format);
  LogPrintfV(format, args);
  va_end(args);
  return 0;
}

// ---- remote watches ----

VFRWatchLog* VFGSManager::FindWatch(const MTS::_String& filter, VFPureDevice* device, std::uint16_t number,
                                    std::uint8_t serverKind, std::uint16_t serverIndex) {
  MTS::_AutoLock guard(m_log.GetLock());
  for (unsigned i = 0; i < m_watches.GetCount(); ++i) {
    VFRWatchLog& watch = m_watches.GetAt(i);
    if (watch.filter == filter && watch.device == device && watch.watcherNumber == number &&
        watch.serverKind == serverKind && watch.serverIndex == serverIndex) {
      return &watch;
    }
  }
  return nullptr;
}

void VFGSManager::AddWatch(const MTS::_String& filter, std::uint16_t number, std::uint16_t replyCode,
                           std::uint8_t replySubType, const GSGlobalID& target, VFPureDevice* device) {
  MTS::_AutoLock guard(m_log.GetLock());
  if (FindWatch(filter, device, number, m_serverKind, m_serverIndex)) return;
  VFRWatchLog watch;
  watch.watcherNumber = number;
  watch.replyCode = replyCode;
  watch.replySubType = replySubType;
  watch.serverKind = m_serverKind;
  watch.serverIndex = m_serverIndex;
  watch.target = target;
  watch.filter = filter;
  watch.device = device;
  m_watches.Add(watch);
}

void VFGSManager::RemoveWatch(const MTS::_String& filter, VFPureDevice* device, std::uint16_t number,
                              std::uint8_t serverKind, std::uint16_t serverIndex) {
  MTS::_AutoLock guard(m_log.GetLock());
  for (unsigned i = m_watches.GetCount(); i-- > 0;) {
    const VFRWatchLog& watch = m_watches.GetAt(i);
    if (watch.filter == filter && watch.device == device && watch.watcherNumber == number &&
        watch.serverKind == serverKind && watch.serverIndex == serverIndex) {
      m_watches.RemoveAt(i);
    }
  }
}

void VFGSManager::RemoveWatches(std::uint16_t number) {
  MTS::_AutoLock guard(m_log.GetLock());
  if (number == 0xFFFF) {
    m_watches.RemoveAll();
    return;
  }
  for (unsigned i = m_watches.GetCount(); i-- > 0;) {
    if (m_watches.GetAt(i).watcherNumber == number) m_watches.RemoveAt(i);
  }
}

void VFGSManager::SetWatchingPaused(bool paused) {
  MTS::_AutoLock guard(m_log.GetLock());
  m_bWatchPaused = paused;
}

}  // namespace VField
