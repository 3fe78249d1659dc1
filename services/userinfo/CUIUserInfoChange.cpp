/*
 * Lets the user edit avatar, sex and home region and sends the result as one request. The edits
 * live in avatar_, sex_ and district_; Refresh overwrites them from the game manager, the setters
 * and box changes alter them, and HasChanges compares them with the stored values. The three
 * region boxes form a chain in which a choice in one refills the next. Load has to run first,
 * since it creates the box windows and fills the provinces. Submit only sends; the stored record
 * is left as it is.
 */
#include "services/userinfo/CUIUserInfoChange.h"

#include <cstring>

#include "lobby/core/AvatarPath.h"
#include "lobby/core/CCityMgr.h"
#include "lobby/core/CGameManager.h"
#include "lobby/core/CMessageBox.h"
#include "lobby/core/GSNPCObject.h"
#include "lobby/core/LobbyHooks.h"
#include "lobby/core/VFCliConnector.h"
#include "lobby/core/VFCliManager.h"
#include "services/userinfo/UserInfoWire.h"
#include "ui/controls/UIBtn.h"
#include "ui/controls/UIStatic.h"
#include "ui/core/ScriptNode.h"
#include "ui/core/UiLog.h"
#include "ui/res/ResMgr.h"
#include "ui/util/Utilities.h"

namespace {

// Ids, node names and boxes_ share one index: 0 province, 1 city, 2 district. A change of order
// has to be made in all three.
constexpr int kBoxIds[3] = {CUIUserInfoChange::kProvinceBoxId, CUIUserInfoChange::kCityBoxId,
                            CUIUserInfoChange::kDistrictBoxId};
constexpr const char* kBoxNodes[3] = {"省", "市", "地区"};
// The parent id under which the city table keeps the provinces; Load fills the first box from it.
constexpr std::int32_t kCountry = 1;

CTImage* AvatarImage(int avatar) {
  const MTS::_String path = GetAvatarImagePath(avatar, 0);
  return path.IsEmpty() ? nullptr : CResMgr::GetInstance().GetImage(path);
}

}  // namespace

CUIUserInfoChange::CUIUserInfoChange() {
  // The objects exist from here on, so the box accessors can dereference them; their windows come
  // only with Load.
  for (auto& box : boxes_) box = std::make_unique<CUIComboBox>();
}

CUIUserInfoChange::~CUIUserInfoChange() {
  // Windows destroys child windows along with their parent, so a handle may already be dead here
  // and is tested before DestroyWindow.
  for (auto& box : boxes_)
    if (box->GetSafeHwnd() && IsWindow(box->GetSafeHwnd())) box->DestroyWindow();
}

bool CUIUserInfoChange::Load(HWND host, VField::VFVarBase* node, void* base) {
  for (int i = 0; i < 3; ++i) {
    // A repeated Load keeps the windows it made before.
    if (boxes_[i]->GetSafeHwnd()) continue;
    // No WS_VSCROLL: this platform's combo box would draw the bar beside its closed field;
    // the drop-down list scrolls without it.
    boxes_[i]->Create(WS_CHILD | WS_BORDER | CBS_DROPDOWNLIST, RECT{0, 0, 0, 0}, CWnd::FromHandle(host),
                      static_cast<UINT>(kBoxIds[i]));
  }
  CUIGameWnd::Load(host, node, base);
  panel_ = children_.GetCount() > 0 ? children_.GetAt(0) : nullptr;
  if (panel_) {
    if (CUIWnd* change = panel_->FindByName(MTS::_String("更改头像"))) change->SetCursor(LoadCursorA(nullptr, IDC_HAND));
    male_ = dynamic_cast<CUIBtn*>(panel_->FindByName(MTS::_String("男")));
    female_ = dynamic_cast<CUIBtn*>(panel_->FindByName(MTS::_String("女")));
    picture_ = dynamic_cast<CUIStatic*>(panel_->FindByName(MTS::_String("秀")));
  }
  const ui::ScriptNode script(node, base);
  if (!script.Has("SubList")) {
    ui::Log("信息修改页: 没有 SubList, 页面不装载");
    return false;
  }
  const std::vector<ui::ScriptNode> entries = script.Elements("SubList");
  for (int i = 0; i < 3; ++i) {
    // A box takes its place from the entry that bears its node name. A missing entry is no error,
    // but an entry that fails to load ends the whole Load.
    CUIComboBox& box = *boxes_[i];
    for (const ui::ScriptNode& entry : entries)
      if (entry.Name() == kBoxNodes[i] && !box.Load(host, entry.Var(), entry.Base())) return false;
    // A one-line selection field; the list drops down below it.
    box.SetItemHeight(-1, 16);
    // GetWindowRect answers in screen coordinates while MoveWindow places a child in its parent's
    // client area, hence the conversion. The height of a drop-down combo box includes its open
    // list: a rectangle 20 high becomes 180, which leaves 160 for the list.
    RECT r{};
    box.GetWindowRect(&r);
    POINT topLeft{r.left, r.top};
    ::ScreenToClient(host, &topLeft);
    box.MoveWindow(topLeft.x, topLeft.y, r.right - r.left, r.bottom - r.top + 160, FALSE);
  }
  // Fill only appends, so without this a repeated Load would list the provinces twice.
  ProvinceBox().ResetContent();
  Fill(ProvinceBox(), kCountry);
  return true;
}

