#pragma once
// The main window's dialogs that the room view opens and clears (they live in lobby/app,
// above room/): the loudspeaker dialog of the room's button 6, the table settings of its
// button 9, and the table settings' typed password, which goes when the room is left.
// lobby/app registers the implementation when the main window is built and removes it
// when the window goes; while none is registered, RoomDialogs() is null and the room's
// buttons do nothing.
//
// Threads: the UI thread.

class IRoomDialogs {
 public:
  // Each shows its dialog when it is hidden; the table settings are centred on the window.
  virtual void ShowLoudspeaker() = 0;
  virtual void ShowTableSettings() = 0;
  // Empties the table settings' password field while its window exists.
  virtual void ClearTablePassword() = 0;

 protected:
  ~IRoomDialogs() = default;
};

namespace lobby {

void RegisterRoomDialogs(IRoomDialogs* dialogs);
IRoomDialogs* RoomDialogs();

}  // namespace lobby
