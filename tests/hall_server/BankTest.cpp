// The hall's bank: opening it, deposits and withdrawals with their balances and refusals,
// the bank password's change and recovery.

#include <gtest/gtest.h>

#include "HallFixture.h"

namespace halltest {
namespace {

using hallprobe::Md5;

// The 39-byte answer to a deposit or withdrawal, decoded. Move fills it by position, so the order
// here must match its initialiser; on the wire the result comes last, at byte 38, after the three
// 64-bit amounts.
struct Money {
  int result;
  std::int64_t bank;
  std::int64_t purse;
  std::int64_t amount;
};

class BankTest : public ::testing::Test {
 protected:
  // The initialisers depend on each other: the hall must be running before the visit enters it,
  // and the key is read from the visit. Members are initialised in declaration order, so that
  // order must stay.
  BankTest() : visit_(hall_.Enter("demo", "demo123")), key_(visit_->UserKey()) {}

  std::uint8_t Result(const Bytes& request, std::uint8_t sub) {
    Bytes reply;
    EXPECT_TRUE(visit_->Hall().Send(request) && visit_->Hall().ReceiveUntil(17, sub, &reply));
    EXPECT_EQ(reply.size(), 15u);
    return Reader(reply).U8(14);
  }
  // The counterpart of Result for requests that move money: bank at byte 14, purse at 22, amount
  // at 30, each 8 bytes long.
  Money Move(const Bytes& request, std::uint8_t sub) {
    Bytes reply;
    EXPECT_TRUE(visit_->Hall().Send(request) && visit_->Hall().ReceiveUntil(17, sub, &reply));
    EXPECT_EQ(reply.size(), 39u);
    const Reader r(reply);
    return Money{r.U8(38), r.I64(14), r.I64(22), r.I64(30)};
  }

  Hall hall_{R"({"hall": {"bank_limit": 60000}, "accounts": [{"account": "demo", "password": "demo123",
                  "gold": 20000, "bank": 50000, "bank_password": "123456", "email": "demo@example.com"}]})"};
  // Declared after hall_, so it is destroyed first and the connections are gone before the hall
  // stops.
  std::unique_ptr<Visit> visit_;
  Key key_;
};

// A wrong password must leave the bank as closed as no attempt at all, hence the second refused
// deposit. The good one moves 5000: bank 50000 to 55000, purse 20000 to 15000.
TEST_F(BankTest, DepositNeedsTheBankOpenedAndFitsTheLimits) {
  EXPECT_EQ(Move(hallprobe::Deposit(key_, 100), 7).result, 8);  // not opened yet
  EXPECT_EQ(Result(hallprobe::BankOpen(key_, Md5("654321")), 5), 8);
  EXPECT_EQ(Move(hallprobe::Deposit(key_, 100), 7).result, 8);
  EXPECT_EQ(Result(hallprobe::BankOpen(key_, Md5("123456")), 5), 0);
  const Money done = Move(hallprobe::Deposit(key_, 5000), 7);
  EXPECT_EQ(done.result, 0);
  EXPECT_EQ(done.bank, 55000);
  EXPECT_EQ(done.purse, 15000);
  EXPECT_EQ(done.amount, 5000);
  EXPECT_EQ(Move(hallprobe::Deposit(key_, 15001), 7).result, 9);  // more than the purse holds
  // 5001 fits the purse of 15000, so only the limit can refuse it: 55000 + 5001 is 60001, one too
  // many. The 5000 after it lands exactly on 60000 and is accepted.
  EXPECT_EQ(Move(hallprobe::Deposit(key_, 5001), 7).result, 11);  // above the bank's limit
  EXPECT_EQ(Move(hallprobe::Deposit(key_, 5000), 7).bank, 60000);
}

// No BankOpen comes first: the digest in the request is enough by itself. 50001 is one more than
// the bank holds.
TEST_F(BankTest, WithdrawalCarriesTheDigest) {
  EXPECT_EQ(Move(hallprobe::Withdraw(key_, Md5("000000"), 10), 9).result, 8);
  EXPECT_EQ(Move(hallprobe::Withdraw(key_, Md5("123456"), 50001), 9).result, 10);
  const Money done = Move(hallprobe::Withdraw(key_, Md5("123456"), 20000), 9);
  EXPECT_EQ(done.result, 0);
  EXPECT_EQ(done.bank, 30000);
  EXPECT_EQ(done.purse, 40000);
}

TEST_F(BankTest, PasswordChangeAndRecovery) {
  EXPECT_EQ(Result(hallprobe::PasswordChange(17, 10, key_, Md5("000000"), Md5("222222")), 11), 8);
  EXPECT_EQ(Result(hallprobe::PasswordChange(17, 10, key_, Md5("123456"), Md5("222222")), 11), 0);
  EXPECT_EQ(Move(hallprobe::Withdraw(key_, Md5("222222"), 1), 9).result, 0);
  // Recovery takes no old password; it checks the account name (14) and then the e-mail address
  // (15) instead. The BankOpen at the end proves that the new password took effect.
  EXPECT_EQ(Result(hallprobe::BankRecover(key_, Md5("333333"), "other", "demo@example.com"), 16), 14);
  EXPECT_EQ(Result(hallprobe::BankRecover(key_, Md5("333333"), "demo", "x@example.com"), 16), 15);
  EXPECT_EQ(Result(hallprobe::BankRecover(key_, Md5("333333"), "demo", "demo@example.com"), 16), 0);
  EXPECT_EQ(Result(hallprobe::BankOpen(key_, Md5("333333")), 5), 0);
}

// The withdrawal carries the right digest, so the amount is the one thing wrong with it.
TEST_F(BankTest, AmountsBelowOneAreViolations) {
  EXPECT_TRUE(NoReplyTo(visit_->Hall(), {hallprobe::Deposit(key_, 0), hallprobe::Withdraw(key_, Md5("123456"), -5)}));
  EXPECT_TRUE(hall_.Logged("VIOLATION 17/6 bank-deposit: the amount must be above 0"));
  EXPECT_TRUE(hall_.Logged("VIOLATION 17/8 bank-withdraw: the amount must be above 0"));
}

}  // namespace
}  // namespace halltest
