/*
 * Holds one unowned pointer: a new registration replaces the last, and null clears it.
 */
#include "lobby/core/RoomDialogHooks.h"

namespace {

IRoomDialogs* g_roomDialogs = nullptr;

}  // namespace

namespace lobby {

void RegisterRoomDialogs(IRoomDialogs* dialogs) { g_roomDialogs = dialogs; }
IRoomDialogs* RoomDialogs() { return g_roomDialogs; }

}  // namespace lobby
