/*
 * Checks how a race stage gets its next start time and how stages arrive, are built and become
 * due. The calendar tests need no manager: they turn a rule and a time into a date and compare it
 * as text. The loading tests pass a command payload to LoadStages, which builds stages through the
 * type system, so the stage and server types have to be compiled and the server read before the
 * stage text. A stage whose server is found enters the time queue, and Update moves it on once the
 * test clock passes its time.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/TypeFile.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarBase.h"
#include "support/MessageBoxRecorder.h"

#include "framework/VFNetRecords.h"
#include "framework/VFStageManager.h"
#include "tests/framework/RuntimeTestSupport.h"

namespace {

using VField::VFRaceStage;
using VField::VFStageManager;
using VField::VFStageTime;

// The weekday is taken as given and not checked against the date. Monday is 1 and Sunday is 7, so
// 2012-01-01, a Sunday, is written with 7.
VFStageTime Time(int year, int month, int day, int weekday, int hour, int minute, int second) {
  VFStageTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.weekday = weekday;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

// The weekday is left out, so the comparisons below say nothing about the weekday NextOccurrence
// returns.
std::string Text(const VFStageTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

// A field left at 0 means that unit has no rule. This is why hours, minutes and seconds are stored
// plus 1: .hour = 9 means 08, and .second = 1 means second 0, which could not otherwise be told
// from "no rule".
struct Rule {
  int month = 0, quarter = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0;
};

// A stage record in plain bytes: the calendar reads only its rule bytes, never its texts.
struct StageBytes {
  // The zero fill makes each rule byte that is not set read as "no rule", and the alignment lets
  // the buffer be viewed as a record without running a constructor.
  alignas(8) unsigned char bytes[sizeof(VFRaceStage)] = {};
  const VFRaceStage& Get() const { return *reinterpret_cast<const VFRaceStage*>(bytes); }
};

StageBytes Stage(const Rule& rule) {
  StageBytes stage;
  // The order must follow the seven adjacent rule bytes of the record, from month to second,
  // because they are copied as one block.
  const std::uint8_t values[7] = {static_cast<std::uint8_t>(rule.month),   static_cast<std::uint8_t>(rule.quarter),
                                  static_cast<std::uint8_t>(rule.day),     static_cast<std::uint8_t>(rule.weekday),
                                  static_cast<std::uint8_t>(rule.hour),    static_cast<std::uint8_t>(rule.minute),
                                  static_cast<std::uint8_t>(rule.second)};
  // 83 is the byte offset of the first rule byte in VFRaceStage. If the record's layout changes
  // before that point, this number has to change with it, or the rules land in other fields.
  std::memcpy(stage.bytes + 83, values, sizeof values);  // ruleMonth .. ruleSecond
  return stage;
}

TEST(StageCalendar, MillisecondsSince2012) {
  EXPECT_EQ(VFStageManager::CalendarMs(Time(2012, 1, 1, 7, 0, 0, 0)), 0);
  // 2012 is a leap year, so the first day of 2013 lies 366 days after the zero point.
  EXPECT_EQ(VFStageManager::CalendarMs(Time(2013, 1, 1, 2, 0, 0, 0)), 366LL * 86400000);
  // Times before 2012 count backwards: one second before the zero point is -1000, not 0 or an
  // error.
  EXPECT_EQ(VFStageManager::CalendarMs(Time(2011, 12, 31, 6, 23, 59, 59)), -1000);
  EXPECT_EQ(VFStageManager::CalendarMs(Time(2012, 3, 1, 4, 1, 0, 0)), (31LL + 29) * 86400000 + 3600000);
  EXPECT_EQ(VFStageManager::DaysInMonth(2012, 2), 29);
  EXPECT_EQ(VFStageManager::DaysInMonth(2013, 2), 28);
  EXPECT_EQ(VFStageManager::DaysInMonth(2013, 4), 30);
}

// A unit with a rule moves forward to its next match and carries into the larger units, while
// units without a rule keep the value from now. With .minute = 11 at 23:30, minute 10 has passed,
// so the hour rolls over and the result is 00:10 on the next day. A day the month lacks is cut to
// its last day, so 31 in April gives the 30th.
TEST(StageCalendar, NextOccurrenceRules) {
  struct Case {
    const char* what;
    Rule rule;
    VFStageTime now;
    const char* expected;
  };
  // Rule hours, minutes and seconds are stored plus 1.
  const Case cases[] = {
      {"no rule: now", {}, Time(2013, 5, 10, 5, 8, 30, 15), "2013-05-10 08:30:15"},
      {"month later this year", {.month = 7}, Time(2013, 5, 10, 5, 8, 0, 0), "2013-07-10 08:00:00"},
      {"month already past", {.month = 2}, Time(2013, 5, 10, 5, 8, 0, 0), "2014-02-10 08:00:00"},
      {"day 31 in April", {.day = 31}, Time(2013, 4, 10, 3, 8, 0, 0), "2013-04-30 08:00:00"},
      {"day passed: next month", {.day = 5}, Time(2013, 12, 10, 2, 8, 0, 0), "2014-01-05 08:00:00"},
      {"Monday on a Monday", {.weekday = 1}, Time(2013, 5, 6, 1, 8, 0, 0), "2013-05-13 08:00:00"},
      {"Sunday across the month end", {.weekday = 7}, Time(2013, 5, 30, 4, 8, 0, 0), "2013-06-02 08:00:00"},
      {"hour passed: tomorrow", {.hour = 9}, Time(2013, 12, 31, 2, 8, 30, 0), "2014-01-01 08:30:00"},
      {"hour to come", {.hour = 21}, Time(2013, 5, 10, 5, 8, 30, 0), "2013-05-10 20:30:00"},
      {"minute passed: next hour", {.minute = 11}, Time(2013, 5, 10, 5, 23, 30, 0), "2013-05-11 00:10:00"},
      {"second passed: next minute", {.second = 1}, Time(2013, 5, 10, 5, 8, 59, 30), "2013-05-10 09:00:00"},
      // The month within a quarter, from every month of the year.
      {"quarter 1 from January", {.quarter = 1}, Time(2013, 1, 10, 4, 0, 0, 0), "2013-04-10 00:00:00"},
      {"quarter 3 from February", {.quarter = 3}, Time(2013, 2, 10, 7, 0, 0, 0), "2013-03-10 00:00:00"},
      {"quarter 2 from March", {.quarter = 2}, Time(2013, 3, 10, 7, 0, 0, 0), "2013-05-10 00:00:00"},
      {"quarter 1 from May", {.quarter = 1}, Time(2013, 5, 10, 5, 0, 0, 0), "2013-07-10 00:00:00"},
      {"quarter 3 from August", {.quarter = 3}, Time(2013, 8, 10, 6, 0, 0, 0), "2013-09-10 00:00:00"},
      {"quarter 3 from September", {.quarter = 3}, Time(2013, 9, 10, 2, 0, 0, 0), "2013-12-10 00:00:00"},
      {"quarter 1 from October", {.quarter = 1}, Time(2013, 10, 10, 4, 0, 0, 0), "2014-01-10 00:00:00"},
      {"quarter 2 from November", {.quarter = 2}, Time(2013, 11, 10, 7, 0, 0, 0), "2014-02-10 00:00:00"},
      {"quarter 1 from December", {.quarter = 1}, Time(2013, 12, 10, 2, 0, 0, 0), "2014-01-10 00:00:00"},
      {"quarter 3 from December", {.quarter = 3}, Time(2013, 12, 10, 2, 0, 0, 0), "2014-03-10 00:00:00"},
      {"quarter 2 on the 31st", {.quarter = 2}, Time(2013, 12, 31, 2, 0, 0, 0), "2014-02-28 00:00:00"},
  };
  // Quarter rules name the position of a month in its quarter: 1 stands for January, April, July
  // and October. The current month does not count as a match, so quarter 1 from January gives
  // April, and quarter 3 from December gives March of the next year. The day is cut afterwards:
  // December 31 with quarter 2 gives February 28.
  for (const Case& c : cases) {
    EXPECT_EQ(Text(VFStageManager::NextOccurrence(Stage(c.rule).Get(), c.now)), c.expected) << c.what;
  }
}

TEST(StageScheduler, CommandTenHandlersRefuseAndBoundTheirInput) {
  runtime_test::TestManager manager;
  VFStageManager& stages = manager.GetStageManager();
  // No "VFRaceStage" type: the stage text is refused.
  const std::string text = "Stage = [VFRaceStage] {";
  // Six header bytes come before the stage text in a load payload.
  std::vector<std::uint8_t> load = {10, 0, 3, 0, 0, 0};
  load.insert(load.end(), text.begin(), text.end());  // no NUL: read up to the length only
  EXPECT_EQ(stages.LoadStages(load.data(), static_cast<int>(load.size())), -1);

  VField::VFStageInfoHead head{10, 5, 14, 3, 1.5f, 0, 60000};
  std::vector<std::uint8_t> info(sizeof head);
  // The head is copied into a byte buffer because the handler takes raw payload bytes and a
  // length, as it would get them from a message.
  std::memcpy(info.data(), &head, sizeof head);
  EXPECT_EQ(stages.SetStageInfo(info.data(), static_cast<int>(info.size())), -1);  // no such stage
  // A length smaller than the head gives the same -1 as an unknown stage.
  EXPECT_EQ(stages.SetStageInfo(info.data(), 5), -1);
  // Both refused calls must leave the participant list untouched.
  EXPECT_EQ(stages.GetParticipants().GetCount(), 0u);

  // The dispatcher hands code 10 to these handlers; sub-commands 4 and 6 are consumed.
  runtime_test::Queue(runtime_test::Message(10, 4));
  runtime_test::Queue(runtime_test::Bytes(load.begin(), load.end()));
  manager.LobbyRun(1.0f);
  // The count shows that packages have come back to the free list after the run.
  EXPECT_EQ(VFNetDispatcher::GetInstance().CountPackages(VFNetDispatcher::ListId::kFree) > 0, true);
  stages.Update();  // the empty queue advances
}

}  // namespace

namespace {

// The record's layout written as a type definition: packed scalars, the texts and the
// child list at pointer-aligned offsets (the gaps are members nothing reads).
const char* const kStageType =
    "class VFRaceStage {"
    " VFByteType Kind; VFWORDType ID; VFByteType OwnerKind; VFWORDType OwnerID;"
    " VFByteType ParentKind; VFWORDType ParentID;"
    " VFStringType Name; VFStringType ServerName;"
    " VFByteType ServerKind; VFWORDType ServerIndex; VFDWORDType State;"
    " VFInt64Type Gap2a; VFWORDType Gap2b;"
    " VFWORDType Days; VFFloatType Hours; VFFloatType Seconds;"
    " VFInt64Type Gap3;"
    " VFByteType Month; VFByteType Quarter; VFByteType Day; VFByteType WeekDay;"
    " VFByteType Hour; VFByteType Minute; VFByteType Second;"
    " VFFloatType RestartDelay; VFWORDType RestartFlag;"
    " VFInt64Type Gap4a; VFInt64Type Gap4b; VFIntType Gap4c; VFByteType Gap4d;"
    " VFByteType HasChild; VFInt64Type Gap5a; VFWORDType Gap5b;"
    " VFListType Children; };";

// Gives each loading test an empty type system, a clock that moves only when told to, and a new
// manager. The clock member is constructed before SetUp runs, so it is already in place when the
// manager is made.
class StageLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VField::ResetTypeSystem();
    manager_ = std::make_unique<runtime_test::TestManager>();
  }
  void TearDown() override {
    // The manager goes first, so that its stages are gone before the types they were built from
    // are reset.
    manager_.reset();
    VField::ResetTypeSystem();
  }
  // Wraps the text in a load payload, this time with a closing NUL that counts in the length. The
  // result is 0 when the stages are accepted and -1 when they are refused.
  int Load(const std::string& text) {
    std::vector<std::uint8_t> payload = {10, 0, 3, 0, 0, 0};
    payload.insert(payload.end(), text.begin(), text.end());
    payload.push_back(0);
    return manager_->GetStageManager().LoadStages(payload.data(), static_cast<int>(payload.size()));
  }

  // The start time is in nanoseconds, so this is 5000 s.
  runtime_test::TestClock clock_{5'000'000'000'000};
  testing_support::MessageBoxRecorder boxes_;
  std::unique_ptr<runtime_test::TestManager> manager_;
};

TEST_F(StageLoadTest, StagesWithAServerAreScheduledAndBlockAReload) {
  ASSERT_NE(VField::CompileTypeDefinition(MTS::_String(kStageType)), nullptr);
  // The server named "Cup": its GID member holds the server id.
  ASSERT_NE(VField::CompileTypeDefinition(MTS::_String("class ServerId { VFByteType Kind; VFWORDType Index; };")), nullptr);
  // ServerId must exist by now: a member whose type is unknown is dropped, and Server would then
  // have no GID to read.
  ASSERT_NE(VField::CompileTypeDefinition(MTS::_String("class Server { ServerId GID; };")), nullptr);
  // The variable has to stay alive while stages load, because ServerName is matched against its
  // name, "Cup", and the ids are taken from its GID.
  VField::VFVarBase* server = new VField::VFVarBase();
  VField::VFTextReader reader(MTS::_String("Cup = [Server]\n{\nGID = \n{\nKind = 4\nIndex = 7\n}\n}\n"), "\n");
  ASSERT_TRUE(server->ReadText(reader, nullptr, false));

  VFStageManager& stages = manager_->GetStageManager();
  ASSERT_EQ(Load("Stage = [VFRaceStage]\n{\nID = 5\nName = \"final\"\nServerName = \"Nowhere\"\n}\n"), 0);
  // The unary plus makes a temporary int. EXPECT_EQ binds its arguments to references, which a
  // packed field cannot always provide, and a byte field would print as a character. 0xFFFF is the
  // id when no stage is current.
  EXPECT_EQ(+stages.GetCurrentStage().id, 0xFFFF);  // no server: built, never scheduled
  ASSERT_NE(stages.GetStageIds().GetAt(5), nullptr);

  // This second load is accepted because stage 5 was never scheduled; only a scheduled stage
  // blocks a reload.
  ASSERT_EQ(Load("Stage = [VFRaceStage]\n{\nID = 6\nName = \"final\"\nServerName = \"Cup\"\n}\n"), 0);
  VField::VFRaceStage* stage = stages.GetStageIds().GetAt(6) ? stages.GetStageIds().GetAt(6)->value : nullptr;
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(std::string(stage->name.GetString()), "final");
  EXPECT_EQ(+stage->serverKind, 4);
  // 4 and 7 come from the GID of "Cup", copied into the stage while it was built.
  EXPECT_EQ(+stage->serverIndex, 7);
  EXPECT_EQ(+stages.GetCurrentStage().id, 6);
  EXPECT_EQ(stages.GetTimeQueue().count, 1u);  // due a second from now
  EXPECT_EQ(Load("Stage = [VFRaceStage]\n{\nID = 7\n}\n"), -1);

  // Its time comes; without a start hook the start fails and the calendar reschedules it
  // (no rule: now, which is not a later second, so nothing is queued).
  clock_.AdvanceMs(999);
  // 999 ms is still short of the one second delay, so the stage must stay queued. The 2 ms that
  // follow bring the total to 1001 ms and make it due.
  stages.Update();
  EXPECT_EQ(stages.GetDueCount(), 0u);
  clock_.AdvanceMs(2);
  stages.Update();
  EXPECT_EQ(stages.GetDueCount(), 1u);
  EXPECT_EQ(stages.GetTimeQueue().count, 0u);
  // A failed start must leave the state at 0.
  EXPECT_EQ(+stage->state, 0u);
}

TEST_F(StageLoadTest, ChildStagesAreBuiltUnderTheirParentAndScheduled) {
  ASSERT_NE(VField::CompileTypeDefinition(MTS::_String(kStageType)), nullptr);
  ASSERT_NE(VField::CompileTypeDefinition(MTS::_String("class ServerId { VFByteType Kind; VFWORDType Index; };")), nullptr);
  ASSERT_NE(VField::CompileTypeDefinition(MTS::_String("class Server { ServerId GID; };")), nullptr);
  VField::VFVarBase* server = new VField::VFVarBase();
  VField::VFTextReader reader(MTS::_String("Cup = [Server]\n{\nGID = \n{\nKind = 4\nIndex = 7\n}\n}\n"), "\n");
  ASSERT_TRUE(server->ReadText(reader, nullptr, false));

  VFStageManager& stages = manager_->GetStageManager();
  // HasChild goes with the Children block. The list's own object type is VFNullType, and the entry
  // names its type itself, as a stage at the top level does.
  ASSERT_EQ(Load("Season = [VFRaceStage]\n{\nID = 1\nHasChild = 1\nChildren = \n{\n"
                 "Count = 1\nObjectType = VFNullType\nEnumName = \"\"\n"
                 "Heat = [VFRaceStage]\n{\nID = 2\nServerName = \"Cup\"\n}\n}\n}\n"),
            0);
  ASSERT_NE(stages.GetStageIds().GetAt(1), nullptr);
  auto* child = stages.GetStageIds().GetAt(1) ? stages.GetStageIds().GetAt(2) : nullptr;
  ASSERT_NE(child, nullptr);
  // For a child directly below a top stage, parent and owner are the same stage, here 1.
  EXPECT_EQ(+child->value->parent.id, 1);
  EXPECT_EQ(+child->value->owner.id, 1);
  // Only the child names a server, so it becomes the current stage while its parent is built but
  // not scheduled.
  EXPECT_EQ(+stages.GetCurrentStage().id, 2);
}

}  // namespace
