#pragma once
// CStoreTipDlg: the shop's item tooltip, a top-level layered window drawn from the picture
// of "UIRes[商城提示窗]": the picture's top 38 and bottom 12 rows frame the item's
// description, whose height the window takes (the middle rows cut or stretched), with the
// name above and the validity below, all drawn opaque on the per-pixel-alpha surface; a
// picture lower than those bands is drawn whole at its own size. It takes no input; the
// shop shows, moves and hides it.
//
// Threads: the UI thread.

#include "services/items/VFPropInfo.h"
#include "ui/frames/ResDlg.h"

class CUIFont;

class CStoreTipDlg : public CPictureDlg {
 public:
  explicit CStoreTipDlg(CWnd* owner = nullptr);
  ~CStoreTipDlg() override;

  bool CreateTip(CWnd* owner);
  BOOL OnInitDialog() override;

  // A different item is drawn anew; the same one is only shown.
  void SetItem(const VFPropInfo* item);
  const VFPropInfo* GetItem() const { return item_; }
  // The validity line of an item (empty without a ValidTime).
  static MTS::_String ValidityText(const VFPropInfo& item);

 private:
  const VFPropInfo* item_ = nullptr;
  CUIFont* titleFont_ = nullptr;
  CUIFont* bodyFont_ = nullptr;
};
