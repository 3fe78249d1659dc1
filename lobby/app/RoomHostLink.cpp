/*
 * Lets the room module work with the main window through a narrow link. Some calls pass straight
 * on to the window; others first look up a view or control there and leave it alone when it is
 * absent.
 */
#include "lobby/app/RoomHostLink.h"

#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/core/CUIGameWnd.h"
#include "room/CUIGameTree.h"
#include "ui/controls/HtmlBrower.h"

CWnd* RoomHostLink::GetHostWindow() { return &main_; }

CWaitDlg* RoomHostLink::GetWaitDlg() { return main_.GetWaitDlg(); }

HIMAGELIST RoomHostLink::GetAvatarImages() { return main_.GetAvatarImages(); }

void RoomHostLink::ShowHallViews(bool show) {
  for (CHtmlBrower* view : {main_.GetNewsView(), main_.GetNewsView2()})
    if (view && view->GetSafeHwnd()) view->ShowWindow(show ? SW_SHOW : SW_HIDE);
  // The left view just has a flag changed, so the main window is invalidated to get the change
  // painted.
  if (CUIWnd* left = main_.GetLeftView()) {
    left->SetVisibleFlag(show);
    main_.InvalidateRect(nullptr, FALSE);
  }
}

void RoomHostLink::RefreshUserInfo() { main_.RefreshUserInfo(); }

void RoomHostLink::AddRecentGame(VFServer* server) { main_.AddRecentGame(server); }

void RoomHostLink::UpdateServerCell(VFServer* server) {
  if (CUIGameTree* grid = main_.GetGameGrid()) grid->UpdateNodeCell(server);
}

void RoomHostLink::SetScrollText(const MTS::_String& text) { main_.SetScrollText(text); }

bool RoomHostLink::ShowPage(const char* name) {
  // The cast gives null for a null result as well as for a control that is not a CUIGameWnd; both
  // answer false.
  auto* page = dynamic_cast<CUIGameWnd*>(main_.FindNamedControl(MTS::_String(name)));
  if (!page) return false;
  page->Show();
  return true;
}

void RoomHostLink::ShowGridAt(VFTreeNode* node) {
  if (CUIGameTree* grid = main_.GetGameGrid()) {
    // The node is set first, so the grid already stands at it when it is shown.
    grid->SetCurrentNode(node);
    grid->Show();
  }
}

VFGameTree* RoomHostLink::GetGameTree() { return &main_.GetGameTree(); }

void RoomHostLink::EnterGameServer(VFServer* server, bool skipChecks) { main_.EnterGameServer(server, skipChecks); }

bool RoomHostLink::ShowWebPage(const MTS::_String& url, bool scrollBars, bool contextMenu) {
  return main_.ShowWebPage(url, scrollBars, contextMenu);
}
