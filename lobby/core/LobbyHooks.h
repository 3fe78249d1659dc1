#pragma once
// The interfaces through which the lobby's core, the rooms and the services reach parts
// built above them. A lower layer never includes an upper layer's header; the upper
// layer implements these and hands them down at start-up.
//
// Threads: each interface says its thread.

#include <cstdint>
#include <functional>

#include "base/String.h"

// The item definition of the catalogue (the services' item catalogue).
struct VFPropInfo;
// A control of the toolkit, a game server of the game tree (the rooms' model).
class CExpTab;
class CUIWnd;
class CWnd;
class VFServer;

// The item catalogue as the connection manager's object lookup sees it (item keys of
// kind 7 name the item's ID). UI thread.
class IItemCatalogue {
 public:
  // The definition of that item ID while the catalogue holds it, else null.
  virtual VFPropInfo* FindItem(std::uint16_t itemId) = 0;
  // Destroys the definition of that item ID and frees its place; nothing when absent.
  virtual void ReleaseItem(std::uint16_t itemId) = 0;

 protected:
  ~IItemCatalogue() = default;
};

// The hall's main window as the pages, the game grid, the rooms and the services see it.
// Every named control may be absent (the script does not define it); callers skip the
// feature then. UI thread.
class ILobbyMainWindow {
 public:
  // The back button that the pages show and hide, and the scrolling notice line.
  virtual CUIWnd* GetBackButton() = 0;
  virtual CUIWnd* GetScrollLine() = 0;
  // Game entry: whether an updater runs (clicks wait for it), entering a server (all
  // checks unless skipped), starting a web game with the web-window program.
  virtual bool IsUpdaterRunning() = 0;
  virtual void EnterGameServer(VFServer* server, bool skipChecks) = 0;
  virtual void OpenWebGame(const MTS::_String& url, int number) = 0;
  // Shows the main window's web page with the address; false when it has none.
  virtual bool ShowWebPage(const MTS::_String& url, bool scrollBars, bool contextMenu) = 0;
  // A system announcement of the server's text commands (text ends in "\n"): into the
  // room's chat box and the scrolling notice line.
  virtual void ShowAnnouncement(const MTS::_String& text) = 0;
  // The user panel from the user's own record, after a service changed it (gold, coins).
  virtual void RefreshUserInfo() {}
  // The experience titles of the hall's update files, or null before they are read.
  virtual const CExpTab* GetExpTable() { return nullptr; }
  // The control made from the main window's script node of that name ("UIRes[大厅UI]",
  // a page or another named control), or null: the script has none, or it is gone.
  // lobby::FindPage (PageModule.h) is the typed form.
  virtual CUIWnd* FindNamedControl(const MTS::_String& name) {
    (void)name;
    return nullptr;
  }
  // The window itself, the owner of the dialogs that modules create.
  virtual CWnd* GetMainWnd() { return nullptr; }

 protected:
  ~ILobbyMainWindow() = default;
};

namespace lobby {

// The process-wide main-window pointer: set by the main window when it initialises, null
// when it goes (UI thread). While it is set, RunOnMainWindowThread reaches that thread.
void RegisterMainWindow(ILobbyMainWindow* window);
ILobbyMainWindow* MainWindow();

// Runs fn on the thread that registered the main window (the UI thread) and returns when
// it has run: at once when called there, else by a sent message, so calls from one
// thread keep their order and the caller waits as a sent WM_NETEVENT waits. False, fn not
// run, while no main window is registered. Any thread.
bool RunOnMainWindowThread(const std::function<void()>& fn);

}  // namespace lobby
