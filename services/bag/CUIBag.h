#pragma once
// The bag page: the player's items (the own pack, up to 72 places) page by page in a
// grid of item places. Resting the mouse on a place shows the item's tooltip; a right
// click or a double click uses the item (15/12), or, for an avatar item, offers the
// user-information page where the avatar is chosen. A place stays locked from its use
// request until the hall's reply 15/13.
//
// CUIBagPage: the grid; its template place "道具槽" is copied Row x Col times, the places'
// identifiers being their index within the page. CUIItemSlot: one place, which asks for
// the tooltip from the tick thread (IUpdater) once the mouse has rested ShowDelay seconds.
//
// Threads: the UI thread, except CUIItemSlot::Update (tick thread, under the updater
// list's lock and then the place's lock; it reads the place and posts to the tooltip).

#include <cstdint>
#include <memory>
#include <vector>

#include "base/ArrayList.h"
#include "lobby/core/CUIGameWnd.h"
#include "lobby/core/VFPlayerPack.h"
#include "ui/controls/UIBtn.h"
#include "ui/controls/UIStatic.h"
#include "ui/res/UpdateManager.h"

class CTipDlg;
class VFPayload;

class CUIItemSlot : public CUIStatic, public IUpdater {
 public:
  static constexpr std::uint16_t kEmpty = 0xFFFF;
  static MTS::_String StaticClassName() { return MTS::_String("CUIItemSlot"); }
  CUIItemSlot();
  ~CUIItemSlot() override;

  MTS::_String GetClassName() const override { return StaticClassName(); }
  void Draw(HDC dc, int dx, int dy) override;
  bool HitTest(int x, int y, CUIWnd** out) override;
  void OnMouseMove(UINT flags, int x, int y) override;
  void OnMouseEnter(UINT flags, int x, int y) override;
  void OnMouseLeave() override;
  void OnLButtonUp(UINT flags, int x, int y) override;
  void OnRButtonDown(UINT flags, int x, int y) override;
  void OnRButtonUp(UINT flags, int x, int y) override;
  void OnLButtonDblClk(UINT flags, int x, int y) override;
  bool Update(float now) override;

  // What Draw shows comes from these alone, besides the pixels under the place.
  struct Look {
    RECT rect{0, 0, 0, 0};
    bool shown = false;   // painted at all
    bool inside = false;  // draws nothing outside its rectangle, and nothing it keeps between paints
    CTImage* image = nullptr;
    int state = 0;
    std::uint16_t itemId = kEmpty;
    std::int64_t count = 0;
    CTImage* icon = nullptr;
    COLORREF color = 0;
    HFONT font = nullptr;
    bool operator==(const Look& other) const;
  };
  Look GetLook();

  // The entry shown, or none (empty place).
  void SetEntry(const VFPlayerPack* entry);
  VFPlayerPack GetEntry();
  bool IsEmptySlot();
  CTImage* GetIcon() const { return icon_; }

 private:
  CTipDlg* Tip() const;
  void Unregister();

  VFPlayerPack entry_{};
  CTImage* icon_ = nullptr;
  float entered_ = 0;
  POINT mouse_{0, 0};
  bool registered_ = false;
};

class CUIBagPage : public CUIWnd {
 public:
  CUIBagPage();
  ~CUIBagPage() override;
  static MTS::_String StaticClassName() { return MTS::_String("CUIBagPage"); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  MTS::_String GetClassName() const override { return StaticClassName(); }
  void PaintTree(HDC dc, int dx, int dy) override;
  int GetPlacesPerPage() const { return row_ * col_; }
  CUIItemSlot* SlotAt(int identifier);

 private:
  // The places' picture, kept between paints: a place is drawn again only when its look
  // changed. It serves while every place shown draws the same over any background, inside
  // the page and apart from the others; otherwise the places are drawn as they are.
  struct Kept;
  bool PaintKept(HDC dc, int dx, int dy);

  int row_ = 0;
  int col_ = 0;
  std::unique_ptr<Kept> kept_;
};

class CUIBag : public CUIGameWnd {
 public:
  static constexpr int kCapacity = 72;
  static constexpr int kPrevId = 4;
  static constexpr int kNextId = 5;
  // Reply 15/13's result codes.
  static constexpr std::uint8_t kUsed = 6;

  static MTS::_String StaticClassName() { return MTS::_String("CUIBag"); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  MTS::_String GetClassName() const override { return StaticClassName(); }
  void OnNotify(int id, int code, CUIWnd* source) override;
  void GoBack() override;
  void PrevPage() override;
  void NextPage() override;

  void RefreshPage();
  // Reply 15/13; false when it is too short for its fields.
  bool OnUseItemReply(const VFPayload& package);

  void SetTip(CTipDlg* tip) { tip_ = tip; }
  CTipDlg* GetTip() const { return tip_; }
  CUIBagPage* GetGrid() const { return grid_; }
  int GetPage() const { return page_; }
  int GetPageCount() const { return pageCount_; }
  bool IsLocked(unsigned place) const;

 private:
  void HideTip();
  void UsePlace(int identifier);

  CUIBagPage* grid_ = nullptr;
  CUIStatic* pageLabel_ = nullptr;
  CUIBtn* prev_ = nullptr;
  CUIBtn* next_ = nullptr;
  CTipDlg* tip_ = nullptr;
  int page_ = 0;
  int pageCount_ = 1;
  MTLN::_ArrayList<std::uint32_t> locked_;
};
