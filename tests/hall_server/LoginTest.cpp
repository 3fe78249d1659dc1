// The log-in server: the log-in reply and its refusals, sign-up, password retrieval, and
// the violations it logs instead of answering.

#include <gtest/gtest.h>

#include <algorithm>

#include "HallFixture.h"

namespace halltest {
namespace {

using hallprobe::LoginRequest;
using hallprobe::Md5;
using hallprobe::ReadLoginReply;
using hallprobe::RetrieveRequest;
using hallprobe::SignUpRequest;
using hallprobe::Writer;

// One request on a fresh connection to the log-in server; the reply of that sub-command.
Bytes Ask(Hall& hall, const Bytes& request, std::uint8_t replySub) {
  // The chain stops at the first step that fails, and the connection's error is then printed.
  // Messages other than code 4 with the wanted sub-command are not what the caller gets back.
  Connection c;
  Bytes reply;
  EXPECT_TRUE(c.Connect(hall.LoginPort()) && c.Send(request) && c.ReceiveUntil(4, replySub, &reply)) << c.Error();
  return reply;
}

TEST(LogIn, ReplyCarriesKeyBlockHallAndAccount) {
  Hall hall;
  Connection c;
  ASSERT_TRUE(c.Connect(hall.LoginPort())) << c.Error();
  EXPECT_EQ(c.ServerLayers(), 9u);  // handshake and time synchronisation
  Bytes payload;
  ASSERT_TRUE(c.Send(LoginRequest("demo", Md5("demo123"), "  1A2B3C4D5E")) && c.ReceiveUntil(4, 2, &payload));
  // A full reply has 345 bytes while a refusal ends after the result byte, so the size is asserted
  // before the fields at later offsets are read.
  ASSERT_EQ(payload.size(), 345u);
  const auto reply = ReadLoginReply(payload);
  EXPECT_EQ(reply.result, 7);
  EXPECT_EQ(reply.key, (Key{6, 0, 10001}));
  EXPECT_EQ(reply.hallAddress, (std::array<std::uint8_t, 4>{127, 0, 0, 1}));
  EXPECT_EQ(reply.hallPort, hall.HallPort());
  EXPECT_EQ(reply.email, "demo@example.com");
  EXPECT_EQ(reply.phone, "13800000000");
  EXPECT_EQ(reply.emailState, 2);
  EXPECT_EQ(reply.phoneState, 1);
  EXPECT_EQ(reply.district, 110101);
  EXPECT_EQ(reply.locked, 0);
  // A new block for every log-in.
  const auto again = ReadLoginReply(Ask(hall, LoginRequest("demo", Md5("demo123"), ""), 2));
  // The first log-in never entered the hall, so it does not count as being logged in, and the same
  // account may log in again. Result 11 needs an open hall connection.
  EXPECT_EQ(again.result, 7);
  EXPECT_NE(again.block, reply.block);
  EXPECT_TRUE(hall.Logged("login #1 REQ 4/0 log-in account=demo result=7"));
}

TEST(LogIn, RefusalsOfTheScenario) {
  Hall hall;
  const struct {
    const char* account;
    const char* password;
    const char* adapter;
    int result;
  } cases[] = {
      {"nobody", "demo123", "", 9},            // no such account
      {"demo", "wrong", "", 10},               // wrong password
      {"busy", "busy123", "", 12},             // the scenario's refusal
      {"locked", "locked123", "  0102030405", 20},  // another computer
      {"locked", "locked123", "  1A2B3C4D5E", 7},   // the computer it is locked to
  };
  for (const auto& c : cases) {
    const auto reply = Ask(hall, LoginRequest(c.account, Md5(c.password), c.adapter), 2);
    // The result is read straight from byte 3, after the two-byte code and the sub-command,
    // because a refusal is just these 4 bytes and has no room for the fields ReadLoginReply takes
    // out.
    EXPECT_EQ(Reader(reply).U8(3), c.result) << c.account;
    EXPECT_EQ(reply.size(), c.result == 7 ? 345u : 4u) << c.account;
  }
  EXPECT_EQ(ReadLoginReply(Ask(hall, LoginRequest("locked", Md5("locked123"), "  1A2B3C4D5E"), 2)).locked, 1);
}

TEST(LogIn, SecondLogInWhileInTheHallIsRefused) {
  Hall hall;
  // The visit holds the hall connection open, and that is what makes the next log-in fail with 11.
  auto visit = hall.Enter("demo", "demo123");
  EXPECT_EQ(Reader(Ask(hall, LoginRequest("demo", Md5("demo123"), ""), 2)).U8(3), 11);
  visit->Hall().Close();
  // The server notices the close in its own time. Without waiting for this line the next log-in
  // could still find the user in the hall. Connections are numbered across the servers: the log-in
  // was #1, the hall #2.
  ASSERT_TRUE(hall.Logged("hall #2 INFO closed"));
  EXPECT_EQ(Reader(Ask(hall, LoginRequest("demo", Md5("demo123"), ""), 2)).U8(3), 7);
}

TEST(LogIn, SignUpCreatesAnAccountThatLogsIn) {
  // The limit of two counts successful sign-ups. The two refusals below come first and use up
  // nothing, then two accounts are created and the fifth attempt gets 21.
  Hall hall(R"({"hall": {"sign_ups_per_day": 2}, "accounts": [{"account": "demo", "password": "demo123"}]})");
  auto signUp = [&](const std::string& account, const std::string& nickname) {
    return Reader(Ask(hall, SignUpRequest(account, Md5("pass123"), nickname, "a@b.c", ""), 4)).U8(3);
  };
  EXPECT_EQ(signUp("demo", "x"), 14);     // taken
  EXPECT_EQ(signUp("1abc", "x"), 15);     // must start with a letter
  EXPECT_EQ(signUp("新人", "新人"), 7);   // Chinese characters are letters
  EXPECT_EQ(signUp("bob_2", "bob"), 7);
  EXPECT_EQ(signUp("carol", "carol"), 21);  // the day's sign-ups are used up
  const auto reply = ReadLoginReply(Ask(hall, LoginRequest("bob_2", Md5("pass123"), ""), 2));
  EXPECT_EQ(reply.result, 7);
  // Indexes go on from the scenario's accounts: demo has 0, the first new account 1 and bob_2 2.
  // Refused sign-ups take no index.
  EXPECT_EQ(reply.key.index, 2);
  EXPECT_EQ(reply.email, "a@b.c");
}

TEST(LogIn, PasswordRetrievalChecksTheEmail) {
  Hall hall;
  auto retrieve = [&](const std::string& account, const std::string& email) {
    // The request carries the digest of the new password, which replaces the old one if the email
    // matches.
    return Reader(Ask(hall, RetrieveRequest(account, Md5("fresh99"), email), 6)).U8(3);
  };
  EXPECT_EQ(retrieve("nobody", "demo@example.com"), 17);
  EXPECT_EQ(retrieve("demo", "other@example.com"), 18);
  {
    // The inner scope ends the visit, and with it the hall connection, before retrieval is tried
    // again.
    auto visit = hall.Enter("demo", "demo123");
    EXPECT_EQ(retrieve("demo", "demo@example.com"), 16);  // while logged in
  }
  // The two refused requests were connections #1 and #2 and the visit's log-in was #3, so its hall
  // connection is #4. The user must be gone before the retrieval below can succeed.
  ASSERT_TRUE(hall.Logged("hall #4 INFO closed"));
  EXPECT_EQ(retrieve("demo", "demo@example.com"), 7);
  // Both log-ins are needed: the old password must stop working and the new one must start.
  EXPECT_EQ(ReadLoginReply(Ask(hall, LoginRequest("demo", Md5("demo123"), ""), 2)).result, 10);
  EXPECT_EQ(ReadLoginReply(Ask(hall, LoginRequest("demo", Md5("fresh99"), ""), 2)).result, 7);
}

TEST(LogIn, ViolationsAreLoggedAndNotAnswered) {
  Hall hall;
  // A correct request of 133 bytes. Several cases are copies of it with a single change, so that
  // the logged line can have just one cause.
  const Bytes good = LoginRequest("demo", Md5("demo123"), "");
  Bytes shortened(good.begin(), good.end() - 1);
  Bytes unterminated = good;
  // Bytes 3 to 35 are the whole 33-byte account field, so no terminating zero is left in it.
  std::fill(unterminated.begin() + 3, unterminated.begin() + 36, static_cast<std::uint8_t>('a'));
  Bytes reserved = good;
  reserved[60] = 1;
  Bytes junkAfterText = good;
  // The text "demo" fills bytes 3 to 6 and ends with the zero at 7. Byte 20 still belongs to the
  // field but lies behind that end.
  junkAfterText[20] = 'x';
  // 0x81 opens a two-byte GBK character, and the terminating zero cannot be its second byte.
  Bytes badGbk = LoginRequest("ab\x81", Md5("demo123"), "");
  const struct {
    Bytes request;
    const char* logged;
  } cases[] = {
      {shortened, "VIOLATION 4/0 log-in: size 132, expected 133"},
      {unterminated, "account (offset 3) is not zero-terminated"},
      {reserved, "reserved: byte 60 must be 0"},
      {junkAfterText, "account (offset 3) has bytes after its end"},
      {badGbk, "account (offset 3) is not GBK text"},
      {LoginRequest("demo", Md5("demo123"), "hello"), "adapter: expected twelve hexadecimal digits or blanks, or none"},
      {LoginRequest("demo", Md5("demo123"), "zz1A2B3C4D5E"), "adapter: expected twelve hexadecimal digits or blanks, or none"},
      {Writer(3).Head(4, 9).Done(), "VIOLATION 4/9 no such request on this server"},
      {Writer(2).U16(0, 4).Done(), "shorter than a message head"},
  };
  // The cases share one connection, which shows that a violation does not stop the server from
  // reading the requests after it.
  Connection c;
  ASSERT_TRUE(c.Connect(hall.LoginPort()));
  std::size_t violations = 0;
  for (const auto& k : cases) {
    EXPECT_TRUE(NoReplyTo(c, {k.request})) << k.logged;
    EXPECT_TRUE(hall.Logged(k.logged)) << k.logged;
    // The count has to grow by exactly one per case, so a request that logged two violations would
    // fail here too.
    EXPECT_EQ(hall.Violations(), ++violations) << k.logged;
  }
}

}  // namespace
}  // namespace halltest
