/*
 * Shows a pack entry's name, description and validity in two stacked windows, CTipDlg with the
 * picture and CTipForgroundDlg with the text. A posted kShowMessage reaches OnShowTip, which
 * stores the entry, moves the tip and shows it; the text window then repaints, reads the entry
 * back through tip_ and looks the item up in the catalogue. CreateTip has to come first, as
 * OnInitDialog makes the text window and Layout sizes both. StartHideTimer ends the display
 * through OnTimer, unless ShowTip cancels the countdown before.
 */
#include "services/items/CTipDlg.h"

#include "lobby/core/LobbyTemplates.h"
#include "lobby/core/VFCliManager.h"
#include "platform/app/CPaintDC.h"
#include "services/items/VFPropInfo.h"
#include "ui/core/MemoryDIB.h"
#include "ui/core/ScriptNode.h"
#include "ui/res/ImageDraw.h"
#include "ui/res/ResMgr.h"
#include "ui/util/MemoryDC.h"

namespace {

constexpr int kMargin = 13;
constexpr int kGap = 8;

// The item of a pack entry in the catalogue, or null.
VFPropInfo* ItemOf(const VFPlayerPack& entry) {
  // 0xFFFF marks an entry without an item; the CTipDlg constructor starts with it.
  if (entry.itemId == 0xFFFF) return nullptr;
  VField::GSGlobalID key;
  key.kind = entry.kind;
  key.index = entry.itemId;
  VFCliManager* manager = VFCliManager::Existing();
  return manager ? manager->FindItem(key) : nullptr;
}

// Text in the rectangle; the bottom of what it took.
int Write(CDC& dc, const MTS::_String& text, RECT r, UINT format) {
  // DT_CALCRECT changes the rectangle and draws nothing, so it works on a copy. The drawing stays
  // clipped to r, while the returned bottom can lie below it for a long text.
  RECT measured = r;
  dc.DrawText(text.GetString(), text.GetLength(), &measured, format | DT_CALCRECT);
  dc.DrawText(text.GetString(), text.GetLength(), &r, format);
  return measured.bottom;
}

}  // namespace

// ---- the text window ----

