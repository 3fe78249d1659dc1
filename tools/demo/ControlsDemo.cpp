/*
 * Shows a modeless dialog holding the standard controls, a web view and a sound, and keeps the
 * text of the last action for a caller to read. ShowControlsDemo loads the control classes,
 * registers the template built here and creates the dialog, whose initialization attaches member
 * objects to the template's controls and fills them. Message handlers then act on those members
 * and report through Status, which writes both the shared g_status and the status label. Closing
 * the dialog posts the quit message, so the calling thread's message loop ends with it.
 */
#include "ControlsDemo.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/SoundSystem.h"

namespace demo {

namespace {

using platform::app::DialogItem;
using platform::app::DialogTemplate;

constexpr UINT kTemplateId = 300;
constexpr UINT_PTR kSoundTimer = 1;
// Lives outside the dialog so that ControlsStatus can answer before the dialog exists and after it
// closes.
std::string g_status = "就绪";

bool ClassExists(const char* name) {
  WNDCLASSA wc{};
  return GetClassInfoA(nullptr, name, &wc) != FALSE;
}

// Sizes and positions are dialog units, which follow the font set here, not pixels. The order of
// the items is also the tab order.
DialogTemplate ControlsTemplate() {
  const DWORD child = WS_VISIBLE;
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME;
  t.cx = 340;
  t.cy = 232;
  t.caption = "标准控件演示";
  t.fontFace = "宋体";
  t.pointSize = 9;
  auto label = [&](const char* text, int y) {
    t.items.push_back({"STATIC", text, -1, child | SS_LEFT, 0, 8, y + 2, 32, 10});
  };
  label("账号：", 8);
  t.items.push_back({"EDIT", "player01", kAccount, child | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 42, 8, 100, 12});
  label("密码：", 24);
  t.items.push_back(
      {"EDIT", "", kPassword, child | WS_TABSTOP | WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, 0, 42, 24, 100, 12});
  label("金额：", 40);
  t.items.push_back({"EDIT", "", kAmount, child | WS_TABSTOP | WS_BORDER | ES_NUMBER, 0, 42, 40, 100, 12});
  label("账号：", 56);
  t.items.push_back({"COMBOBOX", "", kAccounts, child | WS_TABSTOP | CBS_DROPDOWN, 0, 42, 56, 100, 60});
  label("线路：", 72);
  t.items.push_back({"COMBOBOX", "", kServers, child | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 42, 72, 100, 50});
  t.items.push_back({"BUTTON", "记住密码", kRemember, child | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 8, 90, 52, 10});
  // WS_GROUP starts the radio group; the next button goes without it and so belongs to the same
  // group, where a click on one clears the other.
  t.items.push_back({"BUTTON", "网通", kNetcom, child | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 66, 90, 36, 10});
  t.items.push_back({"BUTTON", "电信", kTelecom, child | BS_AUTORADIOBUTTON, 0, 104, 90, 36, 10});
  t.items.push_back({"SysListView32", "", kPlayers,
                     child | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0, 8, 106, 142,
                     80});
  // An item of an unregistered class would make the dialog creation fail, so the chat box is left
  // out then; OnInitDialog skips filling it when the attachment fails.
  if (ClassExists(RICHEDIT_CLASSA))
    t.items.push_back(
        {RICHEDIT_CLASSA, "", kChat, child | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, 160, 8, 172, 64});
  t.items.push_back({"STATIC", "音量：", -1, child | SS_LEFT, 0, 160, 80, 30, 10});
  t.items.push_back({"SCROLLBAR", "", kVolume, child | SBS_HORZ, 0, 192, 79, 140, 10});
  t.items.push_back({"msctls_progress32", "", kProgress, child, 0, 160, 95, 172, 10});
  t.items.push_back({"BUTTON", "弹出菜单", kMenuButton, child | WS_TABSTOP, 0, 160, 112, 54, 14});
  t.items.push_back({"BUTTON", "提示框", kBoxButton, child | WS_TABSTOP, 0, 219, 112, 54, 14});
  t.items.push_back({"BUTTON", "播放声音", kSoundButton, child | WS_TABSTOP, 0, 278, 112, 54, 14});
  t.items.push_back({"STATIC", "就绪", kStatus, child | SS_LEFT | SS_NOPREFIX, 0, 8, 194, 240, 10});
  t.items.push_back({"BUTTON", "确定", IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 222, 212, 52, 14});
  t.items.push_back({"BUTTON", "关闭", IDCANCEL, child | WS_TABSTOP, 0, 280, 212, 52, 14});
  return t;
}

// A short beep as a WAV file in the temporary folder, made once.
std::string BeepFile() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::temp_directory_path(error) / "hall_demo_beep.wav";
  if (std::filesystem::exists(path, error)) return path.string();
  // Integer division gives 5512 samples, a quarter of a second; at two bytes each the data takes
  // 11024 bytes.
  const int rate = 22050, samples = rate / 4;
  std::vector<std::int16_t> pcm(samples);
  for (int i = 0; i < samples; ++i) {
    // Falls evenly from 1 towards 0, so the tone ends near silence without a click; the peak of
    // 9000 stays well inside 16 bits.
    const double fade = 1.0 - static_cast<double>(i) / samples;
    pcm[i] = static_cast<std::int16_t>(9000 * fade * std::sin(2 * 3.14159265358979 * 880 * i / rate));
  }
  auto u32 = [](std::ofstream& o, std::uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    o.write(b, 4);
  };
  auto u16 = [](std::ofstream& o, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    o.write(b, 2);
  };
  // Written under another name and renamed last, so that an interrupted write leaves nothing under
  // the final name for the exists test above to accept.
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    std::ofstream o(temporary, std::ios::binary);
    const std::uint32_t bytes = static_cast<std::uint32_t>(pcm.size() * 2);
    o.write("RIFF", 4);
    // The size counts what follows the first 8 bytes: 44 bytes of header less 8, plus the data,
    // here 36 + 11024 = 11060.
    u32(o, 36 + bytes);
    o.write("WAVEfmt ", 8);
    // The format part has 16 bytes: PCM (1), one channel, the rate, bytes per second (22050 * 2 =
    // 44100), bytes per frame (2) and bits per sample (16).
    u32(o, 16);
    u16(o, 1);
    u16(o, 1);
    u32(o, rate);
    u32(o, rate * 2);
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, bytes);
    o.write(reinterpret_cast<const char*>(pcm.data()), bytes);
    if (!o) return {};
  }
  std::filesystem::rename(temporary, path, error);
  return error ? std::string() : path.string();
}

