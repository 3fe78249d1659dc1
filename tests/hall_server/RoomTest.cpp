// The game servers: entering a room and what the room sends then, the refusals of entry
// and of seats, the games the hall plays out (gold, standing up, removal), a user who
// drops during a game and comes back, leaving, chat and table passwords.

#include <gtest/gtest.h>

#include "HallFixture.h"

namespace halltest {
namespace {

using hallprobe::Md5;
using hallprobe::RecordAt;

// Waits for one kind of message and passes over others that come before it, such as the lists sent
// on entry. Tests therefore call it in the order in which they expect the messages. If none comes,
// the test is marked as failed but goes on with whatever the payload holds.
Bytes Next(Connection& c, std::uint16_t code, std::uint8_t sub) {
  Bytes payload;
  EXPECT_TRUE(c.ReceiveUntil(code, sub, &payload)) << c.Error();
  return payload;
}

// Tries to enter on a connection of its own and returns the result, byte 17 of the reply 19/1. The
// reply has its full 724 bytes for a refusal too, so callers can read further details from it. The
// connection is local to the call, so tests that need the user to stay in a room use
// Hall::EnterRoom instead.
std::uint8_t EnterResult(Hall& hall, std::size_t room, const Key& key, const Digest& block, Bytes* reply = nullptr) {
  Connection c;
  Bytes answer;
  EXPECT_TRUE(c.Connect(hall.RoomPort(room)) && c.Send(hallprobe::EnterRoom(key, block)) && c.ReceiveUntil(19, 1, &answer));
  EXPECT_EQ(answer.size(), 724u);
  if (reply) *reply = answer;
  return Reader(answer).U8(17);
}

// The reply 19/5 to a seat request.
Bytes Sit(Connection& c, const Visit& visit, std::uint8_t table, std::uint8_t seat, const Digest& digest = Digest{}) {
  // The reply holds the table at byte 30, the seat at 31 and the result at 32, where 17 means
  // seated. A digest is passed when the table has a password.
  EXPECT_TRUE(c.Send(hallprobe::Sit(visit.UserKey(), table, seat, digest)));
  const Bytes reply = Next(c, 19, 5);
  EXPECT_EQ(reply.size(), 33u);
  return reply;
}

// Rooms: 0 quick games, 1 slow games, 2 no games, 3 a short game that loses all the gold,
// 4 room for one player.
const char* kRooms = R"({
  "accounts": [
    {"account": "a", "password": "pa", "nickname": "PlayerA", "gold": 1000},
    {"account": "b", "password": "pb", "nickname": "PlayerB", "gold": 1000}
  ],
  "games": [{"id": "g", "rooms": [
    {"id": "quick", "module": "G/G", "tables": 4, "seats": 2, "game_seconds": 0.05, "game_gold": [300, -150]},
    {"id": "slow", "module": "G/G", "tables": 4, "seats": 2, "game_seconds": 60},
    {"id": "calm", "module": "G/G", "tables": 8, "seats": 2},
    {"id": "poor", "module": "G/G", "tables": 2, "seats": 2, "min_gold": 500, "game_seconds": 0.05, "game_gold": [-600]},
    {"id": "small", "module": "G/G", "max_players": 1}
  ]}]
})";

