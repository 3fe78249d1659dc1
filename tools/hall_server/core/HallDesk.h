#pragma once
// The hall server's requests apart from the bank: entering the hall (5/0) with the
// messages that follow it, the game tree (5/4, 5/7), the lottery (5/14, 5/16, 5/18), the
// shop (5/10), the log-in password (5/12), the account lock (5/22), using an item (15/12)
// and changing the user's information (15/16).
//
// Threads: the hall's loop thread (World).

#include <map>

#include "tools/hall_server/core/World.h"

namespace demohall {

class HallDesk : public Desk {
 public:
  explicit HallDesk(World& world);
  void Closed(Session& session) override;

 private:
  void Enter(Session& session, Request& request);
  void Tree(Session& session, Request& request);
  void CurrentServer(Session& session, Request& request);
  void DrawsLeft(Session& session, Request& request);
  void Prizes(Session& session, Request& request);
  void Draw(Session& session, Request& request);
  void Buy(Session& session, Request& request);
  void ChangePassword(Session& session, Request& request);
  void Lock(Session& session, Request& request);
  void UseItem(Session& session, Request& request);
  void ChangeInfo(Session& session, Request& request);

  // Adds the winnings of one series of draws to the user, as the client sums them up.
  void Win(User& user, const std::vector<std::array<int, 3>>& series);
  bool AvatarAllowed(const User& user, int avatar) const;

  std::map<int, std::size_t> nextSeries_;  // by user
};

// Adds count items of the id to the pack (to an entry without validity when there is one).
void AddToPack(std::vector<PackEntry>& pack, std::uint16_t item, std::int64_t count);

}  // namespace demohall
