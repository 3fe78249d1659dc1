/*
 * Keeps one page current through a process-wide pointer: MakeCurrent hides the old page, shows the
 * new one and records it.
 */
#include "lobby/core/CUIGameWnd.h"

#include "lobby/core/LobbyHooks.h"

namespace {

CUIGameWnd* g_currentPage = nullptr;

}  // namespace

CUIGameWnd::~CUIGameWnd() {
  // Otherwise the next MakeCurrent would call Hide on a destroyed page.
  if (g_currentPage == this) g_currentPage = nullptr;
}

CUIGameWnd* CUIGameWnd::GetCurrentPage() { return g_currentPage; }

void CUIGameWnd::ShowBackButton(bool show) {
  ILobbyMainWindow* main = lobby::MainWindow();
  CUIWnd* button = main ? main->GetBackButton() : nullptr;
  if (!button) return;
  if (show)
    button->Show();
  else
    button->Hide();
}

void CUIGameWnd::RefreshNoticeLine() {
  ILobbyMainWindow* main = lobby::MainWindow();
  if (CUIWnd* line = main ? main->GetScrollLine() : nullptr) line->RefreshBackground();
}

void CUIGameWnd::MakeCurrent() {
  if (g_currentPage == this) {
    CUIWnd::Show();
    return;
  }
  if (g_currentPage) g_currentPage->Hide();
  CUIWnd::Show();
  g_currentPage = this;
  RefreshNoticeLine();
}

void CUIGameWnd::Show() {
  ShowBackButton(backLink_ != nullptr);
  MakeCurrent();
}

void CUIGameWnd::GoBack() {
  if (!backLink_) return;
  // The button follows the page being returned to: it stays visible only if that page has a back
  // link too.
  ShowBackButton(backLink_->GetBackLink() != nullptr);
  Hide();
  backLink_->Show();
  RefreshNoticeLine();
}
