#pragma once
// What every service page needs of the lobby: whether the user is logged in to the
// hall, one request sent on the hall connection, and the lobby's skinned box over the
// page's host window.
//
// Threads: the UI thread.

#include "base/String.h"
#include "platform/user/UserTypes.h"

class CUIWnd;

namespace services {

bool LoggedIn();
// False when there is no hall connector or the send failed.
bool SendHall(const void* request, int length);
// True while the hall connection is up.
bool HallConnected();
// A box of kind 0 (OK alone), with a countdown when seconds is above 0, over the host
// window of the control (no owner without one); its result.
int ShowBox(const CUIWnd* over, const MTS::_String& title, const MTS::_String& text, int seconds = 0);
// The same with texts of the program's string table.
int ShowStringBox(const CUIWnd* over, unsigned title, unsigned text, int seconds = 0);
// The main window's user panel from the own record, when there is a main window.
void RefreshUserPanel();
// The game program of the main window's room view still runs (false without a main
// window or a room page): the bank and the bag refuse while it does.
bool RoomGameRunning();

}  // namespace services
