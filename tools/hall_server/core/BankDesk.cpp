/*
 * Serves the bank requests of the demo hall: opening, deposit, withdrawal, password change and
 * recovery. The constructor registers one route per request with the World; a handler then reads
 * its message, takes the session's user, settles on a result code, notes it and replies under the
 * request's sub code plus one. Balances and passwords change only when the result is kOk. Opening
 * sets a flag on the user that deposits rely on, while withdrawals check the password digest
 * themselves.
 */
#include "tools/hall_server/core/BankDesk.h"

#include "tools/hall_server/core/Fields.h"
#include "tools/hall_server/core/WireHall.h"

namespace demohall {

namespace {

using namespace wire;

}  // namespace

BankDesk::BankDesk(World& world) : Desk(world) {
  auto route = [&](std::uint8_t sub, const char* name, std::size_t size, void (BankDesk::*handler)(Session&, Request&)) {
    // The stored handler keeps a plain pointer to this desk, so the desk must live as long as the
    // World may call its routes.
    world.AddRoute(Area::kHall, kBankCode, sub,
                   Route{name, size, true, [this, handler](Session& s, Request& r) { (this->*handler)(s, r); }});
  };
  route(4, "bank-open", sizeof(BankLoginRequest), &BankDesk::Open);
  route(6, "bank-deposit", sizeof(DepositRequest), &BankDesk::Deposit);
  route(8, "bank-withdraw", sizeof(WithdrawRequest), &BankDesk::Withdraw);
  route(10, "bank-password", sizeof(PasswordChangeRequest), &BankDesk::ChangePassword);
  route(15, "bank-recover", sizeof(BankRecoverRequest), &BankDesk::Recover);
}

void BankDesk::Open(Session& session, Request& request) {
  const auto msg = request.As<BankLoginRequest>();
  User& user = *world_.UserOf(session);
  // A wrong password also closes a bank that was open before.
  user.bankOpen = SameDigest(msg.digest, user.def.bankPassword);
  const std::uint8_t result = user.bankOpen ? bank::kOk : bank::kWrongPassword;
  request.AddNote("result=" + std::to_string(result));
  world_.Send(session, ResultReply{Head{kBankCode, 5, user.key}, result});
}

void BankDesk::AnswerMoney(Session& session, const User& user, std::uint8_t sub, std::int64_t amount, std::uint8_t result) {
  // Takes the balances as they stand now, so callers apply the transfer first; a refusal reports
  // them unchanged.
  const BankMoneyReply reply{Head{kBankCode, sub, user.key}, user.def.bank, user.def.gold, amount, result};
  world_.Send(session, reply);
}

void BankDesk::Deposit(Session& session, Request& request) {
  const auto msg = request.As<DepositRequest>();
  const std::int64_t amount = msg.amount;
  // A negative amount would turn the transfer round, as subtracting it raises the gold. The
  // handler ends here without a money reply.
  if (!request.Check(amount > 0, "the amount must be above 0")) return;
  User& user = *world_.UserOf(session);
  std::uint8_t result = bank::kOk;
  // The first failing test gives the code. The limit is compared as limit - amount, so the sum
  // that could overflow is not formed: with a limit of 1000 and an amount of 300, a balance of 700
  // passes and 701 is refused.
  if (!user.bankOpen) result = bank::kWrongPassword;
  else if (world_.InGame(user)) result = bank::kGoldLocked;
  else if (user.def.gold < amount) result = bank::kPurseShort;
  else if (user.def.bank > world_.GetScenario().hall.bankLimit - amount) result = bank::kLimit;
  if (result == bank::kOk) {
    user.def.gold -= amount;
    user.def.bank += amount;
  }
  request.AddNote("amount=" + std::to_string(amount) + " result=" + std::to_string(result));
  AnswerMoney(session, user, 7, amount, result);
}

void BankDesk::Withdraw(Session& session, Request& request) {
  const auto msg = request.As<WithdrawRequest>();
  const std::int64_t amount = msg.amount;
  if (!request.Check(amount > 0, "the amount must be above 0")) return;
  User& user = *world_.UserOf(session);
  std::uint8_t result = bank::kOk;
  // The digest comes with each withdrawal, so bankOpen is neither needed nor changed. The limit
  // here is the purse's, tested in the same way as the bank's in Deposit.
  if (!SameDigest(msg.digest, user.def.bankPassword)) result = bank::kWrongPassword;
  else if (world_.InGame(user)) result = bank::kGoldLocked;
  else if (user.def.bank < amount) result = bank::kBankShort;
  else if (user.def.gold > world_.GetScenario().hall.purseLimit - amount) result = bank::kLimit;
  if (result == bank::kOk) {
    user.def.bank -= amount;
    user.def.gold += amount;
  }
  request.AddNote("amount=" + std::to_string(amount) + " result=" + std::to_string(result));
  AnswerMoney(session, user, 9, amount, result);
}

void BankDesk::ChangePassword(Session& session, Request& request) {
  const auto msg = request.As<PasswordChangeRequest>();
  User& user = *world_.UserOf(session);
  const bool right = SameDigest(msg.oldDigest, user.def.bankPassword);
  // Only the stored digest changes; bankOpen stays as it was, so an open bank still takes
  // deposits.
  if (right) user.def.bankPassword = DigestOf(msg.newDigest);
  const std::uint8_t result = right ? bank::kOk : bank::kWrongPassword;
  request.AddNote("result=" + std::to_string(result));
  world_.Send(session, ResultReply{Head{kBankCode, 11, user.key}, result});
}

void BankDesk::Recover(Session& session, Request& request) {
  const auto msg = request.As<BankRecoverRequest>();
  std::string account, email;
  // The e-mail is read only if the account text was accepted; if either fails, no result is sent
  // from here.
  if (!request.Text(offsetof(BankRecoverRequest, account), sizeof msg.account, "account", true, &account) ||
      !request.Text(offsetof(BankRecoverRequest, email), sizeof msg.email, "e-mail", true, &email)) {
    return;
  }
  User& user = *world_.UserOf(session);
  std::uint8_t result = bank::kOk;
  // The account is tested before the e-mail, so when both are wrong the reply names the account.
  // The new password is set in the last branch, with no need for the old one or an open bank.
  if (account != user.def.account) result = bank::kRecoverWrongAccount;
  else if (email != user.def.email) result = bank::kRecoverWrongEmail;
  else user.def.bankPassword = DigestOf(msg.digest);
  request.AddNote("result=" + std::to_string(result));
  world_.Send(session, ResultReply{Head{kBankCode, 16, user.key}, result});
}

}  // namespace demohall
