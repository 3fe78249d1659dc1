#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/VFNetRecords.h"
#include "framework/VFStageManager.h"
#include "tests/framework/RuntimeTestSupport.h"

namespace {

using VField::VFRaceStage;
using VField::VFStageManager;
using VField::VFStageTime;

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

std::string Text(const VFStageTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

struct Rule {
  int month = 0, quarter = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0;
};

// A stage record in plain bytes: the calendar reads only its rule bytes, never its texts.
struct StageBytes {
  alignas(8) unsigned char bytes[sizeof(VFRaceStage)] = {};
  const VFRaceStage& Get() const { return *reinterpret_cast<const VFRaceStage*>(bytes); }
};

StageBytes Stage(const Rule& rule) {
  StageBytes stage;
  const std::uint8_t values[7] = {static_cast<std::uint8_t>(rule.month),   static_cast<std::uint8_t>(rule.quarter),
                                  static_cast<std::uint8_t>(rule.day),     static_cast<std::uint8_t>(rule.weekday),
                                  static_cast<std::uint8_t>(rule.hour),    static_cast<std::uint8_t>(rule.minute),
                                  static_cast<std::uint8_t>(rule.second)};
  std::memcpy(stage.bytes + 83, values, sizeof values);  // ruleMonth .. ruleSecond
  return stage;
}

TEST(StageCalendar, MillisecondsSince2012) {
  EXPECT_EQ(VFStageManager::CalendarMs(Time(2012, 1, 1, 7, 0, 0, 0)), 0);
  EXPECT_EQ(VFStageManager::CalendarMs(Time(2013, 1, 1, 2, 0, 0, 0)), 366LL * 86400000);
  EXPECT_EQ(VFStageManager::CalendarMs(Time(2011, 12, 31, 6, 23, 59, 59)), -1000);
  EXPECT_EQ(VFStageManager::CalendarMs(Time(2012, 3, 1, 4, 1, 0, 0)), (31LL + 29) * 86400000 + 3600000);
  EXPECT_EQ(VFStageManager::DaysInMonth(2012, 2), 29);
  EXPECT_EQ(VFStageManager::DaysInMonth(2013, 2), 28);
  EXPECT_EQ(VFStageManager::DaysInMonth(2013, 4), 30);
}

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
  for (const Case& c : cases) {
    EXPECT_EQ(Text(VFStageManager::NextOccurrence(Stage(c.rule).Get(), c.now)), c.expected) << c.what;
  }
}

TEST(StageScheduler, CommandTenHandlersRefuseAndBoundTheirInput) {
  runtime_test::TestManager manager;
  VFStageManager& stages = manager.GetStageManager();
  // No "VFRaceStage" type: the stage text is refused.
  const std::string text = "Stage = [VFRaceStage] {";
  std::vector<std::uint8_t> load = {10, 0, 3, 0, 0, 0};
  load.insert(load.end(), text.begin(), text.end());  // no NUL: read up to the length only
  EXPECT_EQ(stages.LoadStages(load.data(), static_cast<int>(load.size())), -1);

  VField::VFStageInfoHead head{10, 5, 14, 3, 1.5f, 0, 60000};
  std::vector<std::uint8_t> info(sizeof head);
  std::memcpy(info.data(), &head, sizeof head);
  EXPECT_EQ(stages.SetStageInfo(info.data(), static_cast<int>(info.size())), -1);  // no such stage
  EXPECT_EQ(stages.SetStageInfo(info.data(), 5), -1);
  EXPECT_EQ(stages.GetParticipants().GetCount(), 0u);

  // The dispatcher hands code 10 to these handlers; sub-commands 4 and 6 are consumed.
  runtime_test::Queue(runtime_test::Message(10, 4));
  runtime_test::Queue(runtime_test::Bytes(load.begin(), load.end()));
  manager.LobbyRun(1.0f);
  EXPECT_EQ(VFNetDispatcher::GetInstance().GetFree().GetCount() > 0, true);
  stages.Update();  // the empty queue advances
}

}  // namespace
