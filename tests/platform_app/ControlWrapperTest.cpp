// The control wrappers hand their arguments and answers through the controls' messages
// the way their callers use them: out-parameters, texts into CString, item data, the
// header object of a list, previous image lists, tools of a tooltip.

#include "AppFixture.h"

namespace {

using apptest::AppTest;

// Gives each test a visible 640 by 480 window as parent for its controls. A window belongs to the
// thread that created it, so creating, using and destroying the controls all happen inside h.Run,
// on the UI thread.
class ControlWrapperTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    h.Run([&] {
      InitCommonControls();
      // Rich edit classes are not among those InitCommonControls registers, so the chat control
      // needs this call too.
      AfxInitRichEdit2();
      host.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr);
    });
  }
  void TearDown() override {
    // Runs before the base teardown, in the reverse order of SetUp.
    h.Run([&] { host.DestroyWindow(); });
    AppTest::TearDown();
  }
  CWnd host;
};

TEST_F(ControlWrapperTest, EditComboButtonProgressAndScrollBar) {
  // A failed ASSERT inside the lambda returns from the lambda only; the test body then goes on
  // after h.Run.
  h.Run([&] {
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(0, 0, 200, 24), &host, 1));
    // Of the five bytes, ab takes two and 中 two more; the one left is too small for 文, which is
    // dropped whole.
    edit.SetLimitText(5);
    edit.ReplaceSel("ab中文");  // the limit counts bytes and never splits a character
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "ab中");
    // Positions count bytes as well: 1 to 4 covers b and both bytes of 中, so Clear leaves just a.
    edit.SetSel(1, 4);
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 4);
    edit.Clear();
    edit.GetWindowText(text);
    EXPECT_EQ(text, "a");

    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 30, 200, 130), &host, 2));
    // AddString returns the index of the new item, which ties the data to that text.
    combo.SetItemData(combo.AddString("网通"), 7);
    combo.SetItemData(combo.AddString("电信"), 9);
    EXPECT_EQ(combo.GetCount(), 2);
    // A start of -1 searches from the first item. The combo has no CBS_SORT, so the second string
    // added is at index 1.
    EXPECT_EQ(combo.FindStringExact(-1, "电信"), 1);
    combo.GetLBText(1, text);
    EXPECT_EQ(text, "电信");
    EXPECT_EQ(combo.GetItemData(1), 9u);
    // text still holds the previous item's string, so this also shows that a failed read clears
    // it.
    combo.GetLBText(5, text);  // no such item: empty
    EXPECT_TRUE(text.IsEmpty());
    COMBOBOXINFO info{sizeof info};
    EXPECT_TRUE(combo.GetComboBoxInfo(&info));
    EXPECT_EQ(info.hwndCombo, combo.GetSafeHwnd());

    CButton check;
    ASSERT_TRUE(check.Create("记住密码", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 140, 120, 160), &host, 3));
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(check.GetCheck(), static_cast<int>(BST_CHECKED));
    EXPECT_EQ(check.GetButtonStyle(), BS_AUTOCHECKBOX);

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_VISIBLE, CRect(0, 170, 200, 180), &host, 4));
    progress.SetRange32(10, 90);
    int low = 0, high = 0;
    progress.GetRange(low, high);
    EXPECT_EQ(low, 10);
    EXPECT_EQ(high, 90);
    progress.SetPos(50);
    EXPECT_EQ(progress.GetPos(), 50);

    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE | SBS_HORZ, CRect(0, 190, 200, 206), &host, 5));
    // After the size and mask come minimum 0, maximum 100, page 10 and position 40. With a page of
    // 10 the highest position is 100 - 10 + 1 = 91, so 40 isn't clamped.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 100, 10, 40, 0};
    bar.SetScrollInfo(&si);
    // Passed in with size and mask zero, so the wrapper has to fill them in before asking the
    // control.
    SCROLLINFO back{};
    EXPECT_TRUE(bar.GetScrollInfo(&back));
    EXPECT_EQ(back.nMax, 100);
    EXPECT_EQ(back.nPage, 10u);
    EXPECT_EQ(bar.GetScrollPos(), 40);
  });
}