BEGIN_MESSAGE_MAP(CTipForgroundDlg, CDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CTipForgroundDlg::CTipForgroundDlg(CTipDlg* tip) : tip_(tip) {}

// Reports the background as done, because OnPaint fills the whole client area itself.
BOOL CTipForgroundDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CTipForgroundDlg::OnPaint() {
  CPaintDC paint(this);
  CMemoryDC dc(&paint);
  RECT client;
  GetClientRect(&client);
  // The fill comes before the early returns, so an entry without an item leaves only the key
  // colour and the window shows nothing.
  dc.FillSolidRect(&client, kKey);
  if (!tip_) return;
  const VFPlayerPack entry = tip_->GetEntry();
  const VFPropInfo* item = ItemOf(entry);
  if (!item) return;
  CUIFont* font = CResMgr::GetInstance().GetFontManager().GetDefaultFont();
  const HGDIOBJ previous = font ? dc.SelectObject(font->GetHFont()) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  const int left = client.left + kMargin, right = client.right - kMargin;
  // Returns the measured rectangle, not the one drawn in: its right edge tells where the value
  // starts, its bottom where the next row may.
  const auto label = [&](const char* text, int top) {
    dc.SetTextColor(tip_->GetTitleColor());
    RECT r{left, top, right, client.bottom};
    dc.DrawText(text, -1, &r, DT_SINGLELINE | DT_CALCRECT);
    RECT drawn{left, top, right, client.bottom};
    dc.DrawText(text, -1, &drawn, DT_SINGLELINE);
    return r;
  };
  const RECT nameLabel = label("物品名称：", client.top + 12);
  dc.SetTextColor(tip_->GetTextColor());
  Write(dc, item->Name, RECT{nameLabel.right + kGap, nameLabel.top, right, nameLabel.bottom},
        DT_SINGLELINE | DT_END_ELLIPSIS);
  const RECT textLabel = label("功能描述：", nameLabel.bottom + 2);
  dc.SetTextColor(tip_->GetTextColor());
  const int textBottom =
      Write(dc, item->Commentary, RECT{textLabel.right + kGap, textLabel.top, right, client.bottom - 12}, DT_WORDBREAK);
  const MTS::_PackedDate validity = entry.Validity();
  // No validity row when the low 14 bits are 0, whatever the top two hold: 0x4000 gives none,
  // 0x4001 does.
  if ((validity.GetValue() & 0x3FFF) != 0) {
    const RECT validLabel = label("有效期限：", std::max<int>(textBottom, textLabel.bottom) + 2);
    const MTS::_String value = validity.IsDayCount()
                                   ? MTS::_String::Format("剩余：%u天", static_cast<unsigned>(validity.GetDayCount()))
                                   : validity.ToString();
    dc.SetTextColor(tip_->GetTextColor());
    Write(dc, value, RECT{validLabel.right + kGap, validLabel.top, right, client.bottom - 12}, DT_WORDBREAK);
  }
  // Without a font nothing was selected, so there is nothing to put back.
  if (previous) dc.SelectObject(previous);
}

// ---- the tooltip ----

BEGIN_MESSAGE_MAP(CTipDlg, CPictureDlg)
ON_MESSAGE(CTipDlg::kShowMessage, &CTipDlg::OnShowTip)
ON_WM_MOVE()
ON_WM_TIMER()
END_MESSAGE_MAP()

CTipDlg::CTipDlg(CWnd* owner) : CPictureDlg(LobbyTemplate::kItemTip, owner), fore_(this) { entry_.itemId = 0xFFFF; }

CTipDlg::~CTipDlg() {
  if (fore_.GetSafeHwnd()) fore_.DestroyWindow();
  if (GetSafeHwnd()) DestroyWindow();
}

bool CTipDlg::CreateTip(CWnd* owner) { return GetSafeHwnd() || Create(LobbyTemplate::kItemTip, owner); }

BOOL CTipDlg::OnInitDialog() {
  CPictureDlg::OnInitDialog();
  // The layered-window operations are the platform layer's own; nothing is looked up by
  // a module's file name.
  SetWindowLongA(m_hWnd, GWL_EXSTYLE, GetWindowLongA(m_hWnd, GWL_EXSTYLE) | WS_EX_LAYERED);
  EnableWindow(FALSE);
  if (fore_.Create(LobbyTemplate::kItemTipText, this)) {
    fore_.EnableWindow(FALSE);
    SetWindowLongA(fore_.GetSafeHwnd(), GWL_EXSTYLE,
                   GetWindowLongA(fore_.GetSafeHwnd(), GWL_EXSTYLE) | WS_EX_LAYERED);
  }
  // Both windows need WS_EX_LAYERED by now: UpdateLayeredWindow and SetLayeredWindowAttributes
  // fail on a window without it.
  Layout();
  return TRUE;
}

bool CTipDlg::Load(HWND host, VField::VFVarBase* node, void* base) {
  // When the base load fails, the delays and colours keep their earlier values.
  if (!CPictureDlg::Load(host, node, base)) return false;
  const ui::ScriptNode n(node, base);
  showDelay_ = n.Float("ShowDelay", 0);
  showHide_ = n.Float("ShowHide", 0.5f);
  textColor_ = n.Color("TextColor", 0xFFFFFF);
  titleColor_ = n.Color("TitleColor", 0xFFFFFF);
  return true;
}

void CTipDlg::Layout() {
  const ui::ScriptNode node = ui::ScriptNode::AtPath(MTS::_String("UIRes[提示窗]"));
  Load(m_hWnd, node.Var(), node.Base());
  if (!image_) return;
  const int w = image_->GetWidth(), h = image_->GetHeight();
  SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  HDC screen = ::GetDC(nullptr);
  CMemoryDIB picture;
  if (picture.Create(screen, w, h)) {
    ui::DrawImage(picture.GetDC(), image_, 0, 0);
    SIZE size{w, h};
    POINT origin{0, 0};
    // The constant alpha of 255 leaves the opacity to the picture's own alpha channel. The system
    // keeps the pixels handed over, so CTipDlg needs no paint handler for them.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(m_hWnd, screen, nullptr, &size, picture.GetDC(), &origin, 0, &blend, ULW_ALPHA);
  }
  ::ReleaseDC(nullptr, screen);
  if (fore_.GetSafeHwnd()) {
    RECT window;
    GetWindowRect(&window);
    fore_.SetWindowPos(nullptr, window.left, window.top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    // With LWA_COLORKEY alone the 255 has no effect; pixels of exactly kKey become transparent.
    SetLayeredWindowAttributes(fore_.GetSafeHwnd(), CTipForgroundDlg::kKey, 255, LWA_COLORKEY);
  }
}

void CTipDlg::SetEntry(const VFPlayerPack& entry) {
  entry_ = entry;
  if (fore_.GetSafeHwnd()) fore_.Invalidate();
}

bool CTipDlg::IsShown() const { return GetSafeHwnd() && IsWindowVisible(); }

void CTipDlg::ShowTip() {
  if (CWnd* owner = GetOwner()) owner->SetActiveWindow();
  // A hide still counting down from an earlier display would otherwise close the tip just shown.
  if (timer_) {
    KillTimer(kHideTimer);
    timer_ = false;
  }
  if (!IsShown()) {
    ShowWindow(SW_SHOWNOACTIVATE);
    if (fore_.GetSafeHwnd()) fore_.ShowWindow(SW_SHOWNOACTIVATE);
  }
}

void CTipDlg::HideTip() {
  if (CWnd* owner = GetOwner()) {
    owner->SetActiveWindow();
    owner->BringWindowToTop();
  }
  if (IsShown()) {
    ShowWindow(SW_HIDE);
    if (fore_.GetSafeHwnd()) fore_.ShowWindow(SW_HIDE);
  }
}

void CTipDlg::MoveTip(int x, int y) {
  if (GetSafeHwnd()) SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ShowHide is in seconds: 0.5 gives 500 ms. Zero or less gives 0, which Windows raises to its
// shortest interval. A second call restarts the countdown, as the timer ID is the same.
void CTipDlg::StartHideTimer() {
  if (!GetSafeHwnd()) return;
  const float seconds = showHide_.load();
  SetTimer(kHideTimer, static_cast<UINT>(seconds > 0 ? seconds * 1000 : 0), nullptr);
  timer_ = true;
}

void CTipDlg::OnTimer(UINT_PTR id) {
  if (id != kHideTimer) return;
  HideTip();
  // Windows timers repeat until killed, so this makes the hide happen once per start.
  KillTimer(kHideTimer);
  timer_ = false;
}

// Keeps the text window on the picture whenever the tip moves. WM_MOVE reports the corner of the
// client area, so the window's own corner is read instead of x and y.
void CTipDlg::OnMove(int x, int y) {
  if (fore_.GetSafeHwnd()) {
    RECT window;
    GetWindowRect(&window);
    fore_.SetWindowPos(nullptr, window.left, window.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Entry and position are set before the show, so a hidden tip does not appear at its old place.
LRESULT CTipDlg::OnShowTip(WPARAM entry, LPARAM point) {
  SetEntry(UnpackEntry(entry));
  MoveTip(GET_X_LPARAM(point), GET_Y_LPARAM(point));
  ShowTip();
  return 0;
}

// Kind takes bits 0 to 7, the item ID 8 to 23 and validity 24 to 39, so a WPARAM of 64 bits is
// needed to hold it whole. Kind 7, item 0x0012 and validity 0x001E give 0x1E001207. UnpackEntry
// must use the same shifts.
WPARAM CTipDlg::PackEntry(const VFPlayerPack& entry) {
  return static_cast<WPARAM>(entry.kind) | (static_cast<WPARAM>(entry.itemId) << 8) |
         (static_cast<WPARAM>(entry.validity) << 24);
}

VFPlayerPack CTipDlg::UnpackEntry(WPARAM packed) {
  VFPlayerPack entry;
  entry.kind = static_cast<std::uint8_t>(packed & 0xFF);
  entry.itemId = static_cast<std::uint16_t>((packed >> 8) & 0xFFFF);
  entry.validity = static_cast<std::uint16_t>((packed >> 24) & 0xFFFF);
  return entry;
}

// The cast through 16 bits keeps the sign bits of a negative x out of y's half: (-5, 10) becomes
// 0x000AFFFB, which OnShowTip reads back as -5 and 10.
LPARAM CTipDlg::PackPoint(int x, int y) {
  return static_cast<LPARAM>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(x)) |
                             (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16));
}