// Follows one user into room 0 and reads what the room sends in the order it arrives. It then
// checks the news the hall connection gets, a second user's entry as the first one sees it, and a
// purchase in the hall that shows up in the room.
TEST(Room, EntryAndWhatTheRoomSends) {
  Hall hall;
  auto demo = hall.Enter("demo", "demo123");
  Bytes reply;
  auto room = hall.EnterRoom(0, *demo, &reply);
  const Reader r(reply);
  ASSERT_EQ(reply.size(), 724u);
  EXPECT_EQ(r.KeyAt(3), demo->UserKey());
  EXPECT_EQ(r.U8(19), 0);  // pick a table
  EXPECT_EQ(r.Raw(36, 4), std::string("\x7F\x00\x00\x01", 4));
  EXPECT_EQ(r.U16(40), hall.RoomPort(0));
  EXPECT_EQ(RecordAt(r, 42).nickname, "演示玩家");
  EXPECT_EQ(r.U8(715), 1);
  // Bytes 722 and 723 are the table and seat the user already holds; 255 means none. A user who
  // comes back to a running game finds the real numbers here.
  EXPECT_EQ(r.U8(722), 255);
  EXPECT_EQ(r.U8(723), 255);

  const Bytes list = Next(*room, 18, 4);
  const Reader l(list);
  ASSERT_EQ(l.U16(4), 8);
  // An entry takes 146 bytes and the first begins at byte 6. Within it the key is at 0, the table
  // at 12, the seat at 13, the user's record at 14, the state at 143 and the offline flag at 144.
  ASSERT_EQ(list.size(), 6u + 8 * 146);
  // The first entry: 小明, ready at table 0, seat 0.
  EXPECT_EQ(l.U8(6), 6);
  EXPECT_EQ(l.U8(6 + 12), 0);
  EXPECT_EQ(l.U8(6 + 13), 0);
  EXPECT_EQ(l.Text(6 + 14 + 11, 33), "小明");
  EXPECT_EQ(l.U8(6 + 143), 5);
  EXPECT_EQ(l.U8(6 + 4 * 146 + 144), 1);  // 阿强 is offline

  const Bytes tables = Next(*room, 19, 6);
  const Reader t(tables);
  ASSERT_EQ(t.U8(4), 30);
  // Three bytes per table from byte 5 on: its number, whether it has a password, and its state.
  // For table 2 the state is byte 5 + 6 + 2 = 13.
  ASSERT_EQ(tables.size(), 5u + 30 * 3);
  EXPECT_EQ(t.U8(5 + 2 * 3 + 2), 2);  // table 2 in play
  EXPECT_EQ(t.U8(5 + 3 * 3), 3);
  EXPECT_EQ(t.U8(5 + 3 * 3 + 1), 1);  // table 3 locked
  EXPECT_EQ(t.U8(5 + 4 * 3 + 1), 0);

  const Bytes chat = Next(*room, 23, 2);
  const Reader c(chat);
  EXPECT_EQ(c.KeyAt(3), l.KeyAt(6));  // from 小明
  EXPECT_EQ(c.Text(14, 33), "小明");
  // The sender's name fills bytes 14 to 46, the text's length follows at 47 and the text at 51.
  // The length is checked against the message size before it is used to read the text.
  ASSERT_EQ(chat.size(), 51u + static_cast<std::size_t>(c.I32(47)));
  EXPECT_EQ(c.Raw(51, static_cast<std::size_t>(c.I32(47))), "大家好，来一局？");
  const Bytes line = Next(*room, 23, 7);
  EXPECT_EQ(Reader(line).Raw(36, static_cast<std::size_t>(Reader(line).I32(32))), "欢迎来到斗地主新手房，文明游戏，快乐升级。");

  // The hall hears where the user is and how full the room is now.
  const Bytes where = Next(demo->Hall(), 5, 9);
  EXPECT_EQ(Reader(where).U8(14), 4);
  // Rooms are numbered from one in messages but from zero in the test's calls, so room 0 is
  // reported as 1.
  EXPECT_EQ(Reader(where).U16(15), 1);
  const Bytes state = Next(demo->Hall(), 5, 3);
  ASSERT_EQ(state.size(), 22u);
  EXPECT_EQ(Reader(state).U16(4), 1);
  EXPECT_EQ(Reader(state).U16(7), 1);
  // The eight users of the list above and the one who has just entered.
  EXPECT_EQ(Reader(state).I32(14), 9);

  // A second user: the first one sees it enter.
  auto guest = hall.Enter("guest", "guest123");
  auto second = hall.EnterRoom(0, *guest);
  const Bytes entered = Next(*room, 18, 0);
  // One byte more than a list entry, yet laid out differently: the head takes 3 bytes and the
  // entry 144, as table and seat are left out. That moves the nickname to 3 + 12 + 11 = 26 and the
  // state to 144.
  ASSERT_EQ(entered.size(), 147u);
  EXPECT_EQ(Reader(entered).KeyAt(3), guest->UserKey());
  EXPECT_EQ(Reader(entered).Text(26, 33), "路过的游客");
  EXPECT_EQ(Reader(entered).U8(144), 1);

  // What the hall changes in the record reaches the room too.
  ASSERT_TRUE(demo->Hall().Send(hallprobe::Buy(demo->UserKey(), 1, 2)));
  const Bytes info = Next(*room, 15, 5);
  ASSERT_EQ(info.size(), 647u);
  EXPECT_EQ(Reader(info).KeyAt(4), demo->UserKey());
  // The purchase costs 400 coins and leaves 11945. The record begins at byte 15 here, at 16 in
  // 15/9 and at 26 in 18/3, and runs to the end of the message in each: 632 bytes.
  EXPECT_EQ(RecordAt(Reader(info), 15).coins, 12345 - 400);
  EXPECT_EQ(hall.Violations(), 0u) << hall.ViolationLines();
}