// The web view's page, written into the temporary folder: the demonstration shows the
// same page with or without a network. Its address, or about:blank when it cannot be
// written.
std::string PageAddress() {
  static const char8_t kPage[] =
      u8"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
      u8"body { margin: 0; padding: 6px 10px; font-family: sans-serif; font-size: 12px; color: #2b3a4e; }"
      u8"h1 { margin: 0 0 4px; font-size: 14px; color: #1f5fb4; } a { color: #1f5fb4; }"
      u8"</style></head><body><h1>网页面板</h1>"
      u8"<div>本页由平台的网页视图显示: 文字、<b>粗体</b>与<a href=\"#\">链接</a>。</div>"
      u8"</body></html>";
  std::error_code error;
  const std::filesystem::path path = std::filesystem::temp_directory_path(error) / "hall_demo_page.html";
  // Demonstrations that start together each write a temporary file of their own.
  const std::filesystem::path temporary = path.string() + "." + std::to_string(GetCurrentProcessId()) + ".tmp";
  {
    std::ofstream o(temporary, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(kPage), sizeof kPage - 1);
    if (!o) return "about:blank";
  }
  std::filesystem::rename(temporary, path, error);
  return error ? std::string("about:blank") : "file://" + path.string();
}

// The sound system of the demonstration: opened on first use; a machine without a sound
// device says so in the status line.
class DemoSound {
 public:
  ~DemoSound() {
    if (system_) system_->release();
  }
  // True when the beep started.
  bool Play() {
    if (!Open()) return false;
    platform::sound::SoundChannel* channel = nullptr;
    return system_->playSound(platform::sound::kChannelFree, clip_, false, &channel) == platform::sound::kOk;
  }
  void Update() {
    if (system_ && open_) system_->update();
  }

 private:
  // Runs its steps once: tried_ is set before them, so after a failure later clicks get false at
  // once instead of opening the device again. open_ is set last, so Play and Update work only with
  // a loaded clip.
  bool Open() {
    if (open_) return true;
    if (tried_) return false;
    tried_ = true;
    if (platform::sound::CreateSoundSystem(&system_) != platform::sound::kOk) return false;
    if (system_->init(32, 0, nullptr) != platform::sound::kOk) return false;
    const std::string file = BeepFile();
    if (file.empty() ||
        system_->createSound(file.c_str(), platform::sound::kModeLoopOff, nullptr, &clip_) != platform::sound::kOk)
      return false;
    open_ = true;
    return true;
  }

  platform::sound::SoundSystem* system_ = nullptr;
  platform::sound::SoundClip* clip_ = nullptr;
  bool tried_ = false;
  bool open_ = false;
};

