// The hall server: entering it, the game tree (its text read back with the framework's
// reader and the demo hall's type definitions), the server the user is still in, the
// lottery, the shop, the log-in password, the account lock, items and the user's
// information, and the violations it logs.

#include <gtest/gtest.h>

#include "DataText.h"
#include "HallFixture.h"

namespace halltest {
namespace {

using hallprobe::AddChunk;
using hallprobe::Chunks;
using hallprobe::HeadOnly;
using hallprobe::Md5;
using hallprobe::RecordAt;
using hallprobe::Writer;

// A failed receive is recorded but does not end the test, since ASSERT cannot be used in a
// function that returns a value; the caller then gets whatever the payload holds.
Bytes Next(Connection& c, std::uint16_t code, std::uint8_t sub) {
  Bytes payload;
  EXPECT_TRUE(c.ReceiveUntil(code, sub, &payload)) << c.Error();
  return payload;
}

// Suits requests with a single direct reply. Messages that follow it stay on the connection and
// have to be fetched with Next.
Bytes Ask(Visit& visit, const Bytes& request, std::uint16_t code, std::uint8_t sub) {
  EXPECT_TRUE(visit.Hall().Send(request)) << visit.Hall().Error();
  return Next(visit.Hall(), code, sub);
}

// The chunks of 5/5 (or 5/19) up to the last one.
Chunks ReadChunks(Connection& c, std::uint8_t sub) {
  Chunks chunks;
  // Besides the last chunk, two things end the loop: a chunk that AddChunk refuses, and flag 0,
  // which the hall sends for an account without a list. Waiting on after either would only run
  // into a time-out.
  while (!chunks.complete) {
    const Bytes chunk = Next(c, 5, sub);
    if (!AddChunk(&chunks, chunk) || chunks.flags.back() == 0) break;
  }
  return chunks;
}

// The hall connection is opened by hand instead of through Hall::Enter, and read with plain
// Receive, which takes messages as they come. That makes the order part of the test: entry answer,
// user record, announcement line, script.
TEST(Hall, EntryIsFollowedByTheRecordAndTheAnnouncements) {
  Hall hall;
  Visit visit;
  ASSERT_TRUE(visit.LogIn(hall.LoginPort(), "demo", "demo123")) << visit.Error();
  ASSERT_TRUE(visit.Hall().Connect(hall.HallPort()));
  ASSERT_TRUE(visit.Hall().Send(hallprobe::EnterHall(visit.UserKey(), visit.Block())));
  Bytes entered, info, line, script;
  ASSERT_TRUE(visit.Hall().Receive(&entered) && visit.Hall().Receive(&info) && visit.Hall().Receive(&line) &&
              visit.Hall().Receive(&script));
  EXPECT_EQ(entered.size(), 15u);
  EXPECT_EQ(Reader(entered).U8(3), 24);
  EXPECT_EQ(Reader(entered).KeyAt(4), visit.UserKey());

  ASSERT_EQ(info.size(), 647u);
  EXPECT_EQ(Reader(info).U16(0), 15);
  EXPECT_EQ(Reader(info).U8(2), 5);
  EXPECT_EQ(Reader(info).U8(3), 0);
  EXPECT_EQ(Reader(info).KeyAt(4), visit.UserKey());
  const auto record = RecordAt(Reader(info), 15);
  EXPECT_EQ(record.key, visit.UserKey());
  EXPECT_EQ(record.nickname, "演示玩家");
  EXPECT_EQ(record.level, 8);
  EXPECT_EQ(record.vip, 1);
  EXPECT_EQ(record.gold, 20000);
  EXPECT_EQ(record.coins, 12345);
  EXPECT_EQ(record.bank, 50000);
  EXPECT_EQ(record.ingots, 88);
  EXPECT_EQ(record.avatar, 2);
  // 93784 seconds are 1 day, 2 hours, 3 minutes and 4 seconds (86400 + 7200 + 180 + 4).
  EXPECT_EQ(record.onlineSeconds, 93784);
  EXPECT_EQ(record.pack, "Pack{1,0,3;2,7,1;6,0,2;16,0,1}");

  const Reader l(line);
  EXPECT_EQ(l.U16(0), 23);
  EXPECT_EQ(l.U8(2), 7);
  // The text length is a 32-bit field at byte 32 and the text runs from byte 36 to the end, so
  // length and message size must agree. The script below does the same with a 16-bit length at
  // byte 47.
  ASSERT_EQ(line.size(), 36u + static_cast<std::size_t>(l.I32(32)));
  EXPECT_EQ(l.Raw(36, static_cast<std::size_t>(l.I32(32))), "演示大厅：每天可免费抽奖三次，快去试试手气吧！");

  const Reader s(script);
  EXPECT_EQ(s.U16(0), 2);
  EXPECT_EQ(s.U8(2), 0);
  ASSERT_EQ(script.size(), 49u + s.U16(47));
  EXPECT_EQ(s.Raw(49, s.U16(47)), "\\<msg \"欢迎来到演示大厅！这里的金币和道具都只用于演示。\",0,0>\\");
}

// Connection a is refused twice and still accepted afterwards, so a refusal must neither close the
// connection nor count as a violation.
TEST(Hall, EntryRefusals) {
  Hall hall;
  Visit visit;
  ASSERT_TRUE(visit.LogIn(hall.LoginPort(), "demo", "demo123"));
  auto enter = [&](Connection& c, const Key& key, const Digest& block) {
    EXPECT_TRUE(c.Send(hallprobe::EnterHall(key, block)));
    return Reader(Next(c, 5, 1)).U8(3);
  };
  Connection a, b;
  ASSERT_TRUE(a.Connect(hall.HallPort()) && b.Connect(hall.HallPort()));
  EXPECT_EQ(enter(a, Key{6, 77, 1}, visit.Block()), 26);  // no such user
  Digest wrong = visit.Block();
  // One flipped bit is enough to make the block a wrong one.
  wrong[0] ^= 1;
  EXPECT_EQ(enter(a, visit.UserKey(), wrong), 27);  // not the block of the log-in
  Visit guest;
  ASSERT_TRUE(guest.LogIn(hall.LoginPort(), "guest", "guest123"));
  // Key and block are both genuine here but belong to different users; the hall has to check them
  // as a pair.
  EXPECT_EQ(enter(b, guest.UserKey(), visit.Block()), 27);  // another user's block
  EXPECT_EQ(enter(a, visit.UserKey(), visit.Block()), 24);
  EXPECT_EQ(enter(a, visit.UserKey(), visit.Block()), 28);  // twice on one connection
  EXPECT_EQ(enter(b, visit.UserKey(), visit.Block()), 28);  // and on a second one
  EXPECT_EQ(hall.Violations(), 0u) << hall.ViolationLines();
}

TEST(Hall, GameTreeArrivesInChunksAndParses) {
  Hall hall;
  auto visit = hall.Enter("demo", "demo123");
  ASSERT_TRUE(visit->Hall().Send(hallprobe::TreeRequest(visit->UserKey())));
  const Chunks tree = ReadChunks(visit->Hall(), 5);
  ASSERT_TRUE(tree.complete);
  ASSERT_GE(tree.flags.size(), 2u);  // 2048-byte chunks: first, middle ..., last
  EXPECT_EQ(tree.flags.front(), 1);
  // The flags are 1 for the first chunk, 2 for those between and 4 for the last. With just two
  // chunks the loop below has nothing to check.
  EXPECT_EQ(tree.flags.back(), 4);
  for (std::size_t i = 1; i + 1 < tree.flags.size(); ++i) EXPECT_EQ(tree.flags[i], 2);

  // The values are looked up by path in the global type system, which DataText empties when it is
  // destroyed, so it must outlive the checks.
  DataText text("GameServer.h", tree.text);
  ASSERT_TRUE(text.Ok());
  EXPECT_EQ(text.Get<int>("GameList.Count"), 4);
  EXPECT_EQ(text.Text("GameList[0].Name"), "斗地主");
  EXPECT_EQ(text.Text("GameList[0].Res"), "ddz");
  EXPECT_EQ(text.Text("GameList[0].RuleUrl"), "http://www.example.com/rules/ddz.html");
  EXPECT_EQ(text.Get<int>("GameList[0].Subs.Count"), 3);
  EXPECT_EQ(text.Text("GameList[0].Subs[0].SName"), "新手房");
  EXPECT_EQ(text.Text("GameList[0].Subs[0].OIp"), "127.0.0.1");
  // The hall listens on free ports that differ from run to run, so the tree has to carry the real
  // ones.
  EXPECT_EQ(text.Get<std::uint16_t>("GameList[0].Subs[0].OPort"), hall.RoomPort(0));
  // Rooms are numbered through all the games: the first game has rooms 0 to 2, so the second one
  // starts at 3 and its Subs[1] is room 4.
  EXPECT_EQ(text.Get<std::uint16_t>("GameList[1].Subs[1].OPort"), hall.RoomPort(4));
  EXPECT_EQ(text.Text("GameList[0].Subs[0].Module"), "DouDiZhu/DouDiZhu");
  EXPECT_EQ(text.Get<int>("GameList[0].Subs[0].DskNum"), 30);
  EXPECT_EQ(text.Get<int>("GameList[0].Subs[0].Count"), 8);  // the scenario's players
  EXPECT_EQ(text.Text("GameList[0].Subs[0].PStr"), "级别:1;星币:0-;底分:10");
  EXPECT_EQ(text.Text("GameList[0].Subs[1].PStr"), "级别:2;星币:5000-;底分:100");
  EXPECT_EQ(text.Get<std::uint16_t>("GameList[0].Subs[2].RoomMode"), 2);
  EXPECT_EQ(text.Get<int>("GameList[2].Subs[1].State"), 5);  // under maintenance
  EXPECT_EQ(text.Get<int>("GameList[3].Type"), 1);           // the web game
  EXPECT_FALSE(text.Has("GameList[3].Subs[0]"));
  // Packed to the 3 bytes of the value read: without it the 16-bit number would be aligned to byte
  // 2 and the struct would take 4 bytes.
  struct {
    std::uint8_t kind;
    std::uint16_t number;
  } __attribute__((packed)) id{};
  static_assert(sizeof id == 3);
  // The zeroed id doubles as the fallback, so a missing path would give 0 and 0 and fail the
  // checks.
  id = text.Get("GameList[1].Subs[0].GID", id);
  EXPECT_EQ(id.kind, 4);
  EXPECT_EQ(id.number, 4);
}

// The chunk is its 17-byte head alone, with flag 0 and length 0, instead of a list with no
// entries.
TEST(Hall, AccountWithoutGameListGetsAnEmptyChunk) {
  Hall hall;
  auto visit = hall.Enter("nolist", "nolist123");
  const Bytes chunk = Ask(*visit, hallprobe::TreeRequest(visit->UserKey()), 5, 5);
  ASSERT_EQ(chunk.size(), 17u);
  EXPECT_EQ(Reader(chunk).U8(14), 0);
  EXPECT_EQ(Reader(chunk).U16(15), 0);
}

TEST(Hall, CurrentServerAndTheNodeThatFollows) {
  Hall hall;
  auto demo = hall.Enter("demo", "demo123");
  const Bytes none = Ask(*demo, HeadOnly(5, 7, demo->UserKey()), 5, 8);
  ASSERT_EQ(none.size(), 17u);
  EXPECT_EQ(Reader(none).KeyAt(3), demo->UserKey());
  // 255 and 0xFFFF together say that the user is in no room; an account still in one gets that
  // room's pair, as 4 and 1 for "back" below.
  EXPECT_EQ(Reader(none).U8(14), 255);
  EXPECT_EQ(Reader(none).U16(15), 0xFFFF);
  // The room marked for a refresh comes as one node text after the answer.
  const Bytes node = Next(demo->Hall(), 5, 6);
  const Reader n(node);
  EXPECT_EQ(n.U8(3), 4);
  EXPECT_EQ(n.U16(4), 6);
  EXPECT_EQ(n.U8(6), 5);
  // A node text has a 9-byte head with the length at byte 7. It defines one variable under the
  // room's own name, so the path below does not go through GameList.
  ASSERT_EQ(node.size(), 9u + n.U16(7));
  DataText text("GameServer.h", n.Raw(9, n.U16(7)));
  ASSERT_TRUE(text.Ok());
  EXPECT_EQ(text.Text("Server_wzq_free.SName"), "畅玩房");

  auto back = hall.Enter("back", "back123");
  const Bytes still = Ask(*back, HeadOnly(5, 7, back->UserKey()), 5, 8);
  EXPECT_EQ(Reader(still).U8(14), 4);
  EXPECT_EQ(Reader(still).U16(15), 1);  // ddz_new
}

TEST(Hall, LotteryDrawsAndPrizes) {
  Hall hall;
  auto visit = hall.Enter("demo", "demo123");
  const Key key = visit->UserKey();
  const Bytes left = Ask(*visit, HeadOnly(5, 14, key), 5, 15);
  ASSERT_EQ(left.size(), 18u);
  EXPECT_EQ(Reader(left).I32(14), 3);

  ASSERT_TRUE(visit->Hall().Send(HeadOnly(5, 18, key)));
  const Chunks prizes = ReadChunks(visit->Hall(), 19);
  ASSERT_TRUE(prizes.complete);
  // The whole list fits into one chunk, which is both first and last: 1 + 4 = 5.
  EXPECT_EQ(prizes.flags, (std::vector<std::uint8_t>{5}));
  {
    // The inner scope destroys the DataText, and with it the loaded types, before the draws begin.
    DataText text("LotteryInfo.h", prizes.text);
    ASSERT_TRUE(text.Ok());
    EXPECT_EQ(text.Get<int>("LotteryItems.Count"), 8);
    EXPECT_EQ(text.Text("LotteryItems[2].Image"), "Res/Lottery/item1.png");
    EXPECT_EQ(text.Get<int>("LotteryItems[2].Kind"), 2);
    EXPECT_EQ(text.Get<int>("LotteryItems[7].Value"), 2000);
  }

  // Checks only the direct answer, 5/17. The prizes come separately as 5/21, and each successful
  // draw needs a Next to collect them.
  auto draw = [&](int expectResult, int expectLeft) {
    const Bytes reply = Ask(*visit, HeadOnly(5, 16, key), 5, 17);
    EXPECT_EQ(reply.size(), 19u);
    EXPECT_EQ(Reader(reply).U8(14), expectResult);
    EXPECT_EQ(Reader(reply).I32(15), expectLeft);
  };
  draw(24, 2);
  Bytes results = Next(visit->Hall(), 5, 21);
  Reader r(results);
  ASSERT_EQ(r.U16(647), 1);
  // One result takes 12 bytes, three 32-bit numbers from byte 649 on, after the count at byte 647.
  ASSERT_EQ(results.size(), 649u + 12);
  EXPECT_EQ(r.I32(649), 0);
  EXPECT_EQ(r.I32(653), 4);
  EXPECT_EQ(r.I32(657), 6);
  // The record inside the message already includes the winnings: 20000 + 100 + 1000 = 21100, from
  // which the next draw goes on.
  EXPECT_EQ(RecordAt(r, 14).gold, 20000 + 100 + 1000);

  // Two draws: a small prize doubled (item 1 twice, 500 twice), then three times 2000.
  draw(24, 1);
  results = Next(visit->Hall(), 5, 21);
  // This answer brings two results, although the number of draws left went down by one only, from
  // 2 to 1.
  ASSERT_EQ(Reader(results).U16(647), 2);
  const auto record = RecordAt(Reader(results), 14);
  // Twice 500 and three times 2000 on top of 21100 make 28100. The doubled item raises the first
  // pack entry from 3 to 5.
  EXPECT_EQ(record.gold, 21100 + 1000 + 6000);
  EXPECT_EQ(record.pack, "Pack{1,0,5;2,7,1;6,0,2;16,0,1}");
  draw(24, 0);
  Next(visit->Hall(), 5, 21);
  draw(33, 0);  // none left
  EXPECT_TRUE(NoReplyTo(visit->Hall(), {}));  // no draw results follow
}

TEST(Hall, ShopSellsForCoinsOrIngots) {
  Hall hall;
  auto visit = hall.Enter("demo", "demo123");
  const Key key = visit->UserKey();
  const Bytes bought = Ask(*visit, hallprobe::Buy(key, 2, 3), 5, 11);
  ASSERT_EQ(bought.size(), 31u);
  EXPECT_EQ(Reader(bought).U8(30), 24);
  // Three pieces cost 1500 coins, 500 each: 12345 - 1500 = 10845. The ingots at byte 22 stay at
  // 88, since this item is sold for coins.
  EXPECT_FLOAT_EQ(Reader(bought).F32(18), 12345 - 1500);
  EXPECT_EQ(Reader(bought).I64(22), 88);
  // After the reply the hall sends the whole record as 15/5, with the new item added at the end of
  // the pack.
  const auto record = RecordAt(Reader(Next(visit->Hall(), 15, 5)), 15);
  EXPECT_EQ(record.pack, "Pack{1,0,3;2,7,1;6,0,2;16,0,1;2,0,3}");
  EXPECT_EQ(record.coins, 10845);

  const struct {
    std::uint16_t item;
    std::uint8_t count;
    int result;
  } refusals[] = {{4, 5, 31}, {50, 1, 29}, {99, 1, 29}, {17, 10, 30}};
  for (const auto& c : refusals) EXPECT_EQ(Reader(Ask(*visit, hallprobe::Buy(key, c.item, c.count), 5, 11)).U8(30), c.result);
  // Four pieces cost 80 ingots, 20 each, and leave 8 of the 88. Five would have cost 100, which is
  // why that order was refused with 31 above. The remaining 8 also show that the refusals cost
  // nothing.
  const Bytes byIngots = Ask(*visit, hallprobe::Buy(key, 4, 4), 5, 11);
  EXPECT_EQ(Reader(byIngots).U8(30), 24);
  EXPECT_EQ(Reader(byIngots).I64(22), 8);

  Bytes badKind = hallprobe::Buy(key, 2, 1);
  // Byte 14 is the kind in the item key. The other request has a valid key but a count of 51, one
  // above the limit.
  badKind[14] = 6;
  EXPECT_TRUE(NoReplyTo(visit->Hall(), {badKind, hallprobe::Buy(key, 2, 51)}));
  EXPECT_TRUE(hall.Logged("buy: item key: kind must be 7"));
  EXPECT_TRUE(hall.Logged("buy: count must lie between 1 and 50"));
}

// The inner block ends the first visit and so closes its connections; the log-ins after it then
// meet the changed password and the lock as a new session would.
TEST(Hall, PasswordChangeAndAccountLock) {
  Hall hall;
  {
    auto visit = hall.Enter("demo", "demo123");
    const Key key = visit->UserKey();
    auto change = [&](const std::string& from, const std::string& to) {
      return Reader(Ask(*visit, hallprobe::PasswordChange(5, 12, key, Md5(from), Md5(to)), 5, 13)).U8(14);
    };
    EXPECT_EQ(change("nope", "other1"), 32);
    EXPECT_EQ(change("demo123", "better1"), 24);
    auto lock = [&](std::uint8_t on, const std::string& adapter) {
      // The reply repeats the requested state at byte 14 and has the result at byte 15, so a
      // refused lock still shows 1 there.
      const Bytes reply = Ask(*visit, hallprobe::Lock(key, on, adapter), 5, 23);
      EXPECT_EQ(reply.size(), 16u);
      EXPECT_EQ(Reader(reply).U8(14), on);
      return Reader(reply).U8(15);
    };
    EXPECT_EQ(lock(1, ""), 1);  // nothing to lock to
    EXPECT_EQ(lock(1, "  0A0B0C0D0E"), 0);
  }
  // The hall notices a closed connection only after a moment, and a user still inside would be
  // refused as entered twice. The number counts log-in and hall connections together: 1 was the
  // log-in, 2 the hall.
  ASSERT_TRUE(hall.Logged("hall #2 INFO closed"));
  Visit elsewhere, here;
  // The password is right and the adapter is not, so the refusal with 20 comes from the lock
  // alone.
  EXPECT_FALSE(elsewhere.LogIn(hall.LoginPort(), "demo", "better1", "  FFFFFFFFFF"));
  EXPECT_EQ(elsewhere.Login().result, 20);
  ASSERT_TRUE(here.LogIn(hall.LoginPort(), "demo", "better1", "  0A0B0C0D0E")) << here.Error();
  EXPECT_EQ(here.Login().locked, 1);
  ASSERT_TRUE(here.EnterHall());
  EXPECT_EQ(Reader(Ask(here, hallprobe::Lock(here.UserKey(), 0, ""), 5, 23)).U8(15), 0);
  here.Hall().Close();
  // Connections 3 and 4 were the refused and the accepted log-in, which makes this hall connection
  // number 5.
  ASSERT_TRUE(hall.Logged("hall #5 INFO closed"));
  Visit anywhere;
  // The adapter refused before gets in now, which proves that the unlocking was stored.
  EXPECT_TRUE(anywhere.LogIn(hall.LoginPort(), "demo", "better1", "  FFFFFFFFFF")) << anywhere.Error();
}

TEST(Hall, ItemsAreUsedAndInformationChanged) {
  Hall hall;
  auto visit = hall.Enter("demo", "demo123");
  const Key key = visit->UserKey();
  auto use = [&](std::uint8_t place) {
    const Bytes reply = Ask(*visit, hallprobe::UseItem(key, place), 15, 13);
    EXPECT_EQ(reply.size(), 651u);
    EXPECT_EQ(Reader(reply).U8(15), place);
    return reply;
  };
  // Places count from 0 in the pack "1,0,3;2,7,1;6,0,2;16,0,1", so place 2 is the entry 6,0,2.
  // Using it lowers its count to 1 and adds 1000 gold to the 20000.
  const Bytes used = use(2);  // the gold gift: 1000 gold, one of two used
  EXPECT_EQ(Reader(used).U8(18), 6);
  EXPECT_EQ(RecordAt(Reader(used), 19).gold, 21000);
  EXPECT_EQ(RecordAt(Reader(used), 19).pack, "Pack{1,0,3;2,7,1;6,0,1;16,0,1}");
  EXPECT_EQ(Reader(use(3)).U8(18), 8);   // an avatar item is chosen, not used
  EXPECT_EQ(Reader(use(9)).U8(18), 10);  // no such place

  auto change = [&](std::uint16_t avatar, std::uint8_t sex, std::uint32_t district) {
    const Bytes reply = Ask(*visit, hallprobe::ChangeInfo(key, "演示玩家", avatar, sex, district), 15, 17);
    EXPECT_EQ(reply.size(), 55u);
    return reply;
  };
  const Bytes changed = change(16, 1, 320100);  // avatar 16 comes with the item
  const Reader c(changed);
  EXPECT_EQ(c.U8(14), 0);
  EXPECT_EQ(c.Text(15, 33), "演示玩家");
  // The nickname field takes 33 bytes from byte 15, which puts the avatar at 48, the sex at 50 and
  // the district at 51.
  EXPECT_EQ(c.U16(48), 16);
  EXPECT_EQ(c.U8(50), 1);
  EXPECT_EQ(c.U32(51), 320100u);
  // No item in the pack brings avatar 30, unlike avatar 16, so it is refused with 12.
  EXPECT_EQ(Reader(change(30, 0, 110101)).U8(14), 12);
  EXPECT_EQ(Reader(change(3, 0, 0)).U8(14), 11);
  EXPECT_EQ(Reader(change(12, 1, 110101)).U8(14), 0);
}

TEST(Hall, ViolationsAreLoggedAndNotAnswered) {
  Hall hall;
  Connection early;
  ASSERT_TRUE(early.Connect(hall.HallPort()));
  // Time requests are answered even before entry; NoReplyTo depends on that here.
  EXPECT_TRUE(NoReplyTo(early, {HeadOnly(5, 14, Key{6, 0, 10001})}));
  EXPECT_TRUE(hall.Logged("VIOLATION 5/14 draws-left: sent before entering the hall"));

  auto visit = hall.Enter("demo", "demo123");
  const Key key = visit->UserKey();
  Bytes tree = hallprobe::TreeRequest(key);
  tree[16] = 1;
  // Each row breaks one rule and names the log text expected for it. The requests run on a single
  // connection, so a violation must not close it.
  const struct {
    Bytes request;
    const char* logged;
  } cases[] = {
      {HeadOnly(5, 14, Key{6, 1, 10002}), "5/14 draws-left: the user key is not the user's"},
      {tree, "5/4 game-tree: reserved: byte 16 must be 0"},
      {Writer(15).Head(5, 14, key).Done(), "5/14 draws-left: size 15, expected 14"},
      {HeadOnly(5, 2, key), "VIOLATION 5/2 no such request on this server"},
      {HeadOnly(19, 0, key), "VIOLATION 19/0 no such request on this server"},
      {hallprobe::ChangeInfo(key, "x", 1, 2, 110101), "15/16 change-info: sex must be 0 or 1"},
      {hallprobe::Lock(key, 2, ""), "5/22 account-lock: lock must be 0 or 1"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(NoReplyTo(visit->Hall(), {c.request})) << c.logged;
    EXPECT_TRUE(hall.Logged(c.logged)) << c.logged;
  }
  // One violation from the early connection and seven from the table make 8; a request logged
  // twice would show up here.
  EXPECT_EQ(hall.Violations(), 1u + std::size(cases));
}

}  // namespace
}  // namespace halltest
