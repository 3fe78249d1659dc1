/*
 * Builds a dialog of skinned standard controls from the UI script and fills it with fixed sample
 * data. RegisterStandardDemo has to run before the dialog is created, since the dialog template,
 * the bitmaps and the rich edit class come from it. OnInitDialog then loads the frame's script,
 * and MakeControls creates each control, loads its script node and fills it. The kMenu table
 * serves twice: BuildMenu makes the menu from it, and OnCommand looks the chosen command up in it
 * to write a line into the chat. A callback given to OpenMenu waits in whileOpen_ until a timer
 * fires inside the menu's loop.
 */
#include "StandardDemo.h"

#include <string>

#include "framework/DataFile.h"
#include "framework/VFFileVarBase.h"
#include "platform/app/DialogTemplate.h"
#include "platform/controls/Controls.h"
#include "platform/kernel/Path.h"
#include "platform/shell/Shell.h"
#include "ui/standard/Face.h"

namespace uidemo {

namespace {

constexpr UINT kScrollBitmap = 168;
constexpr UINT kMenuImages = 310;
constexpr UINT_PTR kMenuTimer = 77;

// The tool bar of the menu's images: one button per image, in the bitmap's order.
constexpr BYTE kMenuToolbar[] = {1, 0, 16, 0, 15, 0, 6, 0,  // version, image size, buttons
                                 kMenuAbout & 0xFF, kMenuAbout >> 8, kMenuSettings & 0xFF, kMenuSettings >> 8,
                                 kMenuHelp & 0xFF, kMenuHelp >> 8, kMenuRefresh & 0xFF, kMenuRefresh >> 8,
                                 kMenuQuit & 0xFF, kMenuQuit >> 8, kMenuFriends & 0xFF, kMenuFriends >> 8};

// Colours of the chat lines (COLORREF).
constexpr COLORREF kAnnouncement = 0x0001FD;
// A COLORREF holds blue in the high byte and red in the low one: 0xB05A1E is red 0x1E, green 0x5A,
// blue 0xB0, so the names show blue.
constexpr COLORREF kName = 0xB05A1E;
constexpr COLORREF kText = 0x333333;
constexpr COLORREF kSystem = 0x039200;

// Builds a path into the UI scripts: "列表" gives UIRes[标准控件演示控件][列表].
ui::ScriptNode ControlNode(const char* name) {
  return ui::ScriptNode::AtPath(MTS::_String((std::string("UIRes[标准控件演示控件][") + name + "]").c_str()));
}

}  // namespace

void RegisterStandardDemo() {
  // As the program does first of all: the common controls and the rich edit.
  InitCommonControls();
  platform::controls::InitRichEdit();
  platform::app::DialogTemplate t;
  t.style = WS_POPUP | WS_CLIPCHILDREN | DS_SETFONT;
  t.cx = 300;
  t.cy = 400;
  t.fontFace = "宋体";
  t.pointSize = 9;
  platform::app::DialogTemplates::Register(kStandardTemplateId, t);
  // Static, so that the table still exists after this function returns.
  static const platform::BitmapResource bitmaps[] = {{kScrollBitmap, "Res\\UI\\Scroll\\Bar.bmp"},
                                                     {kMenuImages, "Res\\UI\\Menu\\Icons.bmp"}};
  platform::SetBitmapResources(bitmaps);
  // The tool bar data goes under the same number as the menu's bitmap, so both change together.
  static const platform::DataResource data[] = {{241, kMenuImages, kMenuToolbar}};
  platform::SetDataResources(data);
}

BEGIN_MESSAGE_MAP(StandardDemoDialog, CVarDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

BOOL StandardDemoDialog::OnInitDialog() {
  CVarDialog::OnInitDialog();
  LoadScript(MTS::_String("标准控件演示"));
  MakeControls();
  // The focus starts on the list: a blinking caret would repaint the picture all the time.
  list_.SetFocus();
  // FALSE tells the dialog manager that the focus is already set; with TRUE it would move it to a
  // control of its own choice.
  return FALSE;
}

// The caller passes the same object twice, as the window to create and as the resource to load.
// The 10 x 10 rectangle is only a start value. The window has to exist before Load.
bool StandardDemoDialog::Place(CWnd& control, IResource& resource, const char* className, const char* name,
                               DWORD style, DWORD exStyle) {
  // Shared by all calls, so each control gets its own number from 1000 up; the web view takes 1100
  // outside this count.
  static UINT nextId = 1000;
  if (!control.CreateEx(exStyle, className, "", WS_CHILD | WS_VISIBLE | style, CRect(0, 0, 10, 10), this, nextId++))
    return false;
  const ui::ScriptNode node = ControlNode(name);
  return resource.Load(m_hWnd, node.Var(), node.Base());
}

void StandardDemoDialog::MakeControls() {
  scrollSkin_.LoadBitmap(kScrollBitmap);
  Place(list_, list_, WC_LISTVIEWA, "列表", LVS_REPORT | LVS_SHOWSELALWAYS | WS_TABSTOP);
  FillList();
  SkinWndScroll(&list_, scrollSkin_);

  Place(account_, account_, WC_EDITA, "账号", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
  Place(server_, server_, WC_COMBOBOXA, "服务器", CBS_DROPDOWNLIST | WS_TABSTOP);
  for (const char* s : {"电信一区 (推荐)", "电信二区", "网通一区", "教育网专区"}) server_.AddString(s);
  server_.SetCurSel(0);
  Place(nickname_, nickname_, WC_EDITA, "昵称", ES_AUTOHSCROLL | WS_BORDER);
  nickname_.EnableWindow(FALSE);

  Place(chat_, chat_, RICHEDIT_CLASSA, "聊天", ES_MULTILINE | ES_READONLY | WS_VSCROLL);
  VField::VFFileVarBase* faces = nullptr;
  // A missing Face.ini does not stop the dialog: the chat is filled without a face list. The list
  // is set before FillChat, whose lines carry face codes such as /wx.
  if (VField::LoadDataFile(MTS::_String("Face.ini"), &faces) && faces) {
    MTLN::_ArrayList<VFFace> list;
    // The file's own variable: a path by name could find a node of the UI scripts first.
    ui::ReadFaces(ui::ScriptNode(faces, nullptr), &list);
    chat_.SetFaceList(list);
    delete faces;
  }
  FillChat();
  SkinWndScroll(&chat_, scrollSkin_);

  if (web_.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, 1100)) {
    const ui::ScriptNode node = ControlNode("网页");
    web_.Load(m_hWnd, node.Var(), node.Base());
    web_.SetShowContextMenu(false);
    char here[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof here, here);
    std::string address = std::string("file:///") + here + "\\Demo\\Welcome.html";
    for (char& c : address)
      if (c == '\\') c = '/';
    web_.OpenURL(address.c_str());
  }
  BuildMenu();
}

void StandardDemoDialog::FillList() {
  struct Column {
    const char* title;
    int format;
    int width;
  };
  static const Column columns[] = {{"玩家", LVCFMT_LEFT, 130}, {"等级", LVCFMT_CENTER, 70}, {"积分", LVCFMT_RIGHT, 80},
                                   {"状态", LVCFMT_CENTER, 80}, {"所在房间", LVCFMT_LEFT, 160}};
  for (int c = 0; c < 5; ++c) list_.InsertColumn(c, columns[c].title, columns[c].format, columns[c].width);
  static const char* const names[] = {"欢乐玩家", "小王子", "牌神", "春风十里", "老张", "快乐星球", "斗地主高手", "一飞冲天",
                                      "小李飞刀", "月光宝盒", "大漠孤烟", "青山绿水", "天天向上", "笑口常开", "风清扬",
                                      "逍遥游", "棋开得胜", "好运来"};
  static const char* const titles[] = {"新手", "学徒", "熟手", "高手", "大师"};
  static const char* const states[] = {"游戏中", "空闲", "旁观"};
  static const char* const rooms[] = {"欢乐斗地主 一区", "中国象棋 新手场", "四人麻将 高手场", "五子棋 自由场"};
  // The factors 7 and 3 share no divisor with the 5 titles and 4 rooms, so the rows run through
  // all of them in mixed order. Row 1 gets title 7 % 5 = 2 and room 3; the points fall from 12800
  // to 2311 in row 17.
  for (int i = 0; i < 18; ++i) {
    list_.InsertItem(i, names[i]);
    list_.SetItemText(i, 1, titles[(i * 7) % 5]);
    list_.SetItemText(i, 2, std::to_string(12800 - i * 617).c_str());
    list_.SetItemText(i, 3, states[i % 3]);
    list_.SetItemText(i, 4, rooms[(i * 3) % 4]);
  }
  list_.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
}

// Line breaks are part of the strings. A name is appended without one, so the spoken text follows
// on the same line in its own colour.
void StandardDemoDialog::FillChat() {
  chat_.AppendMessage("系统公告: 欢迎来到游戏大厅, 新赛季今晚八点开始, 祝您游戏愉快! /wx\n", kAnnouncement, true, true);
  struct Line {
    const char* who;
    const char* text;
  };
  static const Line lines[] = {
      {"小王子", "大家好/dx 有人一起打周末争霸赛吗?"},
      {"牌神", "我来! 上周差一点就进前十了/ng"},
      {"春风十里", "算我一个/ku 今天手气特别好"},
      {"欢乐玩家", "哈哈/tx 那我们组队吧/ax"},
      {"老张", "晚上八点准时见, 不见不散/zj"},
  };
  for (const Line& line : lines) {
    chat_.AppendText((std::string(line.who) + ":  ").c_str(), kName, true, true);
    chat_.AppendMessage((std::string(line.text) + "\n").c_str(), kText, true, true);
  }
  chat_.AppendText("您发言的最小时间间隔不能小于5秒\n", kSystem, true, true);
}

namespace {

struct MenuItem {
  UINT flags;
  UINT id;
  const char* text;
  bool image;
};

// Separators have id 0 and no text; code that reads the text has to skip them first.
const MenuItem kMenu[] = {
    {MF_STRING, kMenuAbout, "关于大厅", true},
    {MF_STRING, kMenuSettings, "设置\tCtrl+S", true},
    {MF_STRING, kMenuHelp, "帮助\tF1", true},
    {MF_SEPARATOR, 0, nullptr, false},
    {MF_STRING, kMenuRefresh, "刷新列表\tF5", true},
    {MF_STRING | MF_CHECKED, kMenuFriends, "只看好友", true},
    {MF_STRING | MF_CHECKED, 2007, "显示表情", false},
    {MF_STRING | MF_GRAYED, 2008, "断开连接", false},
    {MF_SEPARATOR, 0, nullptr, false},
    {MF_STRING, kMenuQuit, "退出", true},
};

}  // namespace

void StandardDemoDialog::BuildMenu() {
  menu_.CreatePopupMenu();
  // The images are full-colour bitmaps on magenta.
  menu_.SetBitmapBackground(RGB(255, 0, 255));
  menu_.SetHighColorBitmaps(true);
  // All items with a picture pass the same bitmap number, and -1 means none. The tool bar data
  // ties each command to its image, so a new pictured command needs an entry there too.
  for (const MenuItem& item : kMenu)
    menu_.AppendItemA(item.flags, item.id, item.text, item.image ? static_cast<int>(kMenuImages) : -1);
}

// Without a script button named "菜单" this returns at once and whileOpen never runs; the screenshot
// mode then ends with exit code 1.
void StandardDemoDialog::OpenMenu(std::function<void()> whileOpen) {
  CUIWnd* button = mgr_.GetRoot() ? mgr_.GetRoot()->FindByName(MTS::_String("菜单")) : nullptr;
  if (!button) return;
  // Beside the button, towards the outside of the dialog, so that it covers no control.
  const RECT r = button->GetAbsRect();
  // With the right and bottom alignment flags this point is the menu's lower right corner, so the
  // menu grows up and to the left.
  POINT at{r.left - 4, r.bottom};
  ClientToScreen(&at);
  whileOpen_ = std::move(whileOpen);
  // Set before TrackPopupMenu, which returns only when the menu has closed; its message loop
  // delivers the timer.
  if (whileOpen_) SetTimer(kMenuTimer, 300);
  menu_.TrackPopupMenu(TPM_LEFTBUTTON | TPM_RIGHTALIGN | TPM_BOTTOMALIGN, at.x, at.y, this);
}

void StandardDemoDialog::OnTimer(UINT_PTR id) {
  if (id != kMenuTimer) {
    CVarDialog::OnTimer(id);
    return;
  }
  // A window timer repeats every 300 ms until killed, so it is stopped before the callback runs.
  KillTimer(id);
  // Moved into a local first, so the callback can call OpenMenu again without replacing the
  // function being run.
  if (auto run = std::move(whileOpen_)) run();
}

LRESULT StandardDemoDialog::OnUICommand(int id, CUIWnd* source) {
  if (id == kMenuButton) {
    OpenMenu();
    return 0;
  }
  return CVarDialog::OnUICommand(id, source);
}

BOOL StandardDemoDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Menu commands arrive with lParam 0, control notifications with the control's window handle.
  if (lParam == 0) {
    for (const MenuItem& item : kMenu) {
      if (item.id == 0 || item.id != LOWORD(wParam)) continue;
      const std::string text = item.text;
      // Cuts off the shortcut: "设置\tCtrl+S" is reported as "设置". Without a tab, find gives npos
      // and the whole text stays.
      chat_.AppendText(("选择了菜单: " + text.substr(0, text.find('\t')) + "\n").c_str(), kSystem, true, true);
      return TRUE;
    }
  }
  return CVarDialog::OnCommand(wParam, lParam);
}

// The dialog is modeless, so it destroys its window itself. onClosed comes last, as the program
// counts closed dialogs there and quits after the second.
void StandardDemoDialog::OnCancel() {
  DestroyWindow();
  if (onClosed) onClosed();
}

}  // namespace uidemo