TEST(Room, EntryRefusals) {
  Hall hall;
  auto guest = hall.Enter("guest", "guest123");
  Bytes reply;
  EXPECT_EQ(EnterResult(hall, 1, guest->UserKey(), guest->Block(), &reply), 6);  // 800 gold, 5000 needed
  // For too little gold the reply also states the minimum the room asks for.
  EXPECT_EQ(Reader(reply).I32(718), 5000);
  EXPECT_EQ(EnterResult(hall, 6, guest->UserKey(), guest->Block()), 14);  // under maintenance
  // No user has index 500, so the key itself is refused before the block can matter.
  EXPECT_EQ(EnterResult(hall, 0, Key{6, 500, 1}, guest->Block()), 2);
  Digest wrong = guest->Block();
  // Flipping one bit guarantees a block that differs from the right one, whatever the server
  // handed out.
  wrong[15] ^= 0x80;
  EXPECT_EQ(EnterResult(hall, 0, guest->UserKey(), wrong), 11);
  // The connection has to stay open in this variable, otherwise the user would not be in the room
  // for the next check.
  auto first = hall.EnterRoom(0, *guest);
  EXPECT_EQ(EnterResult(hall, 0, guest->UserKey(), guest->Block()), 5);  // already in it

  auto back = hall.Enter("back", "back123");  // still in the first room
  // A user who is still in one room cannot enter another. The refusal says where the user is,
  // state 4 and room 1, so that the client can go back there, and entering that room then
  // succeeds.
  EXPECT_EQ(EnterResult(hall, 2, back->UserKey(), back->Block(), &reply), 10);
  EXPECT_EQ(Reader(reply).U8(14), 4);
  EXPECT_EQ(Reader(reply).U16(15), 1);
  EXPECT_EQ(EnterResult(hall, 0, back->UserKey(), back->Block()), 0);

  Hall rooms(kRooms);
  auto a = rooms.Enter("a", "pa");
  auto b = rooms.Enter("b", "pb");
  // The room takes one player, so the first user fills it for the second.
  auto full = rooms.EnterRoom(4, *a);
  EXPECT_EQ(EnterResult(rooms, 4, b->UserKey(), b->Block()), 4);
}

TEST(Room, SeatRefusalsThenASeatBehindAPassword) {
  Hall hall;
  auto demo = hall.Enter("demo", "demo123");
  auto room = hall.EnterRoom(0, *demo);
  auto guest = hall.Enter("guest", "guest123");
  auto watcher = hall.EnterRoom(0, *guest);
  // One reason for each row, in order: no seat named, seat taken, table in play, password missing,
  // no table 30 because they end at 29, and no seat 3 because the tables of this room have seats 0
  // to 2.
  const struct {
    std::uint8_t table, seat;
    int result;
  } refusals[] = {{1, 255, 21}, {0, 0, 22}, {2, 1, 24}, {3, 0, 29}, {30, 0, 20}, {4, 3, 22}};
  for (const auto& c : refusals) {
    const Bytes reply = Sit(*room, *demo, c.table, c.seat);
    EXPECT_EQ(Reader(reply).U8(32), c.result) << int(c.table) << "/" << int(c.seat);
  }
  // The refusals above have left the user without a seat, so this request is judged afresh. With
  // the digest of the right password the locked table opens.
  const Bytes seated = Sit(*room, *demo, 3, 1, Md5("8888"));
  const Reader s(seated);
  EXPECT_EQ(s.U8(32), 17);
  EXPECT_EQ(s.U8(30), 3);
  EXPECT_EQ(s.U8(31), 1);
  EXPECT_EQ(s.Raw(14, 6), std::string("\x03\x01\x00\x03\x01\x00", 6));  // table, seat, type, seats, room 1
  // The other user sees the seat taken and the game start.
  const Bytes taken = Next(*watcher, 18, 2);
  ASSERT_EQ(taken.size(), 19u);
  EXPECT_EQ(Reader(taken).KeyAt(3), demo->UserKey());
  EXPECT_EQ(Reader(taken).U8(14), 3);
  EXPECT_EQ(Reader(taken).U8(15), 1);
  const Bytes started = Next(*watcher, 19, 2);
  // The code 19 with its low byte first, sub-command 2, table 3, and state 2 for a table in play.
  EXPECT_EQ(started, (Bytes{19, 0, 2, 3, 2}));
  const Bytes playing = Next(*watcher, 18, 6);
  EXPECT_EQ(Reader(playing).KeyAt(3), demo->UserKey());
  EXPECT_EQ(Reader(playing).U8(15), 4);
  // During the game every seat request answers with the seat still held.
  const Bytes held = Sit(*room, *demo, 5, 0);
  EXPECT_EQ(Reader(held).U8(32), 26);
  EXPECT_EQ(Reader(held).U8(30), 3);
  EXPECT_EQ(Reader(held).U8(31), 1);
  // The lottery is closed while the game runs.
  ASSERT_TRUE(demo->Hall().Send(hallprobe::HeadOnly(5, 16, demo->UserKey())));
  EXPECT_EQ(Reader(Next(demo->Hall(), 5, 17)).U8(14), 35);
}

