/*
 * Runs a page with two embedded web views and decides what they may open. Load creates the view
 * windows hidden and places them from the script; OpenUrl and OpenUrl2 lead into Open, which asks
 * CheckWebAddress before it shows a view and navigates. Hide stops and blanks both views. Show
 * hides the two icons, so a caller who wants one has to ask for it after Show. The match page's
 * Load only looks up its three child controls.
 */
#include "services/web/CUIWeb.h"

#include <filesystem>

#include "services/web/WebAddressCheck.h"
#include "ui/controls/HtmlBrower.h"
#include "ui/core/ScriptNode.h"
#include "ui/core/UiLog.h"

namespace {

// An address the view does not open: it shows its error page in place of the refused one.
constexpr char kRefusedAddress[] = "about:refused";

}  // namespace

// Defined here, where CHtmlBrower is a complete type, as the unique_ptr members need it to delete
// a view.
CUIWeb::CUIWeb() = default;

CUIWeb::~CUIWeb() {
  for (CHtmlBrower* view : {view_.get(), view2_.get()})
    if (view && view->GetSafeHwnd() && IsWindow(view->GetSafeHwnd())) view->DestroyWindow();
}

bool CUIWeb::Load(HWND host, VField::VFVarBase* node, void* base) {
  for (auto* view : {&view_, &view2_}) {
    // Views left from an earlier Load are used again.
    if (*view) continue;
    *view = std::make_unique<CHtmlBrower>();
    if ((*view)->Create(nullptr, nullptr, WS_CHILD, RECT{0, 0, 0, 0}, CWnd::FromHandle(host), kViewId)) {
      (*view)->SetActive(true);
      (*view)->SetSilent(TRUE);
    }
  }
  // Both views must have a window before the page itself is loaded; one alone is not enough.
  if (!view_->GetSafeHwnd() || !view2_->GetSafeHwnd()) return false;
  if (!CUIGameWnd::Load(host, node, base)) return false;
  vipIcon_ = FindByName(MTS::_String("vipicon"));
  promoteIcon_ = FindByName(MTS::_String("promoteicon"));
  const ui::ScriptNode script(node, base);
  if (!script.Has("SubList")) {
    ui::Log("浏览器页: 没有 SubList, 页面不装载");
    return false;
  }
  const std::vector<ui::ScriptNode> entries = script.Elements("SubList");
  // Places a view by the first entry with its name. Here a missing entry counts as failure, so the
  // page loads only if both views are described.
  const auto load = [&](CHtmlBrower& view, const char* name) {
    for (const ui::ScriptNode& entry : entries)
      if (entry.Name() == name) return view.Load(host, entry.Var(), entry.Base());
    return false;
  };
  return load(*view_, "窗口") && load(*view2_, "窗口2");
}

void CUIWeb::Show() {
  CUIGameWnd* current = CUIGameWnd::GetCurrentPage();
  // The page shown until now becomes the way back. When this page is already the current one the
  // link stays, as it would otherwise lead back to itself.
  if (current && current != this) SetBackLink(current);
  for (CUIWnd* icon : {vipIcon_, promoteIcon_})
    if (icon) icon->SetVisibleFlag(false);
  CUIGameWnd::Show();
}

void CUIWeb::Hide() {
  for (CHtmlBrower* view : {view_.get(), view2_.get()}) {
    if (!view || !view->GetSafeHwnd()) continue;
    // Stopping comes first, so that a page still loading is broken off before the blank one is
    // asked for.
    view->Stop();
    view->OpenURL("about:blank");
    view->ShowWindow(SW_HIDE);
  }
  CUIWnd::Hide();
}

void CUIWeb::Open(CHtmlBrower* view, const MTS::_String& url, bool scrollBars, bool contextMenu) {
  if (!view || !view->GetSafeHwnd()) return;
  // Local addresses are judged against the process's current directory, so a change of that
  // directory changes which local pages open.
  const services::WebAddressUse use = services::CheckWebAddress(url, std::filesystem::current_path().string());
  // An empty address leaves the view as it is, neither shown nor stopped.
  if (use == services::WebAddressUse::kEmpty) return;
  view->ShowWindow(SW_SHOW);
  view->Stop();
  view->SetShowContextMenu(contextMenu);
  view->SetShowScrollBars(scrollBars);
  if (use == services::WebAddressUse::kRefuse) ui::Log("浏览器页: 地址不打开: %s", url.GetString());
  // A refused address still shows the view, but the fixed address goes to it in place of the given
  // one.
  view->OpenURL(use == services::WebAddressUse::kOpen ? url.GetString() : kRefusedAddress);
}

void CUIWeb::OpenUrl(const MTS::_String& url, bool scrollBars, bool contextMenu) {
  Open(view_.get(), url, scrollBars, contextMenu);
}

void CUIWeb::OpenUrl2(const MTS::_String& url, bool scrollBars, bool contextMenu) {
  Open(view2_.get(), url, scrollBars, contextMenu);
}

void CUIWeb::ShowVipIcon() {
  if (vipIcon_) vipIcon_->SetVisibleFlag(true);
}

void CUIWeb::ShowPromoteIcon() {
  if (promoteIcon_) promoteIcon_->SetVisibleFlag(true);
}

bool CUIMatch::Load(HWND host, VField::VFVarBase* node, void* base) {
  // The controls are looked up whatever the base class reports, and its result is passed on
  // unchanged.
  const bool loaded = CUIGameWnd::Load(host, node, base);
  table_ = FindByName(MTS::_String("表格"));
  date_ = FindByName(MTS::_String("日期"));
  weekday_ = FindByName(MTS::_String("星期"));
  return loaded;
}
