#pragma once
// The services' result notices: small skinned modal dialogs on the fixed-dialog template
// whose frame is UIRes[<name>] and whose controls are UIRes[<name>UI]. The caller sets
// the values, runs DoModal on its stack and (for the avatar item warning alone) reads the
// result. Three of them count down once a second and end as Cancel when the count has run
// out; their count label keeps the script's text until the first tick.
//
// Threads: the UI thread.

#include <cstdint>

#include "base/String.h"
#include "ui/frames/FixedDialog.h"

class CUIStatic;

// A notice: the script's frame and controls, centred (or placed at the main window's
// corner) and, with a countdown, timer 1 every second.
class CResultNotice : public CFixedDialog {
 public:
  static constexpr int kFirstId = 4;
  static constexpr int kSecondId = 5;

  CResultNotice(const char* windowName, int countdown, CWnd* parent);
  ~CResultNotice() override;

  BOOL OnInitDialog() override;
  LRESULT OnUICommand(int id, CUIWnd* source) override;

  int GetCountdown() const { return countdown_; }
  bool IsCountingDown() const { return timer_ != 0; }
  // A named control of the notice's script, or null.
  CUIStatic* FindLabel(const char* name);

 protected:
  // The controls named by the notice get their values (after the script is built).
  virtual void FillControls() {}
  // Where the notice goes; centred unless a notice says otherwise.
  virtual void Place();
  // The name of the count label, or null without a countdown.
  virtual const char* CountdownLabel() const { return nullptr; }
  // What buttons 4 and 5 do; false hands the identifier to the frame.
  virtual bool OnButton(int id) {
    (void)id;
    return false;
  }
  // Sets a label's text without changing its format, over a transparent background.
  void SetLabel(const char* name, const MTS::_String& text);

  void OnTimer(UINT_PTR id);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  static constexpr UINT_PTR kTimerId = 1;
  void StopTimer();

  MTS::_String windowName_;
  int countdown_;
  UINT_PTR timer_ = 0;
};

// The deposit's and the withdrawal's confirmation (button 4: OK).
class CBankStoreOkDlg : public CResultNotice {
 public:
  explicit CBankStoreOkDlg(CWnd* parent = nullptr, const char* windowName = "银行存款成功窗口",
                           const char* amountLabel = "存入金额");
  void SetAmount(std::int64_t amount) { amount_ = amount; }

 protected:
  void FillControls() override;
  bool OnButton(int id) override;

 private:
  const char* amountLabel_;
  std::int64_t amount_ = 0;
};

class CBankDrawOkDlg : public CBankStoreOkDlg {
 public:
  explicit CBankDrawOkDlg(CWnd* parent = nullptr) : CBankStoreOkDlg(parent, "银行取款成功窗口", "取出金额") {}
};

// The notices with nothing to fill: button 4 OK, and for the avatar item warning 5 Cancel.
class COkNotice : public CResultNotice {
 public:
  COkNotice(const char* windowName, bool cancelButton, CWnd* parent)
      : CResultNotice(windowName, 0, parent), cancelButton_(cancelButton) {}

 protected:
  bool OnButton(int id) override;

 private:
  bool cancelButton_;
};

class CPropUseOkDlg : public COkNotice {
 public:
  explicit CPropUseOkDlg(CWnd* parent = nullptr) : COkNotice("使用物品成功窗口", false, parent) {}
};

class CModifyUserOkDlg : public COkNotice {
 public:
  explicit CModifyUserOkDlg(CWnd* parent = nullptr) : COkNotice("修改用户信息成功窗口", false, parent) {}
};

class CHeadPropTipDlg : public COkNotice {
 public:
  explicit CHeadPropTipDlg(CWnd* parent = nullptr) : COkNotice("头像道具提示窗口", true, parent) {}
};

// Game entry with less gold than the room asks: the room's minimum and the player's gold,
// ten seconds to go to the lottery (4) or the recharge page (5).
class CGoldTipDlg : public CResultNotice {
 public:
  // The main window's commands the two buttons give.
  static constexpr int kLotteryCommand = 15;
  static constexpr int kRechargeCommand = 12;

  explicit CGoldTipDlg(CWnd* parent = nullptr) : CResultNotice("金币不够提示窗口", 10, parent) {}
  void SetAmounts(std::int64_t roomMinimum, std::int64_t ownGold) {
    roomMinimum_ = roomMinimum;
    ownGold_ = ownGold;
  }

 protected:
  void FillControls() override;
  const char* CountdownLabel() const override { return "退出计时2"; }
  bool OnButton(int id) override;

 private:
  std::int64_t roomMinimum_ = 0;
  std::int64_t ownGold_ = 0;
};


// The lottery's two notices sit at the main window's corner + (338, 117).
class CLotteryNotice : public CResultNotice {
 public:
  static constexpr POINT kOffset{338, 117};
  using CResultNotice::CResultNotice;

 protected:
  void Place() override;
};

class CLotteryAgainDlg : public CLotteryNotice {
 public:
  explicit CLotteryAgainDlg(CWnd* parent = nullptr) : CLotteryNotice("抽奖结果窗口2", 5, parent) {}

 protected:
  const char* CountdownLabel() const override { return "时间3"; }
};

class CLotteryResultDlg : public CLotteryNotice {
 public:
  explicit CLotteryResultDlg(CWnd* parent = nullptr) : CLotteryNotice("抽奖结果窗口", 5, parent) {}
  // The star coins the series won (the kind-0 sum of its totals).
  void SetStarCoins(std::int64_t coins) { starCoins_ = coins; }

 protected:
  void FillControls() override;
  const char* CountdownLabel() const override { return "时间2"; }

 private:
  std::int64_t starCoins_ = 0;
};