TEST(Room, RoomsThatSeatAtOnce) {
  Hall hall;
  auto demo = hall.Enter("demo", "demo123");
  auto fast = hall.EnterRoom(2, *demo);  // any free seat
  // 255 for both table and seat leaves the choice to the server. In room 0 a seat of 255 was
  // refused with 21.
  const Bytes any = Sit(*fast, *demo, 255, 255);
  EXPECT_EQ(Reader(any).U8(32), 17);
  EXPECT_EQ(Reader(any).U8(30), 0);
  EXPECT_EQ(Reader(any).U8(31), 1);  // seat 0 is 急性子's

  auto guest = hall.Enter("guest", "guest123");
  auto match = hall.EnterRoom(4, *guest);  // everybody at table 0
  const Bytes first = Sit(*match, *guest, 0, 0);
  EXPECT_EQ(Reader(first).U8(32), 17);
  EXPECT_EQ(Reader(first).U8(31), 0);
}

// The room's games last 0.05 seconds and take their gold from the list in turn: 1000 + 300 = 1300
// after the first and 1300 - 150 = 1150 after the second. One seated user is enough to start a
// game.
TEST(Room, GameEndsWithItsGold) {
  Hall hall(kRooms);
  auto a = hall.Enter("a", "pa");
  auto room = hall.EnterRoom(0, *a);
  EXPECT_EQ(Reader(Sit(*room, *a, 2, 0)).U8(32), 17);
  EXPECT_EQ(Next(*room, 19, 2), (Bytes{19, 0, 2, 2, 2}));
  const Bytes stood = Next(*room, 18, 3);
  ASSERT_EQ(stood.size(), 658u);
  const Reader s(stood);
  EXPECT_EQ(s.KeyAt(3), a->UserKey());
  // This is the user's gold after the game, not the amount won.
  EXPECT_EQ(s.I64(15), 1300);
  EXPECT_EQ(s.U8(23), 1);
  EXPECT_EQ(RecordAt(s, 26).gold, 1300);
  // State 1 means the table is no longer in play. The message comes after the user has stood up,
  // and the tests read the two in that order.
  EXPECT_EQ(Next(*room, 19, 2), (Bytes{19, 0, 2, 2, 1}));
  const Bytes info = Next(*room, 15, 9);
  ASSERT_EQ(info.size(), 648u);
  EXPECT_EQ(Reader(info).KeyAt(3), a->UserKey());
  EXPECT_EQ(RecordAt(Reader(info), 16).gold, 1300);
  // The hall connection gets the new record as well, so both views of the gold agree.
  EXPECT_EQ(RecordAt(Reader(Next(a->Hall(), 15, 5)), 15).gold, 1300);
  EXPECT_TRUE(hall.Logged("game over account=a table=2 gold=+300"));
  // The next game loses.
  EXPECT_EQ(Reader(Sit(*room, *a, 2, 0)).U8(32), 17);
  EXPECT_EQ(Reader(Next(*room, 18, 3)).I64(15), 1150);
}

