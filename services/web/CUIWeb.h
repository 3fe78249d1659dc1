#pragma once
// CUIWeb: the main window's web page with two web views ("窗口" and "窗口2" of its SubList)
// and the VIP and promotion icons; the lobby's web links, the rules pages of the games and
// the rooms' pages open here. Hiding the page blanks both views, so a page shown again
// shows nothing old. CUIMatch: the match page, which shows what its script draws.
//
// Addresses go through CheckWebAddress: an empty one opens nothing, a refused one shows
// the view's error page.
//
// Threads: the UI thread.

#include <memory>

#include "base/ArrayList.h"
#include "lobby/core/CUIGameWnd.h"

class CHtmlBrower;

class CUIWeb : public CUIGameWnd {
 public:
  static constexpr UINT kViewId = 0xE900;

  CUIWeb();
  ~CUIWeb() override;

  static MTS::_String StaticClassName() { return MTS::_String("CUIWeb"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  void Show() override;
  void Hide() override;

  void OpenUrl(const MTS::_String& url, bool scrollBars, bool contextMenu);
  void OpenUrl2(const MTS::_String& url, bool scrollBars, bool contextMenu);
  void ShowVipIcon();
  void ShowPromoteIcon();

  CHtmlBrower* GetView() const { return view_.get(); }
  CHtmlBrower* GetView2() const { return view2_.get(); }
  CUIWnd* GetVipIcon() const { return vipIcon_; }
  CUIWnd* GetPromoteIcon() const { return promoteIcon_; }

 private:
  void Open(CHtmlBrower* view, const MTS::_String& url, bool scrollBars, bool contextMenu);

  std::unique_ptr<CHtmlBrower> view_;
  std::unique_ptr<CHtmlBrower> view2_;
  CUIWnd* vipIcon_ = nullptr;
  CUIWnd* promoteIcon_ = nullptr;
};

// A match of the match page; nothing of the lobby fills the list.
struct VFMatchRecord {
  MTS::_String name;
};

class CUIMatch : public CUIGameWnd {
 public:
  static MTS::_String StaticClassName() { return MTS::_String("CUIMatch"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;

 private:
  CUIWnd* table_ = nullptr;
  CUIWnd* date_ = nullptr;
  CUIWnd* weekday_ = nullptr;
  MTLN::_ArrayList<VFMatchRecord> matches_;
};
