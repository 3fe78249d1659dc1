#pragma once
// CExitDlg: what the main window's close button and its caption menu's 退出 ask (template
// 165, the three-image frame of UIRes[退出窗], controls of UIRes[退出窗UI]): id 4 back to
// the log-in dialog under another account, id 5 leave the program, id 6 stay in the hall.
// After ten seconds the dialog gives up and the user stays: the label "退出计时" counts
// 9 ... 0 at the first ten ticks of its one-second timer, the eleventh cancels.
//
// The dialog only ends its modal run and tells its choice (GetChoice); the main window
// carries it out after DoModal has returned, so the window is never destroyed or hidden
// from inside the modal loop that runs over it. While the room's game program runs,
// neither leaving nor going back happens: a box says so and the choice is to stay.
//
// Threads: the UI thread.

#include <functional>

#include "ui/core/UIRef.h"
#include "ui/frames/FixedDialog.h"

class CUIStatic;

class CExitDlg : public CFixedDialog {
 public:
  static constexpr UINT kTemplate = 165;
  static constexpr UINT_PTR kTimerId = 1;
  static constexpr UINT kTickMs = 1000;
  static constexpr int kSeconds = 10;
  enum Choice : int { kStay = 0, kBackToLogin = 4, kLeave = 5, kStayId = 6 };

  // gameRunning: the room view's game program still runs; resetLottery: the lottery
  // page's reset, done before the game check (either may be empty: no such part).
  CExitDlg(CWnd* parent, std::function<bool()> gameRunning, std::function<void()> resetLottery = {});
  ~CExitDlg() override;

  BOOL OnInitDialog() override;
  LRESULT OnUICommand(int id, CUIWnd* source) override;

  Choice GetChoice() const { return choice_; }
  int GetSecondsLeft() const { return secondsLeft_; }
  bool IsCounting() const { return timer_ != 0; }
  CUIStatic* GetCountdownLabel() const { return label_; }

 protected:
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  void StopCountdown();

  std::function<bool()> gameRunning_;
  std::function<void()> resetLottery_;
  ui::UIRef<CUIStatic> label_;
  UINT_PTR timer_ = 0;
  int secondsLeft_ = kSeconds;
  Choice choice_ = kStay;
};
