/*
 * Checks what the error log writes to its file and shows in message boxes, byte for byte. The
 * fixture fixes the local time and gives each test its own temporary directory, so whole records
 * can be compared as text. Most tests keep the log in an inner block, so it is destroyed before
 * the file is read back. Message boxes are caught by a recorder that has to exist before the first
 * report.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/kernel/Time.h"
#include "socket/ErrorLog.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempDir.h"

namespace {

class ErrorLogRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetLocalTimeOverride([] {
      SYSTEMTIME t{};
      t.wYear = 2024;
      t.wMonth = 3;
      t.wDay = 5;
      t.wHour = 7;
      t.wMinute = 8;
      t.wSecond = 9;
      return t;
    });
  }
  // The override outlives the fixture unless it is removed here, and later tests in the process
  // would then see the fixed date.
  void TearDown() override { platform::SetLocalTimeOverride(nullptr); }

  std::string Path() const { return dir_.File("ErrorLog.txt"); }
  std::string Contents() const { return dir_.Read("ErrorLog.txt"); }

  testing_support::TempDir dir_;
};

TEST_F(ErrorLogRecords, OneLinePerFileRecord) {
  {
    CErrorLog log(Path().c_str());
    log.Report("_RcvDataThread::recv(...)", 10054, 1, "调用函数recv()返回错误.错误导致关闭Socket", 1);
    // A null description still gives a record, with nothing after its label; a null module, tested
    // further down, drops the record.
    log.Report("M", -5, 0, nullptr, 1);
    log.Report("M", 0, 0, "100%d %s", 1);  // written literally
  }
  EXPECT_EQ(Contents(),
            "时间: 2024 3 5 7:8:9     模块: _RcvDataThread::recv(...)     用户值1: 10054     "
            "用户值2: 1     描述: 调用函数recv()返回错误.错误导致关闭Socket\n"
            "时间: 2024 3 5 7:8:9     模块: M     用户值1: -5     用户值2: 0     描述: \n"
            "时间: 2024 3 5 7:8:9     模块: M     用户值1: 0     用户值2: 0     描述: 100%d %s\n");
}

TEST_F(ErrorLogRecords, LongTextsAreCut) {
  const std::string module(300, 'm');
  const std::string description(600, 'd');
  {
    CErrorLog log(Path().c_str());
    log.Report(module.c_str(), 1, 2, description.c_str(), 1);
  }
  const std::string line = Contents();
  EXPECT_NE(line.find("模块: " + std::string(255, 'm') + "     "), std::string::npos);
  // Finding 255 characters alone would also pass for an uncut text, so one more must not be found.
  EXPECT_EQ(line.find(std::string(256, 'm')), std::string::npos);
  EXPECT_NE(line.find("描述: " + std::string(511, 'd') + "\n"), std::string::npos);
  EXPECT_EQ(line.find(std::string(512, 'd')), std::string::npos);
}

TEST_F(ErrorLogRecords, ReportTypesAndMessageBox) {
  testing_support::MessageBoxRecorder boxes;
  {
    CErrorLog log(Path().c_str());
    // The last argument picks the target: 0 the box, 1 the file, 2 both. With 3 or 7 the report
    // goes nowhere.
    log.Report("A", 1, 2, "box", 0);
    log.Report("B", 3, 4, "both", 2);
    log.Report("C", 0, 0, "nothing", 3);
    log.Report("D", 0, 0, "unknown type", 7);
    log.Report(nullptr, 0, 0, "no module", 1);
  }
  EXPECT_EQ(Contents(), "时间: 2024 3 5 7:8:9     模块: B     用户值1: 3     用户值2: 4     描述: both\n");
  const auto shown = boxes.Boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, "错误提示");
  EXPECT_EQ(shown[0].owner, nullptr);
  EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_OK));
  EXPECT_EQ(shown[0].text, "时间: 2024 3 5 7:8:9\n模块: A\n用户值1: 1\n用户值2: 2\n描述: box");
  EXPECT_EQ(shown[1].text.substr(shown[1].text.size() - 10), "描述: both");
}

TEST_F(ErrorLogRecords, UnusablePathsWriteNothing) {
  testing_support::MessageBoxRecorder boxes;
  // The 1 taken off is the separator that File adds, so the whole path has exactly 200 characters,
  // a length the log refuses.
  const std::string longPath = dir_.File(std::string(200 - dir_.Native().size() - 1, 'x'));
  ASSERT_EQ(longPath.size(), 200u);
  CErrorLog tooLong(longPath.c_str());
  tooLong.Report("A", 0, 0, "x", 2);
  CErrorLog none(nullptr);
  none.Report("A", 0, 0, "x", 0);
  EXPECT_FALSE(std::filesystem::exists(longPath));
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ErrorLogRecords, AFileOverOneGibibyteStartsAgain) {
  dir_.Write("ErrorLog.txt", "old\n");
  // One byte over the limit is enough for the old text to be discarded; the small file below is
  // appended to instead.
  std::filesystem::resize_file(Path(), CErrorLog::kSizeLimit + 1);  // sparse
  {
    CErrorLog log(Path().c_str());
    log.Report("A", 0, 0, "fresh", 1);
  }
  EXPECT_EQ(Contents(), "时间: 2024 3 5 7:8:9     模块: A     用户值1: 0     用户值2: 0     描述: fresh\n");

  dir_.Write("ErrorLog.txt", "kept\n");
  {
    CErrorLog log(Path().c_str());
    log.Report("A", 0, 0, "appended", 1);
  }
  EXPECT_EQ(Contents().substr(0, 5), "kept\n");
}

}  // namespace