// The control members wrap windows that the template creates, and are attached in OnInitDialog.
// g_dialog owns the object, so PostNcDestroy does not delete it.
class ControlsDialog : public CDialog {
 public:
  ControlsDialog() : CDialog(kTemplateId) {}

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetWindowPos(nullptr, kControlsAt.x, kControlsAt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    password_.SubclassDlgItem(kPassword, this);
    password_.SetLimitText(16);
    amount_.SubclassDlgItem(kAmount, this);
    amount_.SetLimitText(8);
    accounts_.SubclassDlgItem(kAccounts, this);
    for (const char* a : {"player01", "游客123", "大厅测试"}) accounts_.AddString(a);
    accounts_.SetCurSel(0);
    servers_.SubclassDlgItem(kServers, this);
    // The item data (0 or 1) tells OnServer which radio button to check, while OnRadio selects by
    // index; the two agree because the items are added in this order.
    servers_.SetItemData(servers_.AddString("网通"), 0);
    servers_.SetItemData(servers_.AddString("电信"), 1);
    servers_.SetCurSel(0);
    CheckRadio(kNetcom);
    FillPlayers();
    volume_.SubclassDlgItem(kVolume, this);
    // With a range of 0 to 100 and a page of 10, the highest position is 100 - 10 + 1 = 91; the
    // progress bar's range and the limit in OnHScroll use the same 91.
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 30, 0};
    volume_.SetScrollInfo(&info);
    progress_.SubclassDlgItem(kProgress, this);
    progress_.SetRange(0, 91);
    progress_.SetPos(30);
    if (chat_.SubclassDlgItem(kChat, this)) FillChat();
    web_.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, Pixels(160, 134, 172, 52), this, 0xE900);
    web_.Navigate(PageAddress().c_str());
    if (ClassExists(TOOLTIPS_CLASSA) && tips_.Create(this)) {
      tips_.AddTool(GetDlgItem(kMenuButton), "打开一个弹出菜单");
      tips_.AddTool(GetDlgItem(kBoxButton), "打开一个模态提示框");
      tips_.AddTool(GetDlgItem(kSoundButton), "播放一声提示音");
      tips_.Activate(TRUE);
    }
    // The focus on a button: no blinking caret, so both displays show the same pixels.
    GotoDlgCtrl(GetDlgItem(IDOK));
    // FALSE keeps the focus set above; TRUE would have the dialog put it on its first tab stop.
    return FALSE;
  }

  BOOL PreTranslateMessage(MSG* msg) override {
    // The tooltip sees the mouse only through relayed messages, and this must come before the base
    // class, which may consume the message.
    if (tips_.GetSafeHwnd()) tips_.RelayEvent(msg);
    return CDialog::PreTranslateMessage(msg);
  }

  // The dialog is modeless, so closing it destroys the window; EndDialog is for modal ones.
  void OnOK() override { DestroyWindow(); }
  void OnCancel() override { DestroyWindow(); }
  void PostNcDestroy() override { ::PostQuitMessage(0); }

  // Setting a check or a selection by message raises no notification, so this handler and OnRadio
  // can update each other's control without calling each other in a circle.
  void OnServer() {
    CString text;
    servers_.GetLBText(servers_.GetCurSel(), text);
    CheckRadio(servers_.GetItemData(servers_.GetCurSel()) == 0 ? kNetcom : kTelecom);
    Status("线路：" + text.Str());
  }
  void OnAccount() {
    CString text;
    accounts_.GetLBText(accounts_.GetCurSel(), text);
    SetDlgItemText(kAccount, text);
    Status("账号：" + text.Str());
  }
  void OnRemember() {
    // An auto checkbox has already switched when its click arrives, so this reads the new state.
    const bool on = ::SendMessageA(::GetDlgItem(m_hWnd, kRemember), BM_GETCHECK, 0, 0) == BST_CHECKED;
    Status(on ? "记住密码：是" : "记住密码：否");
  }
  void OnRadio(UINT id) {
    servers_.SetCurSel(id == kNetcom ? 0 : 1);
    Status(id == kNetcom ? "线路：网通" : "线路：电信");
  }
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (!bar || bar->GetSafeHwnd() != volume_.GetSafeHwnd()) return;
    int now = volume_.GetScrollPos();
    switch (code) {
      case SB_LINELEFT:
        now -= 1;
        break;
      case SB_LINERIGHT:
        now += 1;
        break;
      case SB_PAGELEFT:
        now -= 10;
        break;
      case SB_PAGERIGHT:
        now += 10;
        break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION:
        now = static_cast<int>(pos);
        break;
      // The end of a scroll also arrives here and must leave position and status alone.
      default:
        return;
    }
    now = std::max(0, std::min(91, now));
    volume_.SetScrollPos(now);
    progress_.SetPos(now);
    char text[32];
    std::snprintf(text, sizeof text, "音量：%d", now);
    Status(text);
  }
  void OnPlayersDraw(NMHDR* header, LRESULT* result) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    // Without this answer the list sends no item stages and the rows stay untinted.
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
      *result = CDRF_NOTIFYITEMDRAW;
      return;
    }
    if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
      // Every other row tinted; the list draws the selection itself.
      if (draw->nmcd.dwItemSpec % 2) draw->clrTextBk = RGB(235, 242, 255);
      *result = CDRF_DODEFAULT;
      return;
    }
    *result = CDRF_DODEFAULT;
  }
  void OnPlayerChanged(NMHDR* header, LRESULT* result) {
    const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    // Moving the selection reports the row that loses it and the row that gains it; only the
    // second passes the test.
    if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
      Status("选中：" + players_.GetItemText(change->iItem, 0).Str());
    *result = 0;
  }
  void OnMenuButton() {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kMenuAbout, "关于(&A)");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kMenuExit, "退出(&X)");
    CRect r;
    GetDlgItem(kMenuButton)->GetWindowRect(&r);
    // The choice comes back as a command message to this window, so the message map runs OnAbout
    // or OnExit. The rectangle is in screen coordinates, as the menu needs.
    menu.TrackPopupMenu(TPM_LEFTBUTTON, r.left, r.bottom, this);
  }
  void OnAbout() { Status("菜单：关于"); }
  void OnExit() { OnCancel(); }
  void OnBox() {
    const int answer =
        ::MessageBoxA(m_hWnd, "这是一个模态提示框。按确定或取消。", "提示", MB_OKCANCEL | MB_ICONINFORMATION);
    Status(answer == IDOK ? "提示框：确定" : "提示框：取消");
  }
  void OnSound() {
    const bool playing = sound_.Play();
    Status(playing ? "声音：正在播放" : "声音设备打开失败");
    // The sound system's periodic step while the beep plays (a quarter of a second).
    if (playing) {
      // Ten ticks of 100 ms make one second, enough to cover the beep; a new click during that
      // time starts the count again on the same timer.
      updates_ = 10;
      SetTimer(kSoundTimer, 100);
    }
  }
  void OnTimer(UINT_PTR) {
    sound_.Update();
    if (--updates_ <= 0) KillTimer(kSoundTimer);
  }

  DECLARE_MESSAGE_MAP()

 private:
  RECT Pixels(int x, int y, int cx, int cy) {
    RECT r{x, y, x + cx, y + cy};
    MapDialogRect(m_hWnd, &r);
    return r;
  }
  // BM_SETCHECK does not clear the other button of the group, so both are set; an id that is
  // neither clears both.
  void CheckRadio(int id) {
    ::SendMessageA(::GetDlgItem(m_hWnd, kNetcom), BM_SETCHECK, id == kNetcom ? BST_CHECKED : BST_UNCHECKED, 0);
    ::SendMessageA(::GetDlgItem(m_hWnd, kTelecom), BM_SETCHECK, id == kTelecom ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  void Status(const std::string& text) {
    g_status = text;
    SetDlgItemText(kStatus, text.c_str());
  }
  void FillPlayers() {
    players_.SubclassDlgItem(kPlayers, this);
    players_.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    players_.InsertColumn(0, "玩家", LVCFMT_LEFT, 80);
    players_.InsertColumn(1, "等级", LVCFMT_LEFT, 45);
    players_.InsertColumn(2, "积分", LVCFMT_RIGHT, 55);
    static const char* const kTitles[] = {"新手", "学徒", "高手", "大师"};
    // Titles repeat every four rows and scores fall by 37: row index 27 has 1 and the last, 29,
    // has 1000 - 1073 = -73.
    for (int i = 0; i < 30; ++i) {
      char name[32], score[16];
      std::snprintf(name, sizeof name, "玩家%02d", i + 1);
      std::snprintf(score, sizeof score, "%d", 1000 - i * 37);
      const int row = players_.InsertItem(i, name);
      players_.SetItemText(row, 1, kTitles[i % 4]);
      players_.SetItemText(row, 2, score);
      players_.SetItemData(row, static_cast<DWORD_PTR>(i));
    }
  }
  void FillChat() {
    chat_.SetBackgroundColor(FALSE, RGB(255, 252, 240));
    // The format is set at the empty selection before the text goes in, so the new text takes it.
    // The mask covers colour and bold, so a run that is not bold turns off the bold of the run
    // before.
    auto run = [&](const char* text, COLORREF color, bool bold) {
      CHARFORMAT2A f{};
      f.dwMask = CFM_COLOR | CFM_BOLD;
      f.crTextColor = color;
      f.dwEffects = bold ? CFE_BOLD : 0;
      chat_.SetSel(-1, -1);
      chat_.SetSelectionCharFormat(f);
      chat_.ReplaceSel(text);
    };
    run("系统：", RGB(200, 0, 0), true);
    run("欢迎来到游戏大厅！", RGB(0, 0, 200), false);
    chat_.SetSel(-1, -1);
    chat_.InsertImage(Smiley());
    run(" 祝您游戏愉快，这一行很长，会自动换行。\r\n", RGB(0, 128, 0), false);
    run("玩家01：大家好", RGB(0, 0, 0), false);
  }
  // Drawn on the first call and kept; smiley_ goes on owning the returned handle.
  HBITMAP Smiley() {
    if (smiley_.GetSafeHandle()) return smiley_;
    CClientDC screen(nullptr);
    // Compatible with the screen, not the memory context, whose initial one-pixel monochrome
    // bitmap would make this one monochrome.
    smiley_.CreateCompatibleBitmap(&screen, 16, 16);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap* old = dc.SelectObject(&smiley_);
    dc.FillSolidRect(0, 0, 16, 16, RGB(255, 252, 240));
    CBrush face(RGB(250, 200, 30));
    CBrush* oldBrush = dc.SelectObject(&face);
    dc.Ellipse(1, 1, 15, 15);
    // A brush must not be deleted, nor a bitmap used elsewhere, while selected in a context, so
    // each old object goes back.
    dc.SelectObject(oldBrush);
    dc.FillSolidRect(5, 5, 2, 2, RGB(0, 0, 0));
    dc.FillSolidRect(9, 5, 2, 2, RGB(0, 0, 0));
    dc.FillSolidRect(5, 10, 6, 1, RGB(0, 0, 0));
    dc.SelectObject(old);
    return smiley_;
  }

  CEdit password_, amount_;
  CComboBox accounts_, servers_;
  CListCtrl players_;
  CScrollBar volume_;
  CProgressCtrl progress_;
  CRichEditCtrl chat_;
  CHtmlView web_;
  CToolTipCtrl tips_;
  CBitmap smiley_;
  DemoSound sound_;
  int updates_ = 0;
};

BEGIN_MESSAGE_MAP(ControlsDialog, CDialog)
ON_CBN_SELCHANGE(kServers, &ControlsDialog::OnServer)
ON_CBN_SELCHANGE(kAccounts, &ControlsDialog::OnAccount)
ON_BN_CLICKED(kRemember, &ControlsDialog::OnRemember)
ON_COMMAND_RANGE(kNetcom, kTelecom, &ControlsDialog::OnRadio)
ON_WM_HSCROLL()
ON_NOTIFY(NM_CUSTOMDRAW, kPlayers, &ControlsDialog::OnPlayersDraw)
ON_NOTIFY(LVN_ITEMCHANGED, kPlayers, &ControlsDialog::OnPlayerChanged)
ON_BN_CLICKED(kMenuButton, &ControlsDialog::OnMenuButton)
ON_COMMAND(kMenuAbout, &ControlsDialog::OnAbout)
ON_COMMAND(kMenuExit, &ControlsDialog::OnExit)
ON_BN_CLICKED(kBoxButton, &ControlsDialog::OnBox)
ON_BN_CLICKED(kSoundButton, &ControlsDialog::OnSound)
ON_WM_TIMER()
END_MESSAGE_MAP()

std::unique_ptr<ControlsDialog> g_dialog;

}  // namespace

// The class registrations must come before ControlsTemplate, which asks whether the rich edit
// class exists. Null when the dialog cannot be created; otherwise the caller runs the message
// loop.
HWND ShowControlsDemo() {
  InitCommonControls();
  AfxInitRichEdit2();
  platform::app::DialogTemplates::Register(kTemplateId, ControlsTemplate());
  g_status = "就绪";
  g_dialog = std::make_unique<ControlsDialog>();
  if (!g_dialog->Create(kTemplateId)) return nullptr;
  g_dialog->ShowWindow(SW_SHOW);
  g_dialog->UpdateWindow();
  return g_dialog->GetSafeHwnd();
}

std::string ControlsStatus() { return g_status; }

}  // namespace demo
