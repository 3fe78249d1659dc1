#pragma once
// The item shop: CItemStoreDlg lists the catalogue's items for sale in six tabs, a page of
// cells (CUIStoreItem) at a time; a cell selected shows its big picture in the showcase,
// the mouse on a cell's picture shows the item's tooltip, and a cell's buy button opens
// the purchase dialog CBuyDlg, whose OK sends 5/10. The hall's answer 5/11 is the main
// window's (balances and box); the shop shows the balances again afterwards.
//
// Threads: the UI thread.

#include <cstdint>
#include <memory>

#include "base/ArrayList.h"
#include "services/items/VFPropInfo.h"
#include "services/shop/CStoreTipDlg.h"
#include "ui/controls/UIBtn.h"
#include "ui/controls/UIStatic.h"
#include "ui/frames/FixedDialog.h"
#include "ui/standard/UIEdit.h"

class CUIStoreItem : public CUIStatic {
 public:
  static constexpr UINT kSelect = WM_USER + 1;
  static constexpr UINT kClicked = WM_USER + 2;
  static constexpr UINT kTipShow = WM_USER + 3;
  static constexpr UINT kTipHide = WM_USER + 4;
  static constexpr int kBuyButton = 4;

  static MTS::_String StaticClassName() { return MTS::_String("CUIStoreItem"); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  MTS::_String GetClassName() const override { return StaticClassName(); }
  void Draw(HDC dc, int dx, int dy) override;
  void OnMouseMove(UINT flags, int x, int y) override;
  void OnMouseLeave() override;
  void OnLButtonDown(UINT flags, int x, int y) override;
  void OnLButtonUp(UINT flags, int x, int y) override;
  void OnNotify(int id, int code, CUIWnd* source) override;

  void SetItem(const VFPropInfo* item);
  const VFPropInfo* GetItem() const { return item_; }
  void SetSelected(bool selected) { selected_ = selected; }
  bool IsSelected() const { return selected_; }

 private:
  const VFPropInfo* item_ = nullptr;
  bool selected_ = false;
  bool hover_ = false;
  CTImage* selection_ = nullptr;
  RECT picture_{0, 0, 0, 0};
};

class CItemStoreDlg : public CFixedDialog {
 public:
  static constexpr int kTabs = 6;
  static constexpr UINT kJumpId = 100;
  static constexpr std::int32_t kNoSelection = 255;

  explicit CItemStoreDlg(CWnd* parent = nullptr);
  ~CItemStoreDlg() override;

  // The shop of the main window while it exists (made by the shop's page module).
  static CItemStoreDlg* GetShop();

  bool CreateShop(CWnd* parent);
  // The main window's command 13: restored, the balances shown, brought forward.
  void ShowShop();
  BOOL OnInitDialog() override;
  LRESULT OnUICommand(int id, CUIWnd* source) override;

  void RefreshList(bool tabChanged, bool subChanged, bool pageChanged, bool genderChanged);
  void UpdateMoney();

  int GetTab() const { return tab_; }
  int GetPage() const { return page_[tab_]; }
  int GetPageCount() const { return pageCount_; }
  int GetCellsPerPage() const { return cellsPerPage_; }
  unsigned GetListCount() const { return list_.GetCount(); }
  std::int32_t GetSelectedItem() const { return selectedItem_; }
  CUIWnd* GetGrid() const { return grid_; }
  CUIStoreItem* CellById(int id);
  CStoreTipDlg& GetTip() { return tip_; }
  CUIEdit& GetJumpField() { return jump_; }

 protected:
  LRESULT OnSelect(WPARAM cell, LPARAM item);
  LRESULT OnCellClicked(WPARAM cell, LPARAM child);
  LRESULT OnTipShow(WPARAM cell, LPARAM item);
  LRESULT OnTipHide(WPARAM cell, LPARAM item);
  DECLARE_MESSAGE_MAP()

 private:
  CUIWnd* Named(const char* name);
  void Tick(CUIWnd* button, bool on);
  void JumpToTypedPage();

  CUIEdit jump_;
  CStoreTipDlg tip_;
  MTLN::_ArrayList<const VFPropInfo*> list_;
  int tab_ = 0;
  int sub_[kTabs] = {};
  int page_[kTabs] = {};
  int gender_ = 0;
  int pageCount_ = 1;
  int cellsPerPage_ = 1;
  // Signed, so that an empty cell's -1 never reads as an item ID.
  std::int32_t selectedItem_ = kNoSelection;
  int selectedCell_ = -1;
  CUIWnd* grid_ = nullptr;
};

class CBuyDlg : public CFixedDialog {
 public:
  static constexpr int kMaxCount = 50;
  explicit CBuyDlg(CWnd* parent = nullptr);

  void SetItem(const VFPropInfo* item) { item_ = item; }
  int GetCount() const { return count_; }
  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT OnUICommand(int id, CUIWnd* source) override;

 private:
  void ShowItem();

  const VFPropInfo* item_ = nullptr;
  int count_ = 1;
};
