/*
 * Draws the cells of the lobby that stand for a game, a server or a shortcut, and fills them from
 * their data. SetNode stores a tree node and calls Refresh, which turns the node's state into
 * images, child texts and the enabled flag. Draw then paints from these stored results, with
 * Background choosing the cell image by enabled and hover state. Load takes the skin images into
 * look_, and CopyFrom hands them to a cloned cell.
 */
#include "room/CUIGameNode.h"

#include <vector>

#include "room/VFTreeNode.h"
#include "ui/controls/UIBtn.h"
#include "ui/core/ScriptKeys.h"
#include "ui/res/ImageDraw.h"
#include "ui/res/ResMgr.h"

namespace {

constexpr int kMaxOffset = 4096;

CTImage* Image(const char* name) { return CResMgr::GetInstance().GetImage(MTS::_String(name)); }

// Null both when no child has the name and when the child is of another class, so callers need a
// single test.
CUIStatic* StaticChild(CUIWnd* parent, const char* name) {
  return dynamic_cast<CUIStatic*>(parent->FindByName(MTS::_String(name)));
}

}  // namespace

// ---- CUINode ----

void CUINode::SetNode(VFTreeNode* node) {
  // Stored first, since the Refresh methods below read node_.
  node_ = node;
  Refresh();
}

CTImage* CUINode::Background(CTImage* disabled, CTImage* focus) const {
  // Disabled is tested before hover, so a disabled cell never shows the focus image. The result
  // may be null, and both Draw methods then skip the background.
  if (!enabled_) return disabled;
  if (state_ == ui::kHover) return focus;
  return image_;
}

bool CUINode::CellHitTest(int x, int y, CUIWnd** out) {
  CUIWnd* hit = nullptr;
  if (!CUIWnd::HitTest(x, y, &hit)) return false;
  // The point is made relative to the cell: with the cell at (100, 50), a hit at (110, 60) tests
  // pixel (10, 10) of the normal image. Only a hit on the cell itself is tested; a hit on a child
  // counts even over a transparent pixel. *out is written on success alone.
  if (hit == this && alphaCheck_ && image_ && image_->IsTransparentAt(x - rect_.left, y - rect_.top)) return false;
  *out = hit;
  return true;
}

// ---- CUIGameNode ----

CUIGameNode::CUIGameNode() { cursor_ = LoadCursorA(nullptr, IDC_HAND); }

// Sets image_ as well as look_; Refresh takes a null image_ as the sign that this has not yet been
// done.
void CUIGameNode::TakeSkinImages() {
  image_ = Image("Res/MainWin/gridnormal.png");
  look_.focus = Image("Res/MainWin/gridfocus.png");
  look_.disabled = Image("Res/MainWin/griddisable.png");
  look_.badge = Image("Res/MainWin/maintain.png");
}

bool CUIGameNode::Load(HWND host, VField::VFVarBase* node, void* base) {
  CUIStatic::Load(host, node, base);
  // Static, so the key table is built once and shared by the cells; the values read go into each
  // cell's own look_.
  static const ui::KeyTable<Look> keys{
      ui::PairKey("GamePicPos", &Look::picturePos, POINT{0, 0}, -kMaxOffset, kMaxOffset),
      ui::PairKey("MaintainPos", &Look::maintainPos, POINT{0, 0}, -kMaxOffset, kMaxOffset),
  };
  keys.Read(look_, ui::ScriptNode(node, base));
  // Runs after the base's Load, so image_ ends as the grid image whatever the base has set.
  TakeSkinImages();
  return true;
}

CUIWnd* CUIGameNode::CopyFrom(CUIWnd* source) {
  CUIStatic::CopyFrom(source);
  // A source of another class leaves look_ as it is. The game pictures are not copied here;
  // Refresh sets them from the node.
  if (auto* s = dynamic_cast<CUIGameNode*>(source)) look_ = s->look_;
  return this;
}

