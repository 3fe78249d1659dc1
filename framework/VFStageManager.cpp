/*
 * Turns a received text into a tree of stage records and drives them with a time queue. LoadStages
 * reads the text into file_, BuildStage gives each record its id and links, and Schedule queues
 * the stages that have a server. Update advances the queue, whose handler StageDue picks Start,
 * End or Restart by the stage's state; these may queue the following step. Queue entries and the
 * id table point at records inside file_, so all three must be replaced together. Scheduling a
 * stage sets current_, which makes LoadStages refuse until Restart clears it.
 */
#include "framework/VFStageManager.h"

#include <cstring>

#include "base/ListOfKey.h"
#include "base/StringMulCode.h"
#include "framework/VFFileVarBase.h"
#include "framework/VFGSManager.h"
#include "framework/VFNetDispatcher.h"
#include "framework/VFNetRecords.h"
#include "framework/VFTimerWheel.h"
#include "framework/VFTypeBase.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarDefineBase.h"
#include "framework/VFVarRef.h"
#include "platform/kernel/Time.h"

namespace VField {

namespace {

using Queue = VFTimerWheel<VFStageManager::TimeQueue>;

// Equals the default id of VFStageId, so a default-built id reads as "no stage" and marks a root's
// missing parent and owner.
constexpr std::uint16_t kNoStage = 0xFFFF;
constexpr const char* kStageTypeName = "VFRaceStage";
constexpr const char* kListTypeName = "VFListType";

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// DaysInMonth and CalendarMs both rest on this rule; changing it in one place only would make day
// carries and millisecond counts disagree.
bool IsLeap(int year) { return year % 4 == 0; }

// Days of the year before the month (1-12).
int MonthStart(int year, int month) {
  int days = 0;
  for (int m = 1; m < month && m <= 12; ++m) days += VFStageManager::DaysInMonth(year, m);
  return days;
}

// Rounds down, where C++ division rounds towards zero. Times before 2012 are negative:
// FloorDiv(-1, 1000) is -1 while -1 / 1000 is 0, which would merge the seconds on both sides of
// the epoch.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

void NextMonth(VFStageTime& t) {
  if (++t.month > 12) {
    t.month = 1;
    ++t.year;
  }
}

// Carries ripple upwards: 31 December becomes day 32, so day 1 of month 13, which NextMonth turns
// into January of the next year. The weekday is left alone, as CalendarMs does not read it.
void NextDay(VFStageTime& t) {
  if (++t.day > VFStageManager::DaysInMonth(t.year, t.month)) {
    t.day = 1;
    NextMonth(t);
  }
}

void NextHour(VFStageTime& t) {
  if (++t.hour > 23) {
    t.hour = 0;
    NextDay(t);
  }
}

void NextMinute(VFStageTime& t) {
  if (++t.minute > 59) {
    t.minute = 0;
    NextHour(t);
  }
}

// The member of the type (in any of its parts) whose value starts at offset, or null.
VFVarBase* MemberAt(VFTypeBase* type, std::uint32_t offset) {
  // A relative member's GetData counts from its own part, so the part's offset is added before the
  // comparison.
  const unsigned count = type->GetMemberCount();
  for (unsigned i = 0; i < count; ++i) {
    std::uint32_t part = 0;
    VFVarBase* member = type->GetMemberByIndexInParts(i, &part);
    if (member && member->IsRelative() && part + member->GetData() == offset) return member;
  }
  return nullptr;
}

}  // namespace

void VFStageManager::FileDeleter::operator()(VFFileVarBase* file) const { delete file; }

VFStageManager::VFStageManager(VFGSManager* manager)
    : manager_(manager), ids_(std::make_unique<StageIds>()) {
  VFNetDispatcher& dispatcher = VFNetDispatcher::GetInstance();
  dispatcher.SetEventHandler(10, 3, VFOnNetEvt{this, &VFStageManager::OnLoadStages});
  dispatcher.SetEventHandler(10, 4, VFOnNetEvt{this, &VFStageManager::OnIgnore});
  dispatcher.SetEventHandler(10, 5, VFOnNetEvt{this, &VFStageManager::OnStageInfo});
  dispatcher.SetEventHandler(10, 6, VFOnNetEvt{this, &VFStageManager::OnIgnore});
  Init();
}

VFStageManager::~VFStageManager() {
  // The handlers point at this object; a later package of code 10 finds placeholders.
  VFNetDispatcher& dispatcher = VFNetDispatcher::GetInstance();
  for (std::uint8_t sub = 3; sub <= 6; ++sub) {
    dispatcher.SetEventHandler(10, sub, VFOnNetEvt{nullptr, &VFStageManager::OnIgnore});
  }
  // Queue entries hold raw pointers to records that live in the file's variables, so the queue
  // goes before the file.
  queue_.first.reset();
  file_.reset();
}

VFStageTime VFStageManager::LocalTime() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  VFStageTime t;
  t.year = now.wYear;
  t.month = now.wMonth;
  t.day = now.wDay;
  // Windows numbers Sunday 0 and Monday 1; the rules number Monday 1 to Sunday 7, so only Sunday
  // needs changing.
  t.weekday = now.wDayOfWeek == 0 ? 7 : now.wDayOfWeek;
  t.hour = now.wHour;
  t.minute = now.wMinute;
  t.second = now.wSecond;
  t.millisecond = now.wMilliseconds;
  return t;
}

