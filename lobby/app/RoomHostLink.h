#pragma once
// The main window as the room view sees it (room/RoomHost.h): the link the main window
// makes once its layout is done and hands to its room page.
//
// Threads: the UI thread.

#include "room/RoomHost.h"

class CLobbyClientDlg;

class RoomHostLink final : public IRoomHost {
 public:
  explicit RoomHostLink(CLobbyClientDlg& main) : main_(main) {}

  CWnd* GetHostWindow() override;
  CWaitDlg* GetWaitDlg() override;
  HIMAGELIST GetAvatarImages() override;
  void ShowHallViews(bool show) override;
  void RefreshUserInfo() override;
  void AddRecentGame(VFServer* server) override;
  void UpdateServerCell(VFServer* server) override;
  void SetScrollText(const MTS::_String& text) override;
  bool ShowPage(const char* name) override;
  void ShowGridAt(VFTreeNode* node) override;
  VFGameTree* GetGameTree() override;
  void EnterGameServer(VFServer* server, bool skipChecks) override;
  bool ShowWebPage(const MTS::_String& url, bool scrollBars, bool contextMenu) override;

 private:
  CLobbyClientDlg& main_;
};