// Appends the regions below the parent and keeps each region's id as item data, from which
// Selected and Select work. Callers empty the box first.
void CUIUserInfoChange::Fill(CUIComboBox& box, std::int32_t parent) {
  MTLN::_ArrayList<VFCity> regions;
  CCityMgr::GetInstance().GetChildren(parent, regions);
  for (unsigned i = 0; i < regions.GetCount(); ++i) {
    const int at = box.AddString(regions.GetAt(i).name.GetString());
    // A negative index means the box could not take the string; the remaining regions are left
    // out.
    if (at < 0) break;
    box.SetItemData(at, static_cast<DWORD_PTR>(regions.GetAt(i).id));
  }
}

std::int32_t CUIUserInfoChange::Selected(const CUIComboBox& box) {
  const int at = box.GetCurSel();
  return at < 0 ? -1 : static_cast<std::int32_t>(box.GetItemData(at));
}

// Looks an item up by its region id, not by its text. An unknown id clears the selection, so that
// no earlier choice stays visible, and gives false.
bool CUIUserInfoChange::Select(CUIComboBox& box, std::int32_t id) {
  for (int i = 0; i < box.GetCount(); ++i) {
    if (static_cast<std::int32_t>(box.GetItemData(i)) != id) continue;
    box.SetCurSel(i);
    return true;
  }
  box.SetCurSel(-1);
  return false;
}

