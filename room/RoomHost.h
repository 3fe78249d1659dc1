#pragma once
// IRoomHost: what the room view needs of the hall's main window, which lives above room/
// (lobby/app implements it and hands it to the room view when the window is laid out).
// Every operation may find its part missing (the script has no such control, a dialog
// was not made); it then does nothing.
//
// Threads: the UI thread.

#include "base/String.h"
#include "platform/gdi/ImageList.h"
#include "platform/user/UserTypes.h"

class CWnd;
class CWaitDlg;
class VFGameTree;
class VFServer;
class VFTreeNode;

class IRoomHost {
 public:
  // The main window: the parent of the room's boxes and dialogs.
  virtual CWnd* GetHostWindow() = 0;
  virtual CWaitDlg* GetWaitDlg() = 0;
  // The 32 x 32 avatar images of Face/<n>.bmp the desks draw players with; may be null.
  virtual HIMAGELIST GetAvatarImages() = 0;
  // The hall's two news views and its left view, hidden while the room is shown.
  virtual void ShowHallViews(bool show) = 0;
  // The user's own panel of the main window (and through it the room's).
  virtual void RefreshUserInfo() = 0;
  virtual void AddRecentGame(VFServer* server) = 0;
  // The game grid's cell of the server drawn again (its online count changed).
  virtual void UpdateServerCell(VFServer* server) = 0;
  virtual void SetScrollText(const MTS::_String& text) = 0;
  // Shows the main window's page of that script name; false when there is none.
  virtual bool ShowPage(const char* name) = 0;
  // The game grid shows node's children and becomes the current page.
  virtual void ShowGridAt(VFTreeNode* node) = 0;
  virtual VFGameTree* GetGameTree() = 0;
  virtual void EnterGameServer(VFServer* server, bool skipChecks) = 0;
  virtual bool ShowWebPage(const MTS::_String& url, bool scrollBars, bool contextMenu) = 0;

 public:
  // The room's module owns the main window's link.
  virtual ~IRoomHost() = default;
};
