#pragma once
// The toolkit demonstration's second dialog: the skinned standard controls, built from
// the nodes 标准控件演示 (frame and groups) and 标准控件演示控件 (one node per control)
// of the installation's UIConfig.ini: a list view with its header and skinned scroll
// bars, edit fields and a combo box, the chat box with coloured lines and emoticons (the
// faces of Face.ini), the icon menu behind a button, and a web view showing the
// installation's page Demo/Welcome.html.
//
// Threads: the UI thread.

#include <functional>

#include "platform/app/CBitmap.h"
#include "ui/controls/HtmlBrower.h"
#include "ui/frames/VarDialog.h"
#include "ui/standard/ODMenu.h"
#include "ui/standard/OleRichEdit.h"
#include "ui/standard/SkinListCtrl.h"
#include "ui/standard/SkinScrollWnd.h"
#include "ui/standard/UIComboBox.h"
#include "ui/standard/UIEdit.h"

namespace uidemo {

inline constexpr UINT kStandardTemplateId = 9002;
// The menu button (script 21) as it arrives.
inline constexpr int kMenuButton = 21 + 4;
// The menu's commands, in the order of the images in Res/UI/Menu/Icons.bmp.
inline constexpr UINT kMenuAbout = 2001;
inline constexpr UINT kMenuSettings = 2002;
inline constexpr UINT kMenuHelp = 2003;
inline constexpr UINT kMenuRefresh = 2004;
inline constexpr UINT kMenuQuit = 2005;
inline constexpr UINT kMenuFriends = 2006;

// Registers the dialog's template and the program's resources it uses: the scroll bars'
// bitmap (168, as the room's) and the menu's images with their tool bar (310).
void RegisterStandardDemo();

class StandardDemoDialog : public CVarDialog {
 public:
  StandardDemoDialog() : CVarDialog(kStandardTemplateId, nullptr) {}

  BOOL OnInitDialog() override;
  LRESULT OnUICommand(int id, CUIWnd* source) override;
  void OnCancel() override;
  std::function<void()> onClosed;

  // Opens the icon menu at its button; whileOpen runs once from inside the menu's loop,
  // shortly after it shows (the screenshot modes use it).
  void OpenMenu(std::function<void()> whileOpen = {});
  // The web page (and its images) have arrived.
  bool PageShown() const { return web_.GetSafeHwnd() && !web_.GetBusy(); }

  CSkinListCtrl& List() { return list_; }
  COleRichEdit& Chat() { return chat_; }
  ODMenu& Menu() { return menu_; }
  CHtmlBrower& Web() { return web_; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  void MakeControls();
  // Makes the window of a control and loads it from its node; false when either fails.
  bool Place(CWnd& control, IResource& resource, const char* className, const char* name, DWORD style,
             DWORD exStyle = 0);
  void FillList();
  void FillChat();
  void BuildMenu();

  CSkinListCtrl list_;
  CUIEdit account_;
  CUIEdit nickname_;
  CUIComboBox server_;
  COleRichEdit chat_;
  CHtmlBrower web_;
  ODMenu menu_;
  CBitmap scrollSkin_;
  std::function<void()> whileOpen_;
};

}  // namespace uidemo
