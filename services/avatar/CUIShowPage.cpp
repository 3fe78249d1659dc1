/*
 * Lays out a grid of avatar slots by copying one template child, then lets the dialog fill or
 * empty them. Load must run before SetSlot has copies to fill. Each slot keeps its avatar number
 * next to its picture, and that number alone decides whether the mouse can hit it.
 */
#include "services/avatar/CUIShowPage.h"

#include "lobby/core/AvatarPath.h"
#include "ui/core/ScriptKeys.h"
#include "ui/core/ScriptNode.h"
#include "ui/core/UIMgr.h"
#include "ui/res/ResMgr.h"

CUIShowSlot::~CUIShowSlot() = default;

bool CUIShowSlot::HitTest(int x, int y, CUIWnd** out) {
  if (avatar_ < 0) return false;
  return CUIStatic::HitTest(x, y, out);
}

void CUIShowSlot::SetAvatar(int avatar) {
  // The number is stored before the picture is looked up, so HitTest is right even for a slot
  // without a picture child.
  avatar_ = avatar;
  auto* picture = dynamic_cast<CUIStatic*>(FindByName(MTS::_String("头像")));
  if (!picture) return;
  const MTS::_String path = avatar < 0 ? MTS::_String() : GetAvatarImagePath(avatar, 1);
  // An empty slot, or an avatar with no image path, gets a null image, which takes the previous
  // picture away.
  picture->SetImage(path.IsEmpty() ? nullptr : CResMgr::GetInstance().GetImage(path));
}

bool CUIShowPage::Load(HWND host, VField::VFVarBase* node, void* base) {
  CUIWnd::Load(host, node, base);
  static const ui::KeyTable<CUIShowPage> keys{
      ui::IntKey("Row", &CUIShowPage::rows_, 0, 0, kMaxRowsOrCols),
      ui::IntKey("Col", &CUIShowPage::cols_, 0, 0, kMaxRowsOrCols),
      ui::IntKey("SpaceX", &CUIShowPage::spaceX_, 0),
      ui::IntKey("SpaceY", &CUIShowPage::spaceY_, 0),
  };
  keys.Read(*this, ui::ScriptNode(node, base));
  CUIWnd* slotTemplate = FindByName(MTS::_String("头像框"));
  // A page without a template still loads; it just has no slots.
  if (!slotTemplate || !mgr_) return true;
  const int w = slotTemplate->GetWidth(), h = slotTemplate->GetHeight();
  int id = kFirstSlotId;
  HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
  for (int r = 0; r < rows_; ++r) {
    // The identifier also advances when a copy can't be made, so it keeps matching the cell. With
    // 4 columns, row 1, column 2 gets 10 + 6 = 16; at width 50 and SpaceX 5 its x is 2 * 55 = 110.
    for (int c = 0; c < cols_; ++c, ++id) {
      CUIWnd* slot = slotTemplate;
      if (r != 0 || c != 0) {
        slot = mgr_->CreateByClassName(slotTemplate->GetClassName());
        if (!slot) continue;
        slot->CopyFrom(slotTemplate);
        AddChild(slot);
      }
      slot->SetCtrlID(id);
      slot->SetPos(c * (w + spaceX_), r * (h + spaceY_));
      slot->SetVisibleFlag(true);
      slot->SetCursor(hand);
    }
  }
  return true;
}

void CUIShowPage::ClearAll() {
  for (unsigned i = 0; i < children_.GetCount(); ++i)
    if (auto* slot = dynamic_cast<CUIShowSlot*>(children_.GetAt(i))) slot->SetAvatar(-1);
}

// The index is a position among the children, not a control identifier; one out of range, or a
// child of another class, is ignored.
void CUIShowPage::SetSlot(int index, int avatar) {
  if (index < 0 || static_cast<unsigned>(index) >= children_.GetCount()) return;
  if (auto* slot = dynamic_cast<CUIShowSlot*>(children_.GetAt(static_cast<unsigned>(index)))) slot->SetAvatar(avatar);
}

int AvatarSexOf(int avatar) {
  if (avatar >= 0 && avatar <= 9) return 0;
  if (avatar >= 10 && avatar <= 19) return 1;
  return 2;
}
