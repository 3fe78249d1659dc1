#pragma once
// The base of every class with a message map: finds the map entry for a message,
// command or notification along the chain of base-class maps and runs its thunk.
//
// Threads: the thread of the window the target serves.

#include "platform/app/CObject.h"
#include "platform/app/MessageMap.h"

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  // Routes a command (WM_COMMAND code and id; code CN_COMMAND for menus and buttons'
  // BN_CLICKED alike) through the map; TRUE when a handler took it.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

  // The first entry for message (with code and id for commands and notifications) in this
  // object's map or its bases' maps, or null.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;
  // Runs the entry for message, if any. True when a handler took it; *result its answer.
  bool DispatchToMap(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};
