/*
 * Checks how message boxes are answered without a user: first the default-button rule as a
 * function of the type flags, then real MessageBoxA calls caught by a recorder. A scripted answer
 * is used up by one box, after which the default-button rule applies, and the boxes are read back
 * in call order.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Thread.h"
#include "support/MessageBoxRecorder.h"

namespace {

TEST(MessageBox, DefaultButtonAnswers) {
  struct Case {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_OK | MB_DEFBUTTON3, IDOK},
  };
  // A default button the box doesn't have falls back to the first: MB_OK | MB_DEFBUTTON3 gives
  // IDOK.
  for (const Case& c : cases) EXPECT_EQ(platform::DefaultMessageBoxAnswer(c.type), c.answer) << c.type;
}

TEST(MessageBox, RecorderRecordsBoxesFromAnyThread) {
  testing_support::MessageBoxRecorder recorder;
  recorder.Answer(IDNO);
  DWORD otherThread = 0;
  int otherAnswer = 0;
  // Joined at once, so this box is recorded before the next one and the captured locals can be
  // read without a lock.
  std::thread([&] {
    otherThread = GetCurrentThreadId();
    otherAnswer = MessageBoxA(nullptr, "文件: a.ini 找不到！", "警告", MB_YESNO);
  }).join();
  EXPECT_EQ(otherAnswer, IDNO);
  // No scripted answer left: the default button answers.
  EXPECT_EQ(MessageBoxA(nullptr, "text", "title", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);

  const auto boxes = recorder.Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "警告");
  EXPECT_EQ(boxes[0].text, "文件: a.ini 找不到！");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(boxes[0].threadId, otherThread);
  EXPECT_EQ(boxes[1].threadId, GetCurrentThreadId());
}

}  // namespace
