#pragma once
// The dialog templates of the lobby's windows, by resource number: the frames (style,
// size in dialog units, font) and the few standard controls they hold. Everything else a
// window shows comes from its UI script.
//
// Threads: RegisterLobbyTemplates on the UI thread before the first of these windows is
// made (start-up does it; calling it again changes nothing).

namespace LobbyTemplate {
inline constexpr unsigned kMainWindow = 129;   // CLobbyClientDlg
inline constexpr unsigned kLogin = 137;        // CLoginDlg
inline constexpr unsigned kWait = 146;         // CWaitDlg
inline constexpr unsigned kFixedDialog = 158;  // CMessageBox and the services' result notices
inline constexpr unsigned kItemTip = 163;      // the item tooltips (layered, no input)
inline constexpr unsigned kItemTipText = 164;  // the bag tooltip's text window
inline constexpr unsigned kItemShop = 170;     // the item shop
inline constexpr unsigned kBuy = 171;          // the shop's purchase dialog
inline constexpr unsigned kAvatarPicker = 166; // CShowDlg
inline constexpr unsigned kWebGame = 162;      // CWebGameView
inline constexpr unsigned kWebLottery = 155;   // CYaoJiangDlg

// The log-in dialog's standard controls.
inline constexpr int kAccountBox = 1044;
inline constexpr int kPasswordField = 1001;
}  // namespace LobbyTemplate

void RegisterLobbyTemplates();
