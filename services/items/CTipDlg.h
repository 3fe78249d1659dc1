#pragma once
// CTipDlg: the bag's item tooltip, a top-level layered window drawn from the picture of
// "UIRes[提示窗]" with per-pixel alpha, and over it its text window CTipForgroundDlg, whose
// background colour RGB(20, 12, 3) is its colour key so that only its texts show. Neither
// takes input. The bag's places ask for it from the tick thread by posting kShowMessage
// with the entry in wParam (PackEntry) and the screen point in lParam (x in the low, y in
// the high 16 bits, both signed); the tooltip itself is only ever touched on the UI thread.
//
// Threads: the UI thread; ShowDelay, ShowHide, PackEntry and PackPoint any thread.

#include <atomic>
#include <cstdint>

#include "lobby/core/VFPlayerPack.h"
#include "platform/app/CDialog.h"
#include "ui/frames/ResDlg.h"

class CTipDlg;

class CTipForgroundDlg : public CDialog {
 public:
  static constexpr COLORREF kKey = RGB(20, 12, 3);
  explicit CTipForgroundDlg(CTipDlg* tip);

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()

 private:
  CTipDlg* tip_;
};

class CTipDlg : public CPictureDlg {
 public:
  static constexpr UINT kShowMessage = WM_USER + 1;
  static constexpr UINT_PTR kHideTimer = 1;

  explicit CTipDlg(CWnd* owner = nullptr);
  ~CTipDlg() override;

  // Made once (template 163) and laid out from its script.
  bool CreateTip(CWnd* owner);
  BOOL OnInitDialog() override;
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;

  void SetEntry(const VFPlayerPack& entry);
  const VFPlayerPack& GetEntry() const { return entry_; }
  void ShowTip();
  void HideTip();
  void MoveTip(int x, int y);
  void StartHideTimer();
  bool IsShown() const;

  float GetShowDelay() const { return showDelay_.load(); }
  float GetShowHide() const { return showHide_.load(); }
  COLORREF GetTextColor() const { return textColor_; }
  COLORREF GetTitleColor() const { return titleColor_; }
  CTipForgroundDlg& Foreground() { return fore_; }

  // What a place posts: the entry's item and validity, and a screen point.
  static WPARAM PackEntry(const VFPlayerPack& entry);
  static VFPlayerPack UnpackEntry(WPARAM packed);
  static LPARAM PackPoint(int x, int y);

 protected:
  LRESULT OnShowTip(WPARAM entry, LPARAM point);
  void OnMove(int x, int y);
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  void Layout();

  CTipForgroundDlg fore_;
  VFPlayerPack entry_{};
  std::atomic<float> showDelay_{0};
  std::atomic<float> showHide_{0.5f};
  COLORREF textColor_ = 0xFFFFFF;
  COLORREF titleColor_ = 0xFFFFFF;
  bool timer_ = false;
};
