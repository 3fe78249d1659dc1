#pragma once
// CUIUserInfoChange: the page on which the user picks another avatar, the sex and the home
// region (province, city, district of the city table) and sends the change to the hall
// (15/16). The three region boxes are real child windows of the main window (ids 106, 104,
// 105), placed by the page's SubList entries "省", "市" and "地区"; the main window hands
// their selection changes and the page's buttons to the page.
//
// Threads: the UI thread.

#include <cstdint>
#include <memory>

#include "lobby/core/CUIGameWnd.h"
#include "ui/standard/UIComboBox.h"

class CUIBtn;
class CUIStatic;

class CUIUserInfoChange : public CUIGameWnd {
 public:
  static constexpr int kProvinceBoxId = 106;
  static constexpr int kCityBoxId = 104;
  static constexpr int kDistrictBoxId = 105;
  // The district chosen when the table knows none of the user's.
  static constexpr std::int32_t kFallbackDistrict = 110101;

  CUIUserInfoChange();
  ~CUIUserInfoChange() override;

  static MTS::_String StaticClassName() { return MTS::_String("CUIUserInfoChange"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;
  void Show() override;
  void Hide() override;

  void Refresh();
  void SetSex(int sex);
  void SetAvatar(int avatar);
  void SetDistrict(std::int32_t district) { district_ = district; }
  void FillCityCombo(std::int32_t province);
  void FillDistrictCombo(std::int32_t city);
  void SelectProvince(std::int32_t id);
  void SelectCity(std::int32_t id);
  void SelectDistrict(std::int32_t id);
  bool HasChanges() const;
  void Submit();
  // A selection change of one of the boxes (its id): the next box is filled, or the
  // district kept.
  void OnBoxChanged(int boxId);

  int GetAvatar() const { return avatar_; }
  int GetSex() const { return sex_; }
  std::int32_t GetDistrict() const { return district_; }
  CUIComboBox& ProvinceBox() { return *boxes_[0]; }
  CUIComboBox& CityBox() { return *boxes_[1]; }
  CUIComboBox& DistrictBox() { return *boxes_[2]; }

 private:
  // The region id of the box's selection, or -1 without one.
  static std::int32_t Selected(const CUIComboBox& box);
  static void Fill(CUIComboBox& box, std::int32_t parent);
  static bool Select(CUIComboBox& box, std::int32_t id);
  void ShowBoxes(bool show);

  CUIWnd* panel_ = nullptr;
  CUIBtn* male_ = nullptr;
  CUIBtn* female_ = nullptr;
  CUIStatic* picture_ = nullptr;
  int avatar_ = -1;
  std::int32_t district_ = 0;
  int sex_ = 0;
  std::unique_ptr<CUIComboBox> boxes_[3];
};