int VFStageManager::DaysInMonth(int year, int month) {
  // A month outside 1-12 must not index the table.
  if (month < 1 || month > 12) return 30;
  if (month == 2 && IsLeap(year)) return 29;
  return kMonthDays[month - 1];
}

// Whole days since 1 January 2012 are counted first, then scaled down to milliseconds. For 1 March
// 2012 00:00 MonthStart gives 31 + 29 = 60, so the result is 60 * 86,400,000 = 5,184,000,000.
// Years before 2012 subtract their days and give negative results.
std::int64_t VFStageManager::CalendarMs(const VFStageTime& t) {
  std::int64_t days = 0;
  for (int y = 2012; y < t.year; ++y) days += IsLeap(y) ? 366 : 365;
  for (int y = t.year; y < 2012; ++y) days -= IsLeap(y) ? 366 : 365;
  days += MonthStart(t.year, t.month) + t.day - 1;
  return (((days * 24 + t.hour) * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond;
}

void VFStageManager::ResetQueue() {
  Queue::Setup(queue_, now_, kQueueBits);
  queue_.handler = {this, &VFStageManager::StageDue};
}

void VFStageManager::Init() {
  // The wall clock is read once here to fix the offset; afterwards RefreshNow derives now_ from
  // ticks alone, so setting the system clock does not move it.
  now_ = CalendarMs(LocalTime());
  // 64-bit ticks: stage time runs on past the 49 days after which the 32-bit count wraps.
  clockOffset_ = now_ - static_cast<std::int64_t>(GetTickCount64());
  ResetQueue();
}

void VFStageManager::RefreshNow() { now_ = static_cast<std::int64_t>(GetTickCount64()) + clockOffset_; }

void VFStageManager::Update() {
  // Must come before Advance: the steps run from StageDue compute their next due times from now_.
  RefreshNow();
  Queue::Advance(queue_, now_);
}

VFStageTime VFStageManager::NextOccurrence(const VFRaceStage& stage) const {
  return NextOccurrence(stage, LocalTime());
}

// Starts from the present second and lets each rule overwrite its field, from month down to
// second; a field without a rule keeps its current value. With no rules at all the result is the
// present second, which Schedule does not queue.
VFStageTime VFStageManager::NextOccurrence(const VFRaceStage& stage, const VFStageTime& now) {
  VFStageTime t = now;
  t.millisecond = 0;
  if (stage.ruleMonth != 0) {
    t.month = stage.ruleMonth;
    // March asked for in November lies in the next year; the current month itself stays in this
    // year.
    if (t.month < now.month) ++t.year;
  } else if (stage.ruleQuarter != 0) {
    const int q = stage.ruleQuarter;
    const int position = now.month % 3;
    const int quarter = now.month / 3;
    if (position < q) {
      t.month = q + quarter * 3;
    } else if (quarter == 3) {
      ++t.year;
      t.month = q;
    } else {
      t.month = quarter * 3 + 3 + q;
    }
    // From December the next quarter lies in the next year.
    if (t.month > 12) {
      t.month -= 12;
      ++t.year;
    }
  }

  if (stage.ruleDay != 0) {
    // Today already counts as past. With ruleDay 31 alone, 30 January gives 31 January, while 31
    // January 2013 moves to February and is cut to the 28th.
    if (now.day >= stage.ruleDay) NextMonth(t);
    const int last = DaysInMonth(t.year, t.month);
    t.day = stage.ruleDay < last ? stage.ruleDay : last;
  } else if (stage.ruleWeekday != 0) {
    // The same weekday means a full week ahead. From Wednesday 29 January 2014 with Monday asked
    // for, 29 + 1 - 3 + 7 = 34, which the loop below turns into 3 February.
    t.day = now.day + stage.ruleWeekday - now.weekday + (now.weekday >= stage.ruleWeekday ? 7 : 0);
    while (t.day > DaysInMonth(t.year, t.month)) {
      t.day -= DaysInMonth(t.year, t.month);
      NextMonth(t);
    }
  } else {
    // Today's day in a shorter month that the month rule chose is that month's last day.
    const int last = DaysInMonth(t.year, t.month);
    if (t.day > last) t.day = last;
  }

  if (stage.ruleHour != 0) {
    // The rule stores the hour plus one so that 0 can mean any: ruleHour 10 is 09:xx. The running
    // hour counts as past, so at 09:30 the next day is taken.
    const int hour = stage.ruleHour - 1;
    if (now.hour >= hour) NextDay(t);
    t.hour = hour;
  }
  if (stage.ruleMinute != 0) {
    const int minute = stage.ruleMinute - 1;
    if (now.minute >= minute) NextHour(t);
    t.minute = minute;
  }
  if (stage.ruleSecond != 0) {
    const int second = stage.ruleSecond - 1;
    if (now.second >= second) NextMinute(t);
    t.second = second;
  }
  return t;
}

VFRaceStage* VFStageManager::FindStage(VFStageId id) {
  // Ids also arrive from the network through SetStageInfo, so a foreign kind or an id without an
  // entry gives null.
  if (id.kind != kStageKind) return nullptr;
  auto* item = ids_->GetAt(id.id);
  return item ? item->value : nullptr;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
bool VFStageManager::IsStageType(VFVarBase* variable) {
  if (!variable) return false;
  VFTypeBase* stageType = FindTypeByName(kStageTypeName);
  VFTypeBase* type = variable->GetType();
  if (!stageType || !type || !type->IsA(stageType)) return false;
  // The record is read in place: its texts must be where the type keeps texts.
  if (type->GetSize() < kStageChildrenOffset) return false;
  VFVarBase* name = MemberAt(type, offsetof(VFRaceStage, name));
  VFVarBase* server = MemberAt(type, offsetof(VFRaceStage, serverName));
  return name && server && name->GetType() && name->GetType()->HoldsTextFirst() && server->GetType() &&
         server->GetType()->HoldsTextFirst();
}

#pragma GCC diagnostic pop

// Fills the record inside the variable's own value, so the pointer returned lives only as long as
// the variable. With keepIds the id from the text is reserved, otherwise a new one is written into
// the record. Children are built depth first; null means the variable is no stage.
VFRaceStage* VFStageManager::BuildStage(VFVarBase* variable, VFStageId parent, VFStageId owner, bool keepIds) {
  if (!IsStageType(variable)) return nullptr;
  auto* record = static_cast<VFRaceStage*>(variable->GetValueAt(nullptr));
  if (!record) return nullptr;
  record->kind = kStageKind;
  std::uint16_t id = record->stageId;
  if (keepIds) {
    ids_->AllocAt(id);
  } else {
    id = static_cast<std::uint16_t>(ids_->Alloc());
    record->stageId = id;
  }
  // Server values that came with the text are discarded; only the variable found through
  // serverName may set them.
  record->serverKind = 0xFF;
  record->serverIndex = 0xFFFF;
  VFVarRef server = FindVarByPath(record->serverName + ".GID");
  if (!server.IsEmpty()) {
    std::uint8_t bytes[3] = {0xFF, 0xFF, 0xFF};
    server.GetValue(bytes);
    record->serverKind = bytes[0];
    // The index is little-endian: bytes 2, 0x34, 0x12 give kind 2 and index 0x1234.
    record->serverIndex = static_cast<std::uint16_t>(bytes[1] | (bytes[2] << 8));
  }
  if (auto* item = ids_->GetAt(id)) item->value = record;
  record->owner = owner;
  record->state = 0;
  record->parent = parent.id == kNoStage ? VFStageId{} : parent;

  if (children_.size() <= id) children_.resize(static_cast<std::size_t>(id) + 1);
  children_[id].clear();
  const VFStageId self{kStageKind, id};
  VFTypeBase* type = variable->GetType();
  VFVarBase* list = MemberAt(type, kStageChildrenOffset);
  if (list && list->GetType() && list->GetType()->GetName() == kListTypeName) {
    void* value = variable->GetValueAt(nullptr);
    auto* elements = static_cast<MTLN::_ListOfKey<VFVarBase*>*>(list->GetValueAt(value));
    const unsigned count = elements ? elements->GetCount() : 0;
    for (unsigned i = 0; i < count; ++i) {
      auto* node = elements->GetAt(i);
      if (!node) continue;
      // A root has no owner, so its children get the root; deeper stages inherit that same root.
      const VFStageId childOwner = owner.id == kNoStage ? self : owner;
      if (VFRaceStage* child = BuildStage(node->payload, self, childOwner, keepIds)) {
        const std::uint16_t childId = child->stageId;  // a copy: the record is packed
        // Indexed afresh each time, because the recursive call may resize children_ and would
        // leave a held reference dangling.
        children_[id].push_back(childId);
      }
    }
  }
  return record;
}

void VFStageManager::Enqueue(VFRaceStage* stage, std::int64_t due) {
  QueueNode* node = Queue::NewTask(queue_);
  node->payload.due = due;
  node->payload.data = stage;
  node->payload.fired = 1;
  Queue::Insert(queue_, node);
}

// Puts the stage back to waiting and queues its start, then does the same for its children. A
// stage without a server is not queued itself, but its children are still visited.
void VFStageManager::Schedule(VFStageId id, bool soon) {
  VFRaceStage* stage = FindStage(id);
  if (!stage) return;
  if (HasServer(*stage)) {
    stage->state = 0;
    RefreshNow();
    const std::int64_t due = soon ? now_ + 1000 : CalendarMs(NextOccurrence(*stage));
    // Compares whole seconds, since occurrences have no milliseconds: now 5,900 and due 5,000 fall
    // in the same second and nothing is queued. The soon case, one second ahead, passes.
    if (FloorDiv(due, 1000) > FloorDiv(now_, 1000)) Enqueue(stage, due);
    current_ = id;
  }
  if (stage->hasChildren && id.id < children_.size()) {
    const std::vector<std::uint16_t> children = children_[id.id];
    for (std::uint16_t child : children) Schedule(VFStageId{kStageKind, child}, soon);
  }
}

void VFStageManager::StageDue(void* user, std::int64_t now, QueueNode* entry) {
  auto* self = static_cast<VFStageManager*>(user);
  if (!self || !entry || !entry->payload.data) return;
  VFRaceStage* stage = entry->payload.data;
  ++self->dueCount_;
  bool done = false;
  switch (stage->state) {
    case 0:
      done = self->Start(stage);
      break;
    case 1:
      done = self->End(stage);
      break;
    case 2:
      done = self->Restart(stage);
      break;
    default:
      break;
  }
  // A step that was refused, by its hook or its own checks, sends the stage back to waiting for
  // its next occurrence.
  if (!done) self->Schedule(VFStageId{kStageKind, stage->stageId}, false);
}

// The hook runs before the state changes, so a hook returning -1 leaves the stage waiting.
bool VFStageManager::Start(VFRaceStage* stage) {
  if (!stage || !HasServer(*stage) || stage->state != 0 || !startHook_.function) return false;
  if (startHook_.function(startHook_.user, stage) == -1) return false;
  stage->state = 1;
  // One day, 2 hours and 30 seconds give (24 + 2) * 3600 + 30 = 93,630 seconds.
  const double seconds = (static_cast<double>(stage->days) * 24.0 + stage->hours) * 3600.0 + stage->seconds;
  const std::int64_t end = now_ + static_cast<std::int64_t>(seconds * 1000.0);
  if (FloorDiv(end, 1000) > FloorDiv(now_, 1000)) Enqueue(stage, end);
  return true;
}

bool VFStageManager::End(VFRaceStage* stage) {
  if (!stage || !HasServer(*stage) || stage->state != 1 || !endHook_.function) return false;
  if (endHook_.function(endHook_.user, stage) == -1) return false;
  stage->state = 2;
  // A delay of zero or more takes precedence over restartFlag. With a negative delay, flag 0
  // restarts at once and another flag leaves the stage ended with nothing queued.
  if (stage->restartDelay >= 0.0f) {
    const std::int64_t at = now_ + static_cast<std::int64_t>(static_cast<double>(stage->restartDelay) * 1000.0);
    if (at > now_) Enqueue(stage, at);
  } else if (stage->restartFlag == 0) {
    Restart(stage);
  }
  return true;
}

bool VFStageManager::Restart(VFRaceStage* stage) {
  if (!stage || !HasServer(*stage) || stage->state == 0 || !restartHook_.function) return false;
  if (restartHook_.function(restartHook_.user, stage) == -1) return false;
  stage->state = 0;
  // Lets LoadStages accept a new text again.
  current_ = VFStageId{};
  const std::int64_t next = CalendarMs(NextOccurrence(*stage));
  if (FloorDiv(next, 1000) > FloorDiv(now_, 1000)) Enqueue(stage, next);
  return true;
}

void VFStageManager::ResetStages() {
  // The queue goes too: its entries point into the values of the stage file.
  RefreshNow();
  ResetQueue();
  file_.reset();
  ids_ = std::make_unique<StageIds>();
  children_.clear();
}

int VFStageManager::LoadStages(const std::uint8_t* payload, int length) {
  // Checked before anything is reset, so a refused load leaves the existing stages and queue
  // untouched.
  if (current_.id != kNoStage) return -1;
  ResetStages();
  if (!FindTypeByName(kStageTypeName)) return -1;
  file_.reset(new VFFileVarBase());
  MTS::_StringMulCode lines(BoundedText(payload, length, kStageTextOffset), "\n");
  if (!file_->ReadText(lines, nullptr, true)) return 0;
  if (VFRaceStage* root = BuildStage(file_.get(), VFStageId{}, VFStageId{}, true)) {
    Schedule(VFStageId{kStageKind, root->stageId}, true);
  }
  return 0;
}

// Checks everything before the first write, so a refused package changes nothing. The restart
// settings are read when the stage ends; the participants form one list for the manager, replaced
// by each accepted package.
int VFStageManager::SetStageInfo(const std::uint8_t* payload, int length) {
  if (!payload || length < static_cast<int>(sizeof(VFStageInfoHead))) return -1;
  VFStageInfoHead head;
  std::memcpy(&head, payload, sizeof head);
  if (head.kind != kStageKind) return -1;
  VFRaceStage* stage = FindStage(VFStageId{head.kind, head.stageId});
  if (!stage || !HasServer(*stage)) return -1;
  stage->restartDelay = head.restartDelay;
  stage->restartFlag = head.restartFlag;
  participants_.Clear();
  // Only the keys that were received are read.
  const unsigned room = static_cast<unsigned>(length - static_cast<int>(sizeof head)) / sizeof(GSGlobalID);
  // The smaller number wins: a count of 10 with bytes for 4 keys reads 4.
  const unsigned count = head.count < room ? head.count : room;
  for (unsigned i = 0; i < count; ++i) {
    GSGlobalID key;
    std::memcpy(&key, payload + sizeof head + i * sizeof(GSGlobalID), sizeof key);
    participants_.Add(key);
  }
  return 0;
}

int VFStageManager::OnLoadStages(void* user, std::uint8_t* payload, int length) {
  return static_cast<VFStageManager*>(user)->LoadStages(payload, length);
}

int VFStageManager::OnStageInfo(void* user, std::uint8_t* payload, int length) {
  return static_cast<VFStageManager*>(user)->SetStageInfo(payload, length);
}

}  // namespace VField
