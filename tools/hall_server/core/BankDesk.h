#pragma once
// The hall's bank (code 17): opening it with the bank password (17/4), deposits (17/6),
// withdrawals (17/8), changing the bank password (17/10) and recovering it (17/15). Bank
// passwords travel as MD5 digests; a deposit needs the bank opened on this connection, a
// withdrawal carries the digest itself.
//
// Threads: the hall's loop thread (World).

#include "tools/hall_server/core/World.h"

namespace demohall {

class BankDesk : public Desk {
 public:
  explicit BankDesk(World& world);

 private:
  void Open(Session& session, Request& request);
  void Deposit(Session& session, Request& request);
  void Withdraw(Session& session, Request& request);
  void ChangePassword(Session& session, Request& request);
  void Recover(Session& session, Request& request);
  // 17/7 or 17/9 with the balances after the operation.
  void AnswerMoney(Session& session, const User& user, std::uint8_t sub, std::int64_t amount, std::uint8_t result);
};

}  // namespace demohall
