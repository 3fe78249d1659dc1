#pragma once
// CLabaDlg: the loudspeaker ("喇叭") dialog, a modeless skinned child of the main window
// (template 179, UIRes[喇叭窗口]) with a multi-line text field (the script node "内容")
// and a count label ("数目"). The room view shows it with its button 6. It sends
// nothing: OK and cancel hide it, and the text stays for the next showing. Enter neither
// closes it nor breaks the line. Its window is cut to the frame's key colour and to the
// frame's transparent pixels.
//
// Threads: the UI thread.

#include "ui/core/UIRef.h"
#include "ui/frames/FixedDialog.h"
#include "ui/standard/UIEdit.h"

class CLabaDlg : public CFixedDialog {
 public:
  static constexpr UINT kTemplate = 179;
  static constexpr int kTextId = 100;

  explicit CLabaDlg(CWnd* parent);

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void UpdateWindowRegion() override;
  LRESULT OnUICommand(int id, CUIWnd* source) override;

  // Shown when hidden (the room view's button 6).
  void ShowIfHidden();
  CUIEdit& GetTextField() { return text_; }
  CUIWnd* GetCountLabel() const { return count_; }

 private:
  CUIEdit text_;
  ui::UIRef<CUIWnd> count_;
};

// Registers the template 179 (again changes nothing).
void RegisterLabaTemplate();