TEST_F(ControlWrapperTest, ListViewItemsHeaderAndImageLists) {
  h.Run([&] {
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &host, 1));
    list.InsertColumn(0, "玩家", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "积分", LVCFMT_RIGHT, 80);
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2);
    const std::string longText(600, 'x');  // longer than the first buffer GetItemText tries
    for (int i = 0; i < 3; ++i) {
      // InsertItem sets the text of column 0 only and returns the row, which the calls below use
      // for the second column and the item data.
      const int row = list.InsertItem(i, i == 2 ? longText.c_str() : "玩家");
      list.SetItemText(row, 1, "100");
      list.SetItemData(row, static_cast<DWORD_PTR>(40 + i));
    }
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(1, 1), "100");
    EXPECT_EQ(list.GetItemText(2, 0).GetLength(), 600);
    EXPECT_EQ(list.GetItemData(2), 42u);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), LVIS_SELECTED);
    // A start of -1 puts row 0 into the search as well.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    CRect row0, row1, cell;
    ASSERT_TRUE(list.GetItemRect(0, &row0, LVIR_BOUNDS));
    ASSERT_TRUE(list.GetItemRect(1, &row1, LVIR_BOUNDS));
    // A rectangle's bottom is exclusive, so adjoining rows share this coordinate.
    EXPECT_EQ(row1.top, row0.bottom);
    ASSERT_TRUE(list.GetSubItemRect(1, 1, LVIR_BOUNDS, cell));
    EXPECT_EQ(cell.top, row1.top);
    // Two pixels inside the corner of row 1, so the point can't fall on row 0 or the header.
    EXPECT_EQ(list.HitTest(CPoint(row1.left + 2, row1.top + 2)), 1);

    CImageList small, other;
    small.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    other.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    EXPECT_EQ(list.SetImageList(&small, LVSIL_SMALL), nullptr);
    CImageList* previous = list.SetImageList(&other, LVSIL_SMALL);
    ASSERT_TRUE(previous);
    // Handles are compared, not wrapper addresses, as what matters is that both refer to the same
    // image list.
    EXPECT_EQ(previous->GetSafeHandle(), small.GetSafeHandle());
    // A list view without LVS_SHAREIMAGELISTS destroys the image lists it still holds, so other is
    // detached first and stays owned by its CImageList alone.
    list.SetImageList(nullptr, LVSIL_SMALL);
    list.DestroyWindow();
  });
}

TEST_F(ControlWrapperTest, RichEditSelectionAndTooltipTools) {
  h.Run([&] {
    CRichEditCtrl chat;
    ASSERT_TRUE(chat.Create(WS_VISIBLE | ES_MULTILINE | ES_READONLY, CRect(0, 0, 300, 120), &host, 1));
    chat.ReplaceSel("第一行\r\n第二行");
    chat.SetSel(0, -1);
    LONG start = -1, end = -1;
    chat.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 7);  // characters: six double-byte ones and one paragraph end
    // A start of -1 drops the selection and leaves the caret at its end, so 0 to 7 becomes 7 to 7.
    chat.SetSel(-1, -1);
    chat.GetSel(start, end);
    EXPECT_EQ(start, 7);
    EXPECT_EQ(end, 7);
    EXPECT_EQ(chat.GetLineCount(), 2);
    CHARFORMAT2A format{};
    // The mask names the fields that count; without CFM_COLOR the colour would be ignored.
    format.dwMask = CFM_COLOR;
    format.crTextColor = RGB(200, 0, 0);
    EXPECT_TRUE(chat.SetDefaultCharFormat(format));
    CHARFORMAT2A back{};
    chat.GetDefaultCharFormat(back);
    EXPECT_EQ(back.crTextColor, RGB(200, 0, 0));
    chat.DestroyWindow();

    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&host, TTS_ALWAYSTIP));
    EXPECT_EQ(tips.GetToolCount(), 0);
    // Without a rectangle the tool covers the whole host window; the next one covers a 10 by 10
    // area under id 5.
    EXPECT_TRUE(tips.AddTool(&host, "整个窗口"));
    EXPECT_TRUE(tips.AddTool(&host, "一块", CRect(0, 0, 10, 10), 5));
    EXPECT_EQ(tips.GetToolCount(), 2);
    // A tool is identified by its window and id together, so removing id 5 leaves the whole-window
    // tool of the same host.
    tips.DelTool(&host, 5);
    EXPECT_EQ(tips.GetToolCount(), 1);
    tips.DestroyWindow();
  });
}

}  // namespace