// The game takes 600 of the user's 1000 gold. The 400 left are below the room's minimum of 500, so
// the user is put out when the game ends.
TEST(Room, LosingBelowTheRoomsMinimumRemovesTheUser) {
  Hall hall(kRooms);
  auto a = hall.Enter("a", "pa");
  auto b = hall.Enter("b", "pb");
  auto room = hall.EnterRoom(3, *a);
  auto other = hall.EnterRoom(3, *b);
  EXPECT_EQ(Reader(Sit(*room, *a, 0, 0)).U8(32), 17);
  const Bytes removed = Next(*room, 19, 9);
  ASSERT_EQ(removed.size(), 15u);
  // The reason is the same number that refuses entry to a user with too little gold.
  EXPECT_EQ(Reader(removed).U8(14), 6);
  EXPECT_EQ(Reader(Next(*other, 18, 1)).KeyAt(3), a->UserKey());
  // The entry was reported first and is still waiting to be read. Without this call the next line
  // would look at the wrong 5/9 message.
  Next(a->Hall(), 5, 9);  // in the room
  EXPECT_EQ(Reader(Next(a->Hall(), 5, 9)).U8(14), 255);  // and out
  // The user is out of the room: its requests are no longer the room's.
  EXPECT_TRUE(NoReplyTo(*room, {hallprobe::HeadOnly(19, 12, a->UserKey())}));
  EXPECT_TRUE(hall.Logged("VIOLATION 19/12 leave-room: sent before entering the room"));
}

// The game here lasts 60 seconds, so it is still running when the connection drops and when the
// user returns. That keeps the seat.
TEST(Room, UserWhoDropsDuringAGameKeepsTheSeat) {
  Hall hall(kRooms);
  auto a = hall.Enter("a", "pa");
  auto b = hall.Enter("b", "pb");
  auto room = hall.EnterRoom(1, *a);
  auto other = hall.EnterRoom(1, *b);
  EXPECT_EQ(Reader(Sit(*room, *a, 1, 1)).U8(32), 17);
  room->Close();
  const Bytes dropped = Next(*other, 18, 7);
  ASSERT_EQ(dropped.size(), 16u);
  EXPECT_EQ(Reader(dropped).KeyAt(3), a->UserKey());
  // 1 marks the user as offline and 0, further down, as back online. The others get no message
  // that the user has left, since the seat is kept.
  EXPECT_EQ(Reader(dropped).U8(14), 1);
  // The hall still names the room as the one the user is in.
  ASSERT_TRUE(a->Hall().Send(hallprobe::HeadOnly(5, 7, a->UserKey())));
  // The second room, numbered from one.
  EXPECT_EQ(Reader(Next(a->Hall(), 5, 8)).U16(15), 2);
  // Back in the room, at the same seat, and online again for the others.
  Bytes reply;
  auto again = hall.EnterRoom(1, *a, &reply);
  EXPECT_EQ(Reader(reply).U8(722), 1);
  EXPECT_EQ(Reader(reply).U8(723), 1);
  // State 4 tells the returning client that it is in the middle of a game.
  EXPECT_EQ(Reader(reply).U8(715), 4);
  EXPECT_EQ(Reader(Next(*other, 18, 7)).U8(14), 0);
  // Even a request for any seat is answered with the held one, table 1 and seat 1.
  const Bytes held = Sit(*again, *a, 255, 255);
  EXPECT_EQ(Reader(held).U8(32), 26);
  EXPECT_EQ(Reader(held).U8(30), 1);
  EXPECT_EQ(Reader(held).U8(31), 1);
}

TEST(Room, LeavingTellsTheRoomAndTheHall) {
  Hall hall(kRooms);
  auto a = hall.Enter("a", "pa");
  auto b = hall.Enter("b", "pb");
  // This room plays no games, so nothing holds the seat when the user leaves and it becomes free
  // at once.
  auto room = hall.EnterRoom(2, *a);
  auto other = hall.EnterRoom(2, *b);
  EXPECT_EQ(Reader(Sit(*room, *a, 4, 1)).U8(32), 17);
  ASSERT_TRUE(room->Send(hallprobe::HeadOnly(19, 12, a->UserKey())));
  const Bytes left = Next(*room, 19, 13);
  ASSERT_EQ(left.size(), 14u);
  EXPECT_EQ(Reader(left).KeyAt(3), a->UserKey());
  EXPECT_EQ(Reader(Next(*other, 18, 1)).KeyAt(3), a->UserKey());
  Next(a->Hall(), 5, 9);  // in the room
  EXPECT_EQ(Reader(Next(a->Hall(), 5, 9)).U8(14), 255);  // and out again
  // The seat is free for the other user.
  EXPECT_EQ(Reader(Sit(*other, *b, 4, 1)).U8(32), 17);
}

