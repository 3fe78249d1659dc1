// The fault mode: each kind of misbehaviour as a peer sees it on the wire, the steps it
// applies to (the first request of the step only), and the texts that select it.

#include <gtest/gtest.h>

#include <chrono>

#include "HallFixture.h"
#include "tools/hall_server/core/Faults.h"

namespace halltest {
namespace {

using hallprobe::LoginRequest;
using hallprobe::Md5;

// Size of a whole 4/2 reply, against which the tests tell a whole reply from a halved (172 bytes)
// or lengthened (545 bytes) one.
constexpr std::size_t kLoginReplySize = 345;

Bytes Login() { return LoginRequest("demo", Md5("demo123"), ""); }

TEST(Fault, TextsAndScenarioKeys) {
  struct Case {
    const char* text;
    bool ok;
    const char* problem;
  };
  // An accepted text has an empty problem, which find() locates at position 0 of whatever the
  // error holds, so the same two checks serve both kinds of row.
  const Case cases[] = {
      {"login:late", true, ""},          {"room:late:35", true, ""},
      {"seat:never", true, ""},          {"bank:drop", true, ""},
      {"tree:inner", true, ""},          {"hall:cut", true, ""},
      {"lobby:late", false, "no step lobby"},
      {"room:slow", false, "no kind slow"},
      {"room:never:3", false, "only a late reply takes seconds"},
      {"room:late:-1", false, "seconds must lie"},
      {"room:late:x", false, "seconds must lie"},
      {"room", false, "expected STEP:KIND"},
  };
  for (const Case& c : cases) {
    demohall::FaultDef fault;
    std::string error;
    EXPECT_EQ(demohall::ParseFault(c.text, &fault, &error), c.ok) << c.text;
    EXPECT_NE(error.find(c.problem), std::string::npos) << c.text << ": " << error;
  }
  demohall::FaultDef late;
  // The error pointer may be null when the caller does not want the text.
  ASSERT_TRUE(demohall::ParseFault("room:late:35", &late, nullptr));
  EXPECT_EQ(late.step, "room");
  EXPECT_EQ(late.kind, demohall::FaultDef::kLate);
  EXPECT_EQ(late.seconds, 35);

  demohall::Scenario scenario;
  std::string error;
  // A scenario may give fractions of a second, and its errors name the entry by index and key, as
  // in faults[0].step.
  ASSERT_TRUE(demohall::ParseScenario(R"({"faults": [{"step": "seat", "kind": "late", "seconds": 2.5}]})", &scenario, &error))
      << error;
  ASSERT_EQ(scenario.faults.size(), 1u);
  EXPECT_EQ(scenario.faults[0].step, "seat");
  EXPECT_EQ(scenario.faults[0].seconds, 2.5);
  EXPECT_FALSE(demohall::ParseScenario(R"({"faults": [{"step": "nowhere", "kind": "late"}]})", &scenario, &error));
  EXPECT_NE(error.find("faults[0].step"), std::string::npos) << error;
  EXPECT_FALSE(demohall::ParseScenario(R"({"faults": [{"step": "room", "kind": "slow"}]})", &scenario, &error));
  EXPECT_NE(error.find("faults[0].kind"), std::string::npos) << error;
}

// One second of delay is tested from both sides: nothing within the first 500 ms, then the whole
// reply. The time request sent meanwhile must be answered after it, because a connection's
// messages are handled in order.
TEST(Fault, LateReplyComesAfterItsSecondsAndOnlyOnce) {
  Hall hall("", {"login:late:1"});
  Connection c;
  ASSERT_TRUE(c.Connect(hall.LoginPort())) << c.Error();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(c.Send(Login()));
  Bytes reply;
  // What follows it on the connection waits behind it.
  ASSERT_TRUE(c.Send(hallprobe::TimeRequest(1.5)));
  EXPECT_FALSE(c.Receive(&reply, 500));
  ASSERT_TRUE(c.Receive(&reply, 3000)) << c.Error();
  // 900 ms instead of the full 1000 leaves room for timer differences between the two sides.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  EXPECT_EQ(Reader(reply).U16(0), 4);
  EXPECT_EQ(reply.size(), kLoginReplySize);
  ASSERT_TRUE(c.ReceiveUntil(1, 1, &reply, 1000)) << c.Error();
  EXPECT_TRUE(hall.Logged(" REQ 4/0 log-in account=demo result=7 fault=late"));

  // The next log-in is the hall's usual.
  Connection again;
  // The fault was used up by the first log-in. The 500 ms limit is shorter than its delay, so a
  // second late reply would fail here.
  ASSERT_TRUE(again.Connect(hall.LoginPort()) && again.Send(Login()) && again.ReceiveUntil(4, 2, &reply, 500)) << again.Error();
}

// Two faults on the same step are used one after the other: the first log-in gets the silence, the
// second the closed connection.
TEST(Fault, NeverAnswersAndDropCloses) {
  Hall hall("", {"login:never", "login:drop"});
  Connection silent;
  ASSERT_TRUE(silent.Connect(hall.LoginPort())) << silent.Error();
  // This also shows that the connection goes on working, since NoReplyTo needs its time requests
  // answered.
  EXPECT_TRUE(NoReplyTo(silent, {Login()}));
  EXPECT_TRUE(hall.Logged(" REQ 4/0 log-in fault=never"));
  EXPECT_TRUE(silent.IsOpen());

  Connection dropped;
  ASSERT_TRUE(dropped.Connect(hall.LoginPort()) && dropped.Send(Login())) << dropped.Error();
  EXPECT_TRUE(dropped.WaitClosed(3000));
  EXPECT_TRUE(dropped.Kept().empty());
  EXPECT_TRUE(hall.Logged(" REQ 4/0 log-in fault=drop"));
  // The count covers both log-ins: neither may leave a log line with a result, which would mean
  // that the hall had processed the request.
  EXPECT_EQ(hall.Count("account=demo result=7"), 0u) << "a refused request was acted on";
}

TEST(Fault, CutFrameThenTheConnectionCloses) {
  Hall hall("", {"login:cut"});
  Connection c;
  ASSERT_TRUE(c.Connect(hall.LoginPort()) && c.Send(Login())) << c.Error();
  Bytes reply;
  EXPECT_FALSE(c.Receive(&reply, 3000));
  EXPECT_NE(c.Error().find("clos"), std::string::npos) << c.Error();
  EXPECT_TRUE(hall.Logged("fault: the connection closes in the middle of a frame"));
}

TEST(Fault, NothingFollowsTheHalfFrameBeforeTheClose) {
  // The room's own news (a player who enters, a chat line) would otherwise fill the frame.
  Hall hall("", {"room:cut"});
  auto demo = hall.Enter("demo", "demo123");
  auto guest = hall.Enter("guest", "guest123");
  Connection cut;
  ASSERT_TRUE(cut.Connect(hall.RoomPort(0)) && cut.Send(hallprobe::EnterRoom(demo->UserKey(), demo->Block()))) << cut.Error();
  // The half frame has to be under way before the guest causes any news, so the test waits for the
  // log line. The fault is used up by then, and the guest enters the same room normally.
  ASSERT_TRUE(hall.Logged(" REQ 19/0 enter-room"));
  auto other = hall.EnterRoom(0, *guest);
  // The 600-byte chat line gives the room plenty of data to send; if any of it reached the cut
  // connection, it could complete the frame and Receive would return a message.
  ASSERT_TRUE(other->Send(hallprobe::Chat(guest->UserKey(), std::string(600, 'x'))));
  ASSERT_TRUE(hall.Logged(" REQ 23/1"));
  Bytes payload;
  EXPECT_FALSE(cut.Receive(&payload, 3000)) << "a message of " << payload.size() << " bytes";
  EXPECT_TRUE(cut.Kept().empty());
}

TEST(Fault, LongFrameSwallowsWhatFollows) {
  Hall hall("", {"login:long"});
  Connection c;
  ASSERT_TRUE(c.Connect(hall.LoginPort()) && c.Send(Login())) << c.Error();
  Bytes reply;
  // The head announces 200 bytes more than the reply: nothing reads as a message until the
  // time answers that follow have filled them.
  EXPECT_FALSE(c.Receive(&reply, 300));
  // A time answer has 25 bytes of payload, so at most 8 of them fill the missing 200 bytes (8 x
  // 25); the 20 rounds are just an upper bound that keeps a failing test from looping.
  bool whole = false;
  for (int i = 0; i < 20 && !whole; ++i) {
    ASSERT_TRUE(c.Send(hallprobe::TimeRequest(1.5)));
    whole = c.Receive(&reply, 300);
  }
  ASSERT_TRUE(whole) << c.Error();
  EXPECT_EQ(Reader(reply).U16(0), 4);
  // The swallowed answers count as part of the message: 345 + 200 = 545 bytes.
  EXPECT_EQ(reply.size(), kLoginReplySize + 200);
}

TEST(Fault, InnerLengthsRunPastTheEnd) {
  // A record without a length field comes in half; a chunk's length runs past its text.
  Hall hall("", {"login:inner", "tree:inner"});
  Connection c;
  Bytes reply;
  ASSERT_TRUE(c.Connect(hall.LoginPort()) && c.Send(Login()) && c.ReceiveUntil(4, 2, &reply)) << c.Error();
  // Integer division: half of 345 is 172.
  EXPECT_EQ(reply.size(), kLoginReplySize / 2);

  auto demo = hall.Enter("demo", "demo123");
  ASSERT_TRUE(demo->Hall().Send(hallprobe::TreeRequest(demo->UserKey())));
  ASSERT_TRUE(demo->Hall().ReceiveUntil(5, 5, &reply)) << demo->Hall().Error();
  // The chunk's text starts at byte 17 and its length stands at byte 15, so in a sound chunk the
  // length plus 17 equals the size of the message.
  EXPECT_GT(Reader(reply).U16(15) + 17u, reply.size());
  EXPECT_TRUE(hall.Logged("fault=inner", 2));
}

// The first connection uses up the room fault, which lets EnterRoom succeed on the second and
// reach the seat step.
TEST(Fault, RoomStepsTakeTheirFaults) {
  Hall hall("", {"room:never", "seat:drop"});
  auto demo = hall.Enter("demo", "demo123");
  Connection first;
  ASSERT_TRUE(first.Connect(hall.RoomPort(0))) << first.Error();
  EXPECT_TRUE(NoReplyTo(first, {hallprobe::EnterRoom(demo->UserKey(), demo->Block())}));
  first.Close();
  auto room = hall.EnterRoom(0, *demo);
  ASSERT_TRUE(room->Send(hallprobe::Sit(demo->UserKey(), 5, 0, Digest{})));
  EXPECT_TRUE(room->WaitClosed(3000));
  EXPECT_TRUE(hall.Logged(" REQ 19/4 sit fault=drop"));
}

}  // namespace
}  // namespace halltest