void CUIGameNode::Refresh() {
  // Covers a cell that gets its node without having been through Load.
  if (!image_) TakeSkinImages();
  auto* game = dynamic_cast<VFGame*>(node_);
  if (!game) return;
  const MTS::_String& res = game->GetRes();
  if (res.IsEmpty()) {
    picture1_ = picture2_ = nullptr;
  } else if (game->GetType() == 0) {
    // A res of "abc" gives Res/Game/abc-1.png for the enabled cell and Res/Game/abc-2.png for the
    // disabled one.
    picture1_ = CResMgr::GetInstance().GetImage(MTS::_String::Format("Res/Game/%s-1.png", res.GetString()));
    picture2_ = CResMgr::GetInstance().GetImage(MTS::_String::Format("Res/Game/%s-2.png", res.GetString()));
  } else {
    // A web game has one picture. Cells are reused from page to page, so the disabled
    // picture of the game the cell showed before must not stay.
    picture1_ = CResMgr::GetInstance().GetImage(MTS::_String::Format("Res/Game/%s.png", res.GetString()));
    picture2_ = nullptr;
  }
  // Maintenance disables the cell, and this flag is what makes Draw switch to picture2_ and the
  // badge. A web game under maintenance has no picture2_, so it shows the disabled background and
  // the badge.
  SetEnable(game->GetState() != VFGame::kStateMaintenance);
}

void CUIGameNode::Draw(HDC dc, int dx, int dy) {
  // Held until return, including the early return of the enabled branch.
  MTS::_AutoLock guard(lock_);
  CUIWnd::Draw(dc, dx, dy);
  const RECT r = DrawRect(dx, dy);
  // The background goes first, because the picture and then the badge are painted over it.
  if (CTImage* background = Background(look_.disabled, look_.focus)) ui::DrawImage(dc, background, r.left, r.top);
  if (enabled_) {
    if (picture1_) ui::DrawImage(dc, picture1_, r.left + look_.picturePos.x, r.top + look_.picturePos.y);
    return;
  }
  if (picture2_) ui::DrawImage(dc, picture2_, r.left + look_.picturePos.x, r.top + look_.picturePos.y);
  if (look_.badge) ui::DrawImage(dc, look_.badge, r.left + look_.maintainPos.x, r.top + look_.maintainPos.y);
}

// ---- CUIServerNode ----

CUIServerNode::CUIServerNode() { cursor_ = LoadCursorA(nullptr, IDC_HAND); }

bool CUIServerNode::Load(HWND host, VField::VFVarBase* node, void* base) {
  CUIStatic::Load(host, node, base);
  // Starts with the first skin; Refresh replaces the normal and focus images once the server's
  // room mode is known.
  image_ = Image("Res/Server/gridnormal.png");
  look_.disabled = Image("Res/Server/griddisable.png");
  look_.focus = Image("Res/Server/gridfocus.png");
  look_.stateGood = Image("Res/Server/goods.png");
  look_.stateNormal = Image("Res/Server/normals.png");
  look_.stateBad = Image("Res/Server/bads.png");
  look_.stateUnavailable = Image("Res/Server/disables.png");
  look_.level[0] = Image("Res/Server/lv1.png");
  look_.level[1] = Image("Res/Server/lv2.png");
  look_.level[2] = Image("Res/Server/lv3.png");
  return true;
}

CUIWnd* CUIServerNode::CopyFrom(CUIWnd* source) {
  CUIStatic::CopyFrom(source);
  if (auto* s = dynamic_cast<CUIServerNode*>(source)) look_ = s->look_;
  return this;
}

