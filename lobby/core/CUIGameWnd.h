#pragma once
// CUIGameWnd: the base of the main window's right-hand pages (game grid, user
// information, bank, bag, web page, lottery, security, room). One page of the process is
// current at a time; showing a page hides the one before. Each page may name a back-link
// page, the one its back operation returns to, and keeps the main window's back button in
// step with it. Back, previous page and next page are the three navigation operations the
// main window's buttons and mouse wheel call on the current page; pages with pages of
// their own override the last two.
//
// Threads: the UI thread; the current-page pointer is a plain process-wide variable.

#include "ui/core/UIWnd.h"

class CUIGameWnd : public CUIWnd {
 public:
  CUIGameWnd() = default;
  ~CUIGameWnd() override;

  static MTS::_String StaticClassName() { return MTS::_String("CUIGameWnd"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }
  // Makes this page the current one; the back button follows the back link.
  void Show() override;

  virtual void GoBack();
  virtual void PrevPage() {}
  virtual void NextPage() {}

  void SetBackLink(CUIGameWnd* page) { backLink_ = page; }
  CUIGameWnd* GetBackLink() const { return backLink_; }

  // The current page, or null before the first page is shown and after the current page
  // was destroyed.
  static CUIGameWnd* GetCurrentPage();

 protected:
  // Shows the page as the current one: the page shown before is hidden and the notice
  // line captures its background again. Showing the current page again only repaints it.
  void MakeCurrent();
  // The main window's back button shown or hidden, when there is one.
  static void ShowBackButton(bool show);
  // The notice line drops its saved background, so that it captures the page behind it.
  static void RefreshNoticeLine();

 private:
  CUIGameWnd* backLink_ = nullptr;
};
