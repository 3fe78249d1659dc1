#pragma once
// VField::VFStageManager: the stage scheduler. It runs calendar-driven stages (variables of
// the user type "VFRaceStage" or a type derived from it) that a server sends as
// data-language text (command 10): it builds the tree of stages, computes each stage's
// next occurrence from its calendar rule, keeps the due times in a locked time queue with
// signed 64-bit calendar milliseconds and moves each stage through its states (waiting 0,
// running 1, ended 2) when its time comes.
//
// Calendar milliseconds count from 1 January 2012 00:00:00.000 local time, every year
// divisible by 4 having 366 days. Stage time follows the 64-bit monotonic tick count, so it
// never wraps.
//
// The stage record is the variable's value. Its layout (VFRaceStage below) is the one a
// "VFRaceStage" type definition produces on this platform: packed scalars, texts and the
// child list at pointer-aligned offsets. A variable whose type does not lay out the two
// texts where the record has them is not taken as a stage.
//
// Threads: the tick thread only (the command-10 handlers run under the dispatcher lock,
// Update from the runtime manager's Run).

#include <cstdint>
#include <memory>
#include <vector>

#include "base/AllocID.h"
#include "base/ArrayList.h"
#include "base/String.h"
#include "base/TimeSortMap.h"
#include "framework/GSGlobalID.h"
#include "platform/kernel/WinTypes.h"

namespace VField {

class VFFileVarBase;
class VFGSManager;
class VFVarBase;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#pragma pack(push, 1)
struct VFStageId {
  std::uint8_t kind = 14;
  std::uint16_t id = 0xFFFF;
};

struct VFRaceStage {
  std::uint8_t kind;  // 14
  std::uint16_t stageId;
  VFStageId owner;
  VFStageId parent;  // kind 14, id 0xFFFF for a root
  std::uint8_t gap1[7];
  MTS::_String name;
  MTS::_String serverName;  // serverName + ".GID" names the server-id variable
  std::uint8_t serverKind;  // 0xFF, 0xFFFF: no server, the stage is not scheduled
  std::uint16_t serverIndex;
  std::uint32_t state;  // 0 waiting, 1 running, 2 ended
  std::uint8_t gap2[10];
  std::uint16_t days;  // duration
  float hours;
  float seconds;
  std::uint8_t gap3[8];
  std::uint8_t ruleMonth;    // 1-12, 0 any
  std::uint8_t ruleQuarter;  // month within a quarter 1-3, 0 any
  std::uint8_t ruleDay;      // day of month, 0 any
  std::uint8_t ruleWeekday;  // 1 Monday ... 7 Sunday, 0 any
  std::uint8_t ruleHour;     // hour + 1, 0 any
  std::uint8_t ruleMinute;   // minute + 1, 0 any
  std::uint8_t ruleSecond;   // second + 1, 0 any
  float restartDelay;        // seconds; negative: none
  std::uint16_t restartFlag;  // 0: restart by the calendar rule
  std::uint8_t gap4[21];
  std::uint8_t hasChildren;
  std::uint8_t gap5[10];
  // offset 128: the child stage variables (a list-typed member)
};
#pragma pack(pop)
static_assert(offsetof(VFRaceStage, name) == 16 && offsetof(VFRaceStage, serverName) == 32,
              "texts sit at pointer-aligned offsets");
static_assert(offsetof(VFRaceStage, state) == 51 && offsetof(VFRaceStage, ruleMonth) == 83 &&
              offsetof(VFRaceStage, restartFlag) == 94 && offsetof(VFRaceStage, hasChildren) == 117,
              "scalars are packed");
#pragma GCC diagnostic pop
inline constexpr std::uint32_t kStageChildrenOffset = 128;

// A local date and time; hour, minute and second as the clock shows them (0-23, 0-59).
struct VFStageTime {
  int year = 2012;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int weekday = 7;  // 1 Monday ... 7 Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

class VFStageManager {
 public:
  using TimeQueue = MTLT::_TimeSortMapSingle<VFRaceStage*, std::int64_t>;
  using StageIds = MTLN::_AllocID<VFRaceStage*, unsigned long>;
  using ChildIds = std::vector<std::vector<std::uint16_t>>;
  using QueueNode = TimeQueue::TaskNode;

  // {user, function(user, stage) -> int}; an empty hook makes its step fail.
  struct Hook {
    void* user = nullptr;
    int (*function)(void* user, VFRaceStage* stage) = nullptr;
  };

  static constexpr std::uint8_t kStageKind = 14;
  static constexpr unsigned kQueueBits = 12;

  // Registers the command-10 handlers with the dispatcher and sets the queue up (Init).
  explicit VFStageManager(VFGSManager* manager);
  ~VFStageManager();
  VFStageManager(const VFStageManager&) = delete;
  VFStageManager& operator=(const VFStageManager&) = delete;

  void Init();
  void Update();

  VFRaceStage* BuildStage(VFVarBase* variable, VFStageId parent, VFStageId owner, bool keepIds);
  void Schedule(VFStageId stage, bool soon);
  static void StageDue(void* user, std::int64_t now, QueueNode* entry);
  bool Start(VFRaceStage* stage);
  bool End(VFRaceStage* stage);
  bool Restart(VFRaceStage* stage);

  // Command 10: sub 3 loads the stage text, sub 5 sets a stage's restart settings and
  // participants. -1 when refused, else 0. Texts and counts are bounded by length.
  int LoadStages(const std::uint8_t* payload, int length);
  int SetStageInfo(const std::uint8_t* payload, int length);

  // ---- calendar ----
  VFStageTime NextOccurrence(const VFRaceStage& stage) const;
  static VFStageTime NextOccurrence(const VFRaceStage& stage, const VFStageTime& now);
  static std::int64_t CalendarMs(const VFStageTime& time);
  static int DaysInMonth(int year, int month);
  static VFStageTime LocalTime();

  std::int64_t GetNow() const { return now_; }
  VFStageId GetCurrentStage() const { return current_; }
  StageIds& GetStageIds() { return *ids_; }
  TimeQueue& GetTimeQueue() { return queue_; }
  MTLN::_ArrayList<GSGlobalID>& GetParticipants() { return participants_; }
  unsigned GetDueCount() const { return dueCount_; }

 private:
  static int OnLoadStages(void* user, std::uint8_t* payload, int length);
  static int OnStageInfo(void* user, std::uint8_t* payload, int length);
  static int OnIgnore(void* user, std::uint8_t* payload, int length) { return 0; }

  void RefreshNow();
  void ResetQueue();
  void Enqueue(VFRaceStage* stage, std::int64_t due);
  VFRaceStage* FindStage(VFStageId id);
  static bool IsStageType(VFVarBase* variable);
  void ResetStages();
  static bool HasServer(const VFRaceStage& stage) { return stage.serverKind != 0xFF && stage.serverIndex != 0xFFFF; }

  VFGSManager* manager_;
  struct FileDeleter {
    void operator()(VFFileVarBase* file) const;
  };
  std::unique_ptr<VFFileVarBase, FileDeleter> file_;
  std::unique_ptr<StageIds> ids_;
  ChildIds children_;  // child stage ids by stage id
  MTLN::_ArrayList<GSGlobalID> participants_;
  std::int64_t clockOffset_ = 0;
  std::int64_t now_ = 0;
  TimeQueue queue_;
  Hook startHook_;
  Hook endHook_;
  Hook restartHook_;
  VFStageId current_;
  unsigned dueCount_ = 0;
};

}  // namespace VField
