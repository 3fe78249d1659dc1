#pragma once
// CUIUserInfo: the user information page of the main window: the profile (avatar,
// nickname, sex, city, phone and e-mail with their verification badges) and the account
// figures (online time, star coins, ingots, platform coins, title), as labels of the page's
// first child, the panel. A label the panel lacks is skipped.
//
// Threads: the UI thread.

#include "lobby/core/CUIGameWnd.h"

class CExpTab;

class CUIUserInfo : public CUIGameWnd {
 public:
  CUIUserInfo() = default;
  ~CUIUserInfo() override;

  static MTS::_String StaticClassName() { return MTS::_String("CUIUserInfo"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  // The figures shown anew, then the page.
  void Show() override;

  // The labels from the own record; the profile part only when full. Nothing while not
  // logged in.
  void Refresh(bool full);
  // The experience titles the title label reads (the main window's); none: no title.
  void SetExpTab(const CExpTab* titles) { titles_ = titles; }
  CUIWnd* GetPanel() const { return panel_; }

 private:
  void SetLabel(const char* name, const MTS::_String& text);

  CUIWnd* panel_ = nullptr;
  const CExpTab* titles_ = nullptr;
};
