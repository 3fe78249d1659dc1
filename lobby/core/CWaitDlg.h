#pragma once
// CWaitDlg: the main window's modeless wait notice (made with Create(LobbyTemplate::kWait,
// parent)), shown while a room connects to its game server, fetches the room and asks to
// start the game. It takes no input (the window is disabled and has no close button) and
// centres itself on its parent whenever it is shown. Its frame is the script node UIRes[等待窗].
//
// Threads: the UI thread.

#include "base/String.h"
#include "ui/frames/FixedDialog.h"

class CWaitDlg : public CFixedDialog {
 public:
  enum WaitType { kConnecting = 0, kFetchingRoom = 1, kStartingGame = 2 };
  static constexpr COLORREF kTextColor = 0x78DFEF;

  explicit CWaitDlg(CWnd* parent = nullptr);
  ~CWaitDlg() override;

  // When the window exists: the text of the type (another type keeps the text it had),
  // and the window is shown.
  void ShowWait(int type);
  // When the window exists: hidden.
  void HideWait();
  const MTS::_String& GetWaitText() const { return text_; }

  BOOL OnInitDialog() override;
  void PaintDialog(CDC* dc) override;

 protected:
  void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  MTS::_String text_;
  COLORREF textColor_ = kTextColor;
};
