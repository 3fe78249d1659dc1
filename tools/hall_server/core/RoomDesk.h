#pragma once
// The game servers' requests: entering a room (19/0), taking a seat (19/4), leaving the
// room (19/12), a table's password (19/18) and the room chat (23/1), with the events the
// other players of the room see (code 18) and the games that the hall plays out: a game
// starts when a user sits down in a room with game seconds and ends after them with the
// room's next gold result (18/3); a user whose connection drops during a game stays at the
// table, offline, until the game ends or the user comes back.
//
// Threads: the hall's loop thread (World).

#include "tools/hall_server/core/World.h"

namespace demohall {

class RoomDesk : public Desk {
 public:
  explicit RoomDesk(World& world);
  void Closed(Session& session) override;
  void Tick(Clock::time_point now) override;
  std::optional<Clock::time_point> Deadline() const override;

 private:
  void Enter(Session& session, Request& request);
  void Sit(Session& session, Request& request);
  void Leave(Session& session, Request& request);
  void TablePassword(Session& session, Request& request);
  void Chat(Session& session, Request& request);

  RoomRun& RoomOf(const Session& session) { return world_.Rooms()[static_cast<std::size_t>(session.area.room)]; }
  // The result of a seat request; *table and *seat become the seat to take.
  std::uint8_t ChooseSeat(RoomRun& room, const Occupant& me, const std::uint8_t* digest, int* table, int* seat);
  static int FreeSeat(const RoomRun& room, int table, std::uint16_t me);
  void StartGame(RoomRun& room, Occupant& me);
  void EndGame(RoomRun& room, std::uint16_t index);
  // Leaves the seat; the players of the room see 18/3 (the user itself only when told).
  void Stand(RoomRun& room, Occupant& occupant, bool tellSelf);
  void SetTableState(RoomRun& room, int table, std::uint8_t state);
  // Takes the occupant out of the room and tells the others and the user's hall.
  void Remove(RoomRun& room, std::uint16_t index);
  void SendPlayerList(const Session& session, const RoomRun& room, std::uint16_t me);
  void SendTableList(const Session& session, const RoomRun& room);
  void SendRoomTexts(const Session& session, const RoomRun& room, const User& user);
};

}  // namespace demohall
