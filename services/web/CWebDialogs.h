#pragma once
// The two small web dialogs the main window makes hidden at its start: CWebGameView (frame
// "UIRes[网页游戏窗口]", view "UIRes[网页游戏页]") and CYaoJiangDlg, the web lottery (frame
// "UIRes[摇奖窗]", view "UIRes[摇奖页]"), each with one web view without scroll bars or
// context menu. Nothing of the lobby shows them or hands them an address.
//
// Threads: the UI thread.

#include <memory>

#include "lobby/core/LobbyTemplates.h"
#include "ui/frames/VarDialog.h"

class CHtmlBrower;

class CWebViewDialog : public CVarDialog {
 public:
  static constexpr UINT kViewId = 10;

  CWebViewDialog(UINT templateId, const char* frame, const char* view, CWnd* parent);
  ~CWebViewDialog() override;

  BOOL OnInitDialog() override;
  CHtmlBrower* GetView() const { return view_.get(); }

 protected:
  std::unique_ptr<CHtmlBrower> view_;

 private:
  const char* frame_;
  const char* viewNode_;
};

class CWebGameView : public CWebViewDialog {
 public:
  static constexpr UINT kTemplate = LobbyTemplate::kWebGame;
  explicit CWebGameView(CWnd* parent = nullptr) : CWebViewDialog(kTemplate, "网页游戏窗口", "网页游戏页", parent) {}
  // The view stops and goes blank before the dialog ends.
  void OnCancel() override;
};

class CYaoJiangDlg : public CWebViewDialog {
 public:
  static constexpr UINT kTemplate = LobbyTemplate::kWebLottery;
  explicit CYaoJiangDlg(CWnd* parent = nullptr) : CWebViewDialog(kTemplate, "摇奖窗", "摇奖页", parent) {}
};
