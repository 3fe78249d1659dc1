#pragma once
// Popup menus: a handle table of menus with their items, and TrackPopupMenu, a modal loop
// that shows one menu as a popup window beside the owner, routes the mouse and the keys
// to it and reports the chosen item as WM_COMMAND to the owner (or returns it).
//
// Owner-drawn items (MF_OWNERDRAW) are measured with WM_MEASUREITEM and drawn with
// WM_DRAWITEM, both sent to the owner window with CtlType ODT_MENU.
//
// Threads: menus may be built on any thread (one lock guards the table); TrackPopupMenu
// runs on the owner window's thread. A submenu (MF_POPUP) is kept with its item but is not
// opened by TrackPopupMenu: nothing in the system shows cascading menus.

#include <cstdint>

#include "platform/user/User.h"

// ---- owner-drawn menu items ----
// WM_DRAWITEM carries the DRAWITEMSTRUCT of the standard controls (controls/ControlTypes.h,
// the same documented record) with CtlType ODT_MENU and hwndItem = the menu handle.
inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODS_GRAYED = 0x0002;

struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

// ---- menu items ----
inline constexpr UINT MF_INSERT = 0x00000000;
inline constexpr UINT MF_STRING = 0x00000000;
inline constexpr UINT MF_ENABLED = 0x00000000;
inline constexpr UINT MF_UNCHECKED = 0x00000000;
inline constexpr UINT MF_BYCOMMAND = 0x00000000;
inline constexpr UINT MF_GRAYED = 0x00000001;
inline constexpr UINT MF_DISABLED = 0x00000002;
inline constexpr UINT MF_BITMAP = 0x00000004;
inline constexpr UINT MF_CHECKED = 0x00000008;
inline constexpr UINT MF_POPUP = 0x00000010;
inline constexpr UINT MF_MENUBARBREAK = 0x00000020;
inline constexpr UINT MF_MENUBREAK = 0x00000040;
inline constexpr UINT MF_HILITE = 0x00000080;
inline constexpr UINT MF_OWNERDRAW = 0x00000100;
inline constexpr UINT MF_RADIOCHECK = 0x00000200;
inline constexpr UINT MF_BYPOSITION = 0x00000400;
inline constexpr UINT MF_SEPARATOR = 0x00000800;
inline constexpr UINT MF_DEFAULT = 0x00001000;

inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// The class of the popup window TrackPopupMenu shows.
inline constexpr const char kMenuWindowClass[] = "#32768";

HMENU CreatePopupMenu();
HMENU CreateMenu();
// Destroys the menu and, recursively, the submenus of its MF_POPUP items.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// newItem is the command id, or the submenu handle with MF_POPUP. content is the GBK text,
// or with MF_OWNERDRAW the item data (handed back in the owner-draw structures).
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR newItem, const char* content);
// Inserts before the item at (MF_BYPOSITION) or with (by command) position; a position
// past the end appends.
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, const char* content);
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, const char* content);
// The same with a UTF-16 text, kept as its GBK form (characters without one become '?');
// owner-drawn, bitmap and separator items take content as their value unchanged.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR newItem, const WCHAR* content);
BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, const WCHAR* content);
// RemoveMenu keeps a submenu alive; DeleteMenu destroys it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
int GetMenuItemCount(HMENU menu);  // -1 for a handle that is not a menu
// The command id of the item at a position; -1 for a popup item or a bad position.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// The item's flags (MF_GRAYED, MF_CHECKED, MF_POPUP, ...); -1 when there is no such item.
UINT GetMenuState(HMENU menu, UINT id, UINT flags);
int GetMenuStringA(HMENU menu, UINT id, char* buffer, int size, UINT flags);
// Both return the previous state, -1 when there is no such item.
UINT EnableMenuItem(HMENU menu, UINT id, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT id, UINT check);

// Shows the menu with its top-left corner (by the alignment flags) at the screen point and
// runs until an item is chosen or the menu is dismissed (Escape, a click outside, the
// owner destroyed, WM_QUIT, which is posted again). TPM_LEFTBUTTON: only the left button
// chooses; TPM_RIGHTBUTTON: both. Up/Down move the highlight, Enter chooses it, a letter
// after '&' in a text chooses that item. The owner receives WM_INITMENUPOPUP first.
// Result: with TPM_RETURNCMD the chosen command id (0 for none) and no WM_COMMAND;
// otherwise TRUE when an item was chosen and WM_COMMAND (id, 0) is posted to the owner.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
// The menu a TrackPopupMenu of this thread shows (null when none): tests find its window.
HWND GetTrackedMenuWindow();
