#pragma once
// CShowDlg: the avatar picker, a small skinned dialog (frame "UIRes[头像窗]", controls
// "UIRes[头像窗UI]") with a male and a female tab, page arrows and the grid "头像页". Each
// tab lists six fixed avatars of its sex and the avatars the user's items grant; a click
// on an avatar hands it to the information change page and hides the picker. The main
// window makes it hidden at its start and toggles it with command 240.
//
// Threads: the UI thread.

#include <cstdint>
#include <vector>

#include "ui/frames/FixedDialog.h"

class CUIShowPage;
class CUIUserInfoChange;

class CShowDlg : public CFixedDialog {
 public:
  static constexpr int kClose = 3;
  static constexpr int kMaleTab = 4;
  static constexpr int kFemaleTab = 5;
  static constexpr int kLeft = 6;
  static constexpr int kRight = 7;

  explicit CShowDlg(CWnd* parent = nullptr);
  ~CShowDlg() override;

  BOOL OnInitDialog() override;
  LRESULT OnUICommand(int id, CUIWnd* source) override;

  void Layout();
  // Both lists anew: the fixed avatars, then those the own pack's items grant.
  void RefreshAvatars();
  void AddAvatar(int avatar);
  void RecomputePages();
  void ShowPage();
  // The page that receives the choice.
  void SetEditPage(CUIUserInfoChange* page) { editPage_ = page; }
  // Shown when hidden, hidden when shown.
  void Toggle();

  const std::vector<std::uint32_t>& MaleIds() const { return maleIds_; }
  const std::vector<std::uint32_t>& FemaleIds() const { return femaleIds_; }
  int GetPage() const { return page_; }
  unsigned GetPageCount() const { return pageCount_; }
  int GetPerPage() const { return perPage_; }
  CUIShowPage* GetGrid() const { return grid_; }
  CUIWnd* GetLeftArrow() const { return left_; }
  CUIWnd* GetRightArrow() const { return right_; }

 private:
  const std::vector<std::uint32_t>& SelectedList() const { return selected_ == 0 ? maleIds_ : femaleIds_; }
  void SelectTab(int list);
  void End();

  std::vector<std::uint32_t> maleIds_;
  std::vector<std::uint32_t> femaleIds_;
  CUIWnd* maleTab_ = nullptr;
  CUIWnd* femaleTab_ = nullptr;
  CUIWnd* left_ = nullptr;
  CUIWnd* right_ = nullptr;
  CUIShowPage* grid_ = nullptr;
  int page_ = 0;
  unsigned pageCount_ = 0;
  int perPage_ = 0;
  std::uint8_t selected_ = 0;
  CUIUserInfoChange* editPage_ = nullptr;
};