void CUIServerNode::Refresh() {
  auto* server = dynamic_cast<VFServer*>(node_);
  if (server) {
    // The room mode selects between two sets of normal and focus images. The disabled image is
    // common to both.
    const bool second = server->GetRoomMode() == VFServer::kRoomModeSecondSkin;
    image_ = Image(second ? "Res/Server/gridnormal2.png" : "Res/Server/gridnormal.png");
    look_.focus = Image(second ? "Res/Server/gridfocus2.png" : "Res/Server/gridfocus.png");
  }
  auto* level = dynamic_cast<CUIBtn*>(FindByName(MTS::_String("服务器级别")));
  CUIStatic* count = StaticChild(this, "服务器人数");
  CUIStatic* name = StaticChild(this, "服务器名字");
  CUIStatic* texts[3] = {StaticChild(this, "服务器描述1"), StaticChild(this, "服务器描述2"),
                         StaticChild(this, "服务器描述3")};
  CUIStatic* stateIcon = StaticChild(this, "服务器状态");
  // All seven children are needed. If one is missing, the cell keeps its texts and enabled state,
  // though the background images above are already set.
  if (!level || !count || !name || !texts[0] || !texts[1] || !texts[2] || !stateIcon) return;
  // Emptied first, because the loop below fills just as many labels as the server has properties:
  // with one property, the second and third stay blank.
  for (CUIStatic* label : texts) label->SetText(MTS::_String());
  // A cell without a server becomes a blank, disabled one, so a reused cell shows nothing of its
  // former server.
  if (!server) {
    name->SetText(MTS::_String());
    count->SetText(MTS::_String());
    level->SetMainImage(look_.level[0]);
    level->SetCheck(false);
    stateIcon->SetImage(nullptr);
    SetEnable(false);
    return;
  }
  const std::int32_t state = server->GetState();
  const bool unavailable = state == VFServer::kStateUnavailable;
  name->SetText(unavailable ? MTS::_String() : server->GetServerName());
  const std::int32_t grade = server->GetLevel();
  // Every grade other than 0 and 1, negative ones included, maps to the third image, which keeps
  // the index within the array.
  level->SetMainImage(look_.level[grade == 0 ? 0 : grade == 1 ? 1 : 2]);
  level->SetCheck(unavailable);
  if (unavailable) {
    count->SetText(MTS::_String());
  } else {
    count->SetText(MTS::_String::Format("在线%d人", server->GetOnlineCount()));
    std::vector<MTS::_String> properties;
    server->GetPropertyTexts(properties);
    // There are three labels, so further properties are not shown.
    for (std::size_t i = 0; i < properties.size() && i < 3; ++i) texts[i]->SetText(properties[i]);
  }
  // The last branch takes every state not named before it, so an unknown value shows the bad icon.
  stateIcon->SetImage(unavailable                           ? look_.stateUnavailable
                      : state == VFServer::kStateGood       ? look_.stateGood
                      : state == VFServer::kStateNormal     ? look_.stateNormal
                                                            : look_.stateBad);
  SetEnable(!unavailable);
}

void CUIServerNode::Draw(HDC dc, int dx, int dy) {
  MTS::_AutoLock guard(lock_);
  CUIWnd::Draw(dc, dx, dy);
  const RECT r = DrawRect(dx, dy);
  if (CTImage* background = Background(look_.disabled, look_.focus)) ui::DrawImage(dc, background, r.left, r.top);
}

// ---- CUIGameShortCut ----

void CUIGameShortCut::SetShortCut(const VFShortCutView& shortcut) {
  // Children are taken by position, the badge first and the label second, so their order in the
  // skin matters. The count is checked before each access.
  CUIWnd* badge = children_.GetCount() > 0 ? children_.GetAt(0) : nullptr;
  const char* file = shortcut.badge == 0 ? "Res/MainWin/HOT.png" : shortcut.badge == 1 ? "Res/MainWin/new.png" : nullptr;
  if (file && badge) {
    // The skin may make the badge either of two classes, and each has its own SetImage, hence the
    // two casts.
    if (auto* picture = dynamic_cast<CUIStatic*>(badge))
      picture->SetImage(Image(file));
    else if (auto* frame = dynamic_cast<CUIPicWnd*>(badge))
      frame->SetImage(Image(file));
  }
  if (auto* label = dynamic_cast<CUIStatic*>(children_.GetCount() > 1 ? children_.GetAt(1) : nullptr))
    label->SetText(shortcut.name, 0, TRANSPARENT);
}
