/*
 * Checks the timing report that is written when the statistics holder is released. Record gathers
 * durations in seconds under a step name, and the release writes count, average, shortest and
 * longest in milliseconds. The local time is fixed so that the file name and the line stamps are
 * known.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/VFTestProcessInfo.h"
#include "platform/kernel/Time.h"
#include "support/TempDir.h"

namespace {

using VField::VFLogManager;
using VField::VFTestProcessInfo;

class TestProcessInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The temporary folder is entered before the log is opened, so that the log file is created
    // there.
    folder_.Enter();
    platform::SetLocalTimeOverride([] {
      SYSTEMTIME t{};
      t.wYear = 2012;
      t.wMonth = 5;
      t.wDay = 6;
      t.wHour = 7;
      t.wMinute = 8;
      t.wSecond = 9;
      return t;
    });
    auto log = std::make_unique<VFLogManager>();
    ASSERT_TRUE(log->Open(VFTestProcessInfo::kLogName, false));
    VFTestProcessInfo::GetLogHolder() = VFTestProcessInfo::LogHolder::Create(std::move(log));
    VFTestProcessInfo::GetHolder() = VFTestProcessInfo::Holder::Create(std::make_unique<VFTestProcessInfo>());
  }
  void TearDown() override {
    // Releasing writes the report, so it has to happen while the fixed time still applies.
    VFTestProcessInfo::ReleaseHolders();
    platform::SetLocalTimeOverride(nullptr);
  }
  std::string Report() { return folder_.Read("TestProcessLog_20120506.log"); }

  testing_support::TempDir folder_;
};

const char* const kHeader = "//20120506-070809\t过程\t执行次数\t平均耗时\t最少耗时\t最多耗时\r\n\r\n";

TEST_F(TestProcessInfoTest, ReportListsEveryStepInMilliseconds) {
  VFTestProcessInfo* info = VFTestProcessInfo::GetHolder()->Get();
  info->Record("load", 0.020);
  info->Record("draw", 0.5);
  info->Record("load", 0.010);
  info->Record("load", 0.030);
  VFTestProcessInfo::Holder::Release(VFTestProcessInfo::GetHolder());
  EXPECT_EQ(VFTestProcessInfo::GetHolder(), nullptr);
  // For "load", (20 + 10 + 30) / 3 = 20 ms. Steps appear in the order they were first recorded.
  EXPECT_EQ(Report(), std::string(kHeader) +
                          "//20120506-070809\tload\t3\t      20.000\t      10.000\t      30.000\r\n\r\n"
                          "//20120506-070809\tdraw\t1\t     500.000\t     500.000\t     500.000\r\n\r\n");
}

TEST_F(TestProcessInfoTest, EmptyStatisticsWriteTheHeaderAlone) {
  VFTestProcessInfo::ReleaseHolders();
  EXPECT_EQ(Report(), kHeader);
  EXPECT_EQ(VFTestProcessInfo::GetLogHolder(), nullptr);
}

}  // namespace
