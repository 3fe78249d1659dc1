#pragma once
// CMessageBox: the lobby's skinned modal message box. A caller builds one on its stack
// with its window as parent, sets the kind (which buttons) and the seconds of an optional
// countdown, sets the message and runs it modally:
//
//   CMessageBox box(this);
//   box.SetType(1, 10);
//   box.SetMessage("提示", "是否返回游戏?");
//   if (box.DoModal() == 0) ...   // 0 is consent; anything else refuses
//
// Results: 0 the OK button; 1 the Cancel button, Enter and the end of the countdown; 2 the
// frame's close button and Escape. Kinds: 0 and 3 OK alone, 1 and 2 OK and Cancel, any
// other none (the box then ends only by the countdown, Enter, Escape or the close button).
//
// The frame is the script node UIRes[固定对话框], the buttons UIRes[确定按钮] (control 4) and
// UIRes[取消按钮] (control 5). The caption is the frame's CaptionText, or the caller's title
// when it gives one.
//
// Threads: the UI thread. The box's modal loop keeps serving what other threads send, so
// network events reach their windows while it is open (and may open boxes of their own).

#include "base/String.h"
#include "ui/controls/UIBtn.h"
#include "ui/controls/UIStatic.h"
#include "ui/frames/FixedDialog.h"

class CMessageBox : public CFixedDialog {
 public:
  static constexpr int kOkId = 4;
  static constexpr int kCancelId = 5;
  static constexpr int kResultOk = 0;
  static constexpr int kResultCancel = 1;
  static constexpr int kResultClose = 2;
  static constexpr COLORREF kTextColor = 0x78DFEF;

  explicit CMessageBox(CWnd* parent = nullptr);
  ~CMessageBox() override;

  // Before the modal run. Seconds of 0 or less: no countdown.
  void SetType(int kind, int seconds);
  CMessageBox& SetMessage(const MTS::_String& title, const MTS::_String& message);

  // A box of kind 0 (OK only, no countdown) shown modally over parent; its result.
  static int ShowOk(CWnd* parent, const MTS::_String& title, const MTS::_String& message);

  BOOL OnInitDialog() override;
  LRESULT OnUICommand(int id, CUIWnd* source) override;
  void PaintDialog(CDC* dc) override;

  CUIBtn* GetOkButton() const { return ok_; }
  CUIBtn* GetCancelButton() const { return cancel_; }
  CUIStatic* GetCountdownLabel() const { return countdown_; }
  int GetSecondsLeft() const { return seconds_; }
  int GetKind() const { return kind_; }
  const MTS::_String& GetMessageText() const { return message_; }
  bool IsCountingDown() const { return timer_ != 0; }
  // Where the message is drawn, in client coordinates.
  RECT MessageRect() const;

 protected:
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  static constexpr UINT_PTR kTimerId = 1;
  CUIBtn* MakeButton(const char* node, int id, const char* fallbackText);
  void StopCountdown();
  void ShowSeconds();

  MTS::_String title_;
  MTS::_String message_;
  COLORREF textColor_ = kTextColor;
  CUIBtn* ok_ = nullptr;
  CUIBtn* cancel_ = nullptr;
  CUIStatic* countdown_ = nullptr;
  int kind_ = 0;
  int seconds_ = 0;
  UINT_PTR timer_ = 0;
};
