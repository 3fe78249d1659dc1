#pragma once
// CUILottery: the lottery page of the main window. One press of the draw button asks the
// hall for a draw (5/16); the hall answers with the draws left (5/17) and the results of
// one or more draws (5/21), each shown on the wheel with a start and an end sound; between
// draws and after the last the page shows its notices. The prize list text (5/19) comes in
// chunks after the entry into the hall and is read through the restricted reader.
//
// The main window hands the page its hall replies (the On...Msg steps), its draw command
// (SendDraw), the wheel's stop message (OnSpinEnd) and asks IsBusy before any command.
//
// Threads: the UI thread. The wheel's tick-thread part is the wheel's (CUILotteryWnd.h).

#include <cstdint>
#include <string>
#include <vector>

#include "lobby/core/CUIGameWnd.h"
#include "services/lottery/LotteryWire.h"

class CUILotteryWnd;
class CUIStatic;
class VFPayload;

// The notices of a series of draws, shown modally over the main window by whoever builds
// them; without notices the series goes on without them.
class ILotteryNotices {
 public:
  // Between two draws of a series.
  virtual void ShowAgain() = 0;
  // After the last draw, with the series' winnings.
  virtual void ShowTotals(const VFLotteryTotal& totals) = 0;

 protected:
  ~ILotteryNotices() = default;
};

class CUILottery : public CUIGameWnd {
 public:
  static constexpr const char* kStartSound = "Res/Lottery/start.mp3";
  static constexpr const char* kEndSound = "Res/Lottery/end.mp3";
  // The prize list text collects up to this many bytes; a longer series is dropped.
  static constexpr std::size_t kMaxPrizeText = 1 << 20;

  CUILottery() = default;
  ~CUILottery() override;

  static MTS::_String StaticClassName() { return MTS::_String("CUILottery"); }
  MTS::_String GetClassName() const override { return StaticClassName(); }
  bool Load(HWND host, VField::VFVarBase* node, void* base) override;

  void SendDraw();
  void UpdateDrawCount();
  void OnDrawReply(const VFPayload& package);
  void OnItemListText(const MTS::_String& text, std::uint8_t flags);
  void OnDrawResults(const VFPayload& package);
  void OnSpinEnd();
  bool IsBusy() const { return pending_ || spinning_; }
  void Reset();

  // The hall's replies as they arrive: 5/15 (the count is the main window's to store),
  // 5/19 (the chunk copied out of the package first).
  void OnDrawsLeftMsg(const VFPayload& package);
  void OnItemListMsg(const VFPayload& package);
  // The hall connection went: no reply to a pending draw will come.
  void OnHallClosed() { pending_ = false; }

  void SetNotices(ILotteryNotices* notices) { notices_ = notices; }
  CUILotteryWnd* GetWheel() const { return wheel_; }
  CUIWnd* GetDrawButton() const { return button_; }
  CUIStatic* GetLabel() const { return label_; }
  bool IsPending() const { return pending_; }
  bool IsSpinning() const { return spinning_; }
  int GetDrawIndex() const { return drawIndex_; }

  // The prizes of a prize list text; false, with the reason logged, when it is refused.
  static bool ReadPrizeList(const MTS::_String& text, std::vector<VFLotteryInfo>& prizes);

 private:
  void SetButton(bool enabled);
  void ShowBox(const char* text);
  void SpinRecord(int index);

  CUIStatic* label_ = nullptr;
  CUIWnd* button_ = nullptr;
  CUILotteryWnd* wheel_ = nullptr;
  std::string prizeText_;
  bool prizeOverflow_ = false;
  std::vector<VFLotteryOnce> results_;
  int drawIndex_ = 0;
  bool pending_ = false;
  bool spinning_ = false;
  ILotteryNotices* notices_ = nullptr;
};