TEST(Room, ChatReachesEveryoneInTheRoom) {
  Hall hall;
  auto demo = hall.Enter("demo", "demo123");
  auto guest = hall.Enter("guest", "guest123");
  auto mine = hall.EnterRoom(0, *demo);
  auto theirs = hall.EnterRoom(0, *guest);
  const std::string text = "你好，一起玩吧[:)]";
  ASSERT_TRUE(mine->Send(hallprobe::Chat(demo->UserKey(), text)));
  // The sender gets its own line back from the room, in the same form as the other users.
  for (Connection* c : {mine.get(), theirs.get()}) {
    Bytes line = Next(*c, 23, 2);
    while (Reader(line).KeyAt(3).kind != 6 || !(Reader(line).KeyAt(3) == demo->UserKey())) line = Next(*c, 23, 2);
    const Reader r(line);
    EXPECT_EQ(r.Text(14, 33), "演示玩家");
    // The length counts bytes, not characters; a Chinese character takes more than one.
    EXPECT_EQ(r.I32(47), static_cast<std::int32_t>(text.size()));
    EXPECT_EQ(r.Raw(51, text.size()), text);
    EXPECT_EQ(line.size(), 51 + text.size());
  }
  Bytes wrongLength = hallprobe::Chat(demo->UserKey(), "abc");
  // "abc" makes a request of 22 bytes: 14 for head and key, 4 for the length, 3 of text and a
  // final zero. A length of 4 calls for 23.
  wrongLength[14] = 4;
  Bytes noZero = hallprobe::Chat(demo->UserKey(), "abc");
  // The last byte, number 21, is the zero that has to end the text.
  noZero.back() = 'd';
  const struct {
    Bytes request;
    const char* logged;
  } cases[] = {
      {wrongLength, "chat: size 22, expected 23"},
      {noZero, "chat: end of the text: byte 21 must be 0"},
      {hallprobe::Chat(demo->UserKey(), ""), "chat: text length must lie between 1 and 4095"},
      {hallprobe::Chat(demo->UserKey(), "a\tb"), "chat: text holds a control character"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(NoReplyTo(*mine, {c.request})) << c.logged;
    EXPECT_TRUE(hall.Logged(c.logged)) << c.logged;
  }
}

TEST(Room, TablePasswordIsSetAndCleared) {
  Hall hall(kRooms);
  auto a = hall.Enter("a", "pa");
  auto b = hall.Enter("b", "pb");
  auto room = hall.EnterRoom(2, *a);
  auto other = hall.EnterRoom(2, *b);
  // Sends one request to set or clear the password of the user's own table. The reply repeats
  // which of the two was asked at byte 14 and has the result at 15, where 30 means done.
  auto password = [&](Connection& c, const Visit& v, bool clear, const std::string& text) {
    EXPECT_TRUE(c.Send(hallprobe::TablePassword(v.UserKey(), clear, Md5(text))));
    const Bytes reply = Next(c, 19, 19);
    EXPECT_EQ(reply.size(), 16u);
    EXPECT_EQ(Reader(reply).U8(14), clear ? 1 : 0);
    return Reader(reply).U8(15);
  };
  EXPECT_EQ(password(*room, *a, false, "1234"), 1);  // not at a table
  EXPECT_EQ(Reader(Sit(*room, *a, 5, 0)).U8(32), 17);
  EXPECT_EQ(password(*room, *a, false, "1234"), 30);
  // The other user learns that table 5 now has a password, but not what it is: the message ends
  // with the flag 1. Clearing sends the same message with 0.
  EXPECT_EQ(Next(*other, 19, 3), (Bytes{19, 0, 3, 5, 1}));
  // The seat is free but the password is missing, hence 29. The same request with the digest is
  // then accepted.
  EXPECT_EQ(Reader(Sit(*other, *b, 5, 1)).U8(32), 29);
  EXPECT_EQ(Reader(Sit(*other, *b, 5, 1, Md5("1234"))).U8(32), 17);
  EXPECT_EQ(password(*room, *a, true, ""), 30);
  EXPECT_EQ(Next(*other, 19, 3), (Bytes{19, 0, 3, 5, 0}));
  Bytes clearWithDigest = hallprobe::TablePassword(a->UserKey(), true, Digest{});
  // The digest follows the flag at byte 14, so byte 20 lies inside it. A request to clear the
  // password must have zeros there, and any other value is logged instead of answered.
  clearWithDigest[20] = 9;
  EXPECT_TRUE(NoReplyTo(*room, {clearWithDigest}));
  EXPECT_TRUE(hall.Logged("table-password: digest of a cleared password: byte 20 must be 0"));
}

}  // namespace
}  // namespace halltest