void CUIUserInfoChange::ShowBoxes(bool show) {
  for (auto& box : boxes_)
    if (box->GetSafeHwnd()) box->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CUIUserInfoChange::Show() {
  ShowBoxes(true);
  CUIGameWnd::Show();
}

void CUIUserInfoChange::Hide() {
  ShowBoxes(false);
  CUIGameWnd::Hide();
}

// The districts go too, because they belong to a city of the former province. district_ keeps its
// value until a district is picked.
void CUIUserInfoChange::FillCityCombo(std::int32_t province) {
  CityBox().ResetContent();
  DistrictBox().ResetContent();
  Fill(CityBox(), province);
}

void CUIUserInfoChange::FillDistrictCombo(std::int32_t city) {
  DistrictBox().ResetContent();
  Fill(DistrictBox(), city);
}

// SetCurSel sends no selection notice to the parent, so OnBoxChanged does not run for a choice
// made in code and the next box has to be filled here.
void CUIUserInfoChange::SelectProvince(std::int32_t id) {
  Select(ProvinceBox(), id);
  FillCityCombo(id);
}

void CUIUserInfoChange::SelectCity(std::int32_t id) {
  Select(CityBox(), id);
  FillDistrictCombo(id);
}

void CUIUserInfoChange::SelectDistrict(std::int32_t id) {
  Select(DistrictBox(), id);
  SetDistrict(id);
}

void CUIUserInfoChange::OnBoxChanged(int boxId) {
  if (boxId == kProvinceBoxId) FillCityCombo(Selected(ProvinceBox()));
  if (boxId == kCityBoxId) FillDistrictCombo(Selected(CityBox()));
  if (boxId == kDistrictBoxId) SetDistrict(Selected(DistrictBox()));
}

// Drops unsent edits and starts again from the stored values. Without a login the page stays as it
// was.
void CUIUserInfoChange::Refresh() {
  const CGameManager& game = CGameManager::GetInstance();
  if (!game.loggedIn || !game.ownPlayer) return;
  const VFUserInfo& own = game.ownPlayer->Info();
  avatar_ = own.avatar;
  sex_ = own.sex;
  if (picture_) picture_->SetImage(AvatarImage(avatar_));
  if (female_) female_->SetCheck(sex_ != 0);
  if (male_) male_->SetCheck(sex_ == 0);
  district_ = game.loginInfo.district;
  const CCityMgr& cities = CCityMgr::GetInstance();
  std::int32_t id = district_, parent = 0, grandparent = 0;
  // The boxes need the whole chain, so the two upper ids are looked up from the district. If the
  // table lacks the district, the fallback takes its place; if it lacks that as well, the boxes
  // keep their present state.
  if (!cities.GetParents(id, &parent, &grandparent)) {
    id = kFallbackDistrict;
    if (!cities.GetParents(id, &parent, &grandparent)) return;
  }
  // The order matters: each step fills the box from which the next one selects. SelectDistrict
  // also stores the id, so after the fallback district_ holds 110101.
  SelectProvince(grandparent);
  SelectCity(parent);
  SelectDistrict(id);
}

void CUIUserInfoChange::SetSex(int sex) {
  sex_ = sex;
  if (female_) {
    female_->SetCheck(sex != 0);
    female_->RedrawNow();
  }
  if (male_) {
    male_->SetCheck(sex == 0);
    male_->RedrawNow();
  }
}

// The choice is kept even when there is no picture to show it in, so HasChanges and Submit still
// see it.
void CUIUserInfoChange::SetAvatar(int avatar) {
  avatar_ = avatar;
  if (!CGameManager::GetInstance().loggedIn || !picture_) return;
  picture_->SetImage(AvatarImage(avatar));
  picture_->RedrawNow();
}

bool CUIUserInfoChange::HasChanges() const {
  const CGameManager& game = CGameManager::GetInstance();
  if (!game.loggedIn || !game.ownPlayer) return false;
  const VFUserInfo& own = game.ownPlayer->Info();
  return avatar_ != own.avatar || sex_ != own.sex || district_ != game.loginInfo.district;
}

// Sends nothing without a login, a hall connection or a difference from the stored values. The
// difference is tested before the boxes, so an unchanged page brings up no message about a missing
// region.
void CUIUserInfoChange::Submit() {
  CGameManager& game = CGameManager::GetInstance();
  VFCliConnector* hall = VFCliManager::GetInstance()->GetHallConnector();
  if (!game.loggedIn || !game.ownPlayer || !hall) return;
  if (!HasChanges()) return;
  UINT missing = 0;
  // Only the first empty box is reported: with neither city nor district chosen, 170 is taken and
  // 171 is not reached.
  if (ProvinceBox().GetCurSel() < 0) missing = 169;
  else if (CityBox().GetCurSel() < 0) missing = 170;
  else if (DistrictBox().GetCurSel() < 0) missing = 171;
  if (missing) {
    CMessageBox::ShowOk(dynamic_cast<CWnd*>(lobby::MainWindow()), MTS::_String(LoadResString(103).GetString()),
                        MTS::_String(LoadResString(missing).GetString()));
    return;
  }
  VFUserInfoChangeReq request;
  request.head = game.MakeRequestHead(LobbyCode::kUserInfo, UserInfoSub::kChange);
  // The request has a nickname field but the page does not edit it, so the present name goes back
  // unchanged.
  std::memcpy(request.nickname, game.ownPlayer->Info().nickname, sizeof request.nickname);
  request.avatar = static_cast<std::uint16_t>(avatar_);
  request.sex = sex_ != 0 ? 1 : 0;
  request.district = static_cast<std::uint32_t>(district_);
  hall->SendData(reinterpret_cast<const unsigned char*>(&request), sizeof request, 0);
}
