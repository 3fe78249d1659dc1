/*
 * Builds the lobby's dialog templates in code and registers each under its resource number. Frame
 * supplies the style, size and font they share. Only the log-in template gains controls, and only
 * the tooltips gain extended styles, both before they are registered.
 */
#include "lobby/core/LobbyTemplates.h"

#include "platform/app/DialogApi.h"
#include "platform/app/DialogTemplate.h"

namespace {

using platform::app::DialogItem;
using platform::app::DialogTemplate;

// A borderless popup: the skinned frame draws caption and border itself.
DialogTemplate Frame(int cx, int cy, const char* font) {
  DialogTemplate t;
  // DS_SETFONT makes the dialog use the template's font, and dialog units scale with that font, so
  // changing face or size also resizes the window.
  t.style = WS_POPUP | WS_CLIPCHILDREN | DS_SETFONT;
  t.cx = cx;
  t.cy = cy;
  t.fontFace = font;
  t.pointSize = 9;
  return t;
}

}  // namespace

void RegisterLobbyTemplates() {
  using platform::app::DialogTemplates;
  DialogTemplates::Register(LobbyTemplate::kMainWindow, Frame(640, 460, "宋体"));

  DialogTemplate login = Frame(215, 162, "MS Shell Dlg");
  // The height of a drop-down combo box includes its opened list: 49 units from 101 reach 150,
  // past the password field at 119.
  login.items.push_back(DialogItem{"COMBOBOX", "", LobbyTemplate::kAccountBox,
                                   WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, 39, 101,
                                   104, 49});
  // 0xa0: password characters, scrolling sideways as the text grows.
  login.items.push_back(DialogItem{"EDIT", "", LobbyTemplate::kPasswordField,
                                   WS_VISIBLE | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, 0, 38, 119,
                                   104, 12});
  DialogTemplates::Register(LobbyTemplate::kLogin, login);

  DialogTemplates::Register(LobbyTemplate::kWait, Frame(160, 60, "宋体"));
  DialogTemplates::Register(LobbyTemplate::kFixedDialog, Frame(206, 100, "宋体"));
  // The tooltips size themselves from their pictures; they never take the focus.
  DialogTemplate tip = Frame(100, 60, "宋体");
  // WS_EX_TOOLWINDOW keeps the tips off the taskbar, WS_EX_TOPMOST above ordinary windows.
  tip.exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  DialogTemplates::Register(LobbyTemplate::kItemTip, tip);
  DialogTemplates::Register(LobbyTemplate::kItemTipText, tip);
  DialogTemplates::Register(LobbyTemplate::kItemShop, Frame(460, 330, "宋体"));
  DialogTemplates::Register(LobbyTemplate::kBuy, Frame(206, 140, "宋体"));
  DialogTemplates::Register(LobbyTemplate::kAvatarPicker, Frame(200, 150, "宋体"));
  DialogTemplates::Register(LobbyTemplate::kWebGame, Frame(400, 300, "宋体"));
  DialogTemplates::Register(LobbyTemplate::kWebLottery, Frame(300, 240, "宋体"));
}
