// The player model and the log-in state: pack texts, online times, the own record, the
// pooled player objects by key, room places, and the log-in and enter-hall replies.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lobby/core/CGameManager.h"
#include "lobby/core/GSNPCObject.h"
#include "lobby/core/VFCliManager.h"
#include "lobby/core/VFPayload.h"
#include "lobby/core/VFPlayerPack.h"
#include "lobby/core/VFRoomPlayer.h"

namespace {

// One row of the parser's table: the text and, for each entry expected from it, four numbers
// compared in that order. They are long long so that one type holds both a negative count and one
// beyond 32 bits.
struct PackCase {
  const char* text;
  std::vector<std::vector<long long>> entries;  // kind, id, validity, count
};

TEST(PackText, ParsesItemsAsTheyStand) {
  // An empty item between two semicolons still gives an entry, with kind 0 and all zeros, while a
  // semicolon at the end gives none: "7,0,1;;9,0,4;" makes three entries, not two or four. Items
  // with content get kind 7. The item ID keeps its low 16 bits, so 70000 becomes 4464, but the
  // count is not cut.
  const PackCase cases[] = {
      {"", {}},
      {"no pack here", {}},
      {"Pack{}", {}},
      {"Pack{1,0,2", {{7, 1, 0, 2}}},  // no closing brace: the rest of the text
      {"Pack{7,0,1;;9,0,4;}", {{7, 7, 0, 1}, {0, 0, 0, 0}, {7, 9, 0, 4}}},
      {"Pack{5,0,3;12,7,1}", {{7, 5, 0, 3}, {7, 12, 7, 1}}},
      {"Pack{300,0x8001,-5}", {{7, 300, 0x8001, -5}}},  // IDs above 255 stay whole; hex validity
      {"Pack{0x1F,,}", {{7, 31, 0, 0}}},                // empty pieces read 0
      {"Pack{4}", {{7, 4, 0, 0}}},                      // missing pieces read 0
      {"x Pack{1,2,3} Pack{4,5,6}", {{7, 1, 2, 3}}},    // the first pack only
      {"Pack{70000,1,99999999999}", {{7, 70000 & 0xFFFF, 1, 99999999999LL}}},
  };
  for (const PackCase& c : cases) {
    VFPlayerPackList pack;
    pack.Add(VFPlayerPack{});  // emptied first
    ParsePackText(pack, MTS::_String(c.text));
    // The count is asserted, not just expected, because the loop below indexes the expected
    // entries with the pack's own count.
    ASSERT_EQ(pack.GetCount(), c.entries.size()) << c.text;
    for (unsigned i = 0; i < pack.GetCount(); ++i) {
      const VFPlayerPack& entry = pack.GetAt(i);
      // The unary plus passes a promoted copy to the macro, so a byte-sized member prints as a
      // number and no reference is bound to the member itself.
      EXPECT_EQ(+entry.kind, c.entries[i][0]) << c.text << " #" << i;
      EXPECT_EQ(+entry.itemId, c.entries[i][1]) << c.text << " #" << i;
      EXPECT_EQ(entry.Validity().GetValue(), c.entries[i][2]) << c.text << " #" << i;
      EXPECT_EQ(+entry.count, c.entries[i][3]) << c.text << " #" << i;
    }
  }
}

TEST(PackText, AFieldWithoutTerminatorIsReadOnlyToItsWidth) {
  char field[8];
  // The text is exactly 8 characters, so memcpy fills the field and leaves out the literal's NUL.
  // The parser must stop at the width it is given, then treat the missing brace as the end of the
  // text, as in the table above.
  std::memcpy(field, "Pack{1,0", 8);  // no NUL inside the width; the "}" would come after
  VFPlayerPackList pack;
  ParsePackText(pack, field, sizeof field);
  ASSERT_EQ(pack.GetCount(), 1u);
  EXPECT_EQ(+pack.GetAt(0).itemId, 1);
}

// 0xFF in the first field or 0xFFFF in the second is enough to make the ID none, whatever the
// other holds. A default ID counts as none too.
TEST(ServerId, NoneWhenEitherFieldIsNone) {
  EXPECT_TRUE((GSServerID{}).IsNone());
  EXPECT_TRUE((GSServerID{0xFF, 3}).IsNone());
  EXPECT_TRUE((GSServerID{2, 0xFFFF}).IsNone());
  EXPECT_FALSE((GSServerID{2, 3}).IsNone());
  EXPECT_TRUE((GSServerID{2, 3}) == (GSServerID{2, 3}));
  EXPECT_FALSE((GSServerID{2, 3}) == (GSServerID{2, 4}));
}

// The game manager and the player pool are shared by the whole process, so each test starts and
// ends with an empty pool and no own player. Only ownPlayer and loggedIn are reset; the key, the
// address and the log-in info keep what an earlier test left, so a test must set them before it
// checks them.
class GameManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VFPlayerObject::ReleaseAll();
    game_.ownPlayer = nullptr;
    game_.loggedIn = 0;
  }
  void TearDown() override {
    // The own player is an object of the pool, so the pointer is dropped before the pool is
    // emptied and never refers to a released object.
    game_.ownPlayer = nullptr;
    VFPlayerObject::ReleaseAll();
  }

  // A log-in reply 4/2 with result 7 for the key.
  static std::vector<std::uint8_t> LoginReply(const VField::GSGlobalID& key) {
    // The buffer starts zeroed, which supplies the high byte of the code and the bytes no line
    // below sets. Multi-byte numbers are little-endian: 0x68 and 0x42 give 0x4268, which is 17000.
    std::vector<std::uint8_t> reply(CGameManager::kLoginReplySize, 0);
    reply[0] = 4;
    reply[2] = 2;
    reply[3] = LoginResult::kOk;
    std::memcpy(&reply[37], &key, sizeof key);
    for (int i = 0; i < 16; ++i) reply[48 + i] = static_cast<std::uint8_t>(0xA0 + i);
    const std::uint8_t address[4] = {127, 0, 0, 1};
    std::memcpy(&reply[64], address, 4);
    reply[68] = 0x68;  // port 17000
    reply[69] = 0x42;
    // These are the 14 characters without their NUL; the zeroed buffer terminates them. The text
    // field spans 270 bytes from offset 70, which puts the district at 340.
    std::memcpy(&reply[70], "me@example.com", 14);
    reply[70 + 270] = 3;  // district
    reply[344] = 1;
    return reply;
  }

  CGameManager& game_ = CGameManager::GetInstance();
};

TEST_F(GameManagerTest, OnlineTimeText) {
  // Each unit takes over only when its threshold is exceeded: 60 seconds give no text and 61 give
  // one minute, 3600 are still 60 minutes and 86400 still 24 hours. At most two units are shown,
  // so 90061 seconds, a day, an hour, a minute and a second, lose the minute.
  const struct {
    long long seconds;
    const char* text;
  } cases[] = {{59, ""},          {60, ""},          {61, "1分钟"},      {3600, "60分钟"}, {3661, "1小时1分钟"},
               {86400, "24小时"}, {90061, "1天1小时"}, {-5, ""},         {0, ""}};
  EXPECT_STREQ(game_.GetTimeLeftText().GetString(), "");  // not logged in
  game_.ownPlayer = VFPlayerObject::Create(3);
  game_.loggedIn = 1;
  for (const auto& c : cases) {
    game_.ownPlayer->Info().onlineSeconds = c.seconds;
    EXPECT_STREQ(game_.GetTimeLeftText().GetString(), c.text) << c.seconds;
  }
}

TEST_F(GameManagerTest, OwnRecordKeepsItsNicknameTerminatedAndItsLevelAboveZero) {
  VFUserInfo info;
  // Every byte of the field is filled, so the terminator at index 32 can only come from
  // SetSelfInfo, which leaves 32 characters of the name.
  std::memset(info.nickname, 'A', sizeof info.nickname);  // no terminator from the hall
  info.level = 0;
  std::strcpy(info.pack, "Pack{9,0,2}");
  game_.SetSelfInfo(info);  // no own player: nothing happens
  game_.ownPlayer = VFPlayerObject::Create(5);
  game_.SetSelfInfo(info);
  const VFUserInfo& own = game_.ownPlayer->Info();
  EXPECT_EQ(own.nickname[32], '\0');
  EXPECT_EQ(std::strlen(own.nickname), 32u);
  EXPECT_EQ(+own.level, 1);
  ASSERT_EQ(game_.ownPlayer->Pack().GetCount(), 1u);
  EXPECT_EQ(+game_.ownPlayer->Pack().GetAt(0).itemId, 9);
}

TEST_F(GameManagerTest, LoginReplySetsTheStateAndMakesTheOwnPlayerAtTheKeysIndex) {
  // The id is larger than 32 bits can hold, so the key comparison below also shows that it is not
  // cut on the way.
  const VField::GSGlobalID key{6, 300, 123456789012LL};
  const std::vector<std::uint8_t> reply = LoginReply(key);
  ASSERT_TRUE(game_.OnLoginReply(VFPayload(reply.data(), static_cast<int>(reply.size()))));
  EXPECT_TRUE(game_.userKey == key);
  EXPECT_EQ(game_.connectionStage, 1);
  EXPECT_EQ(game_.loggedIn, 1);
  EXPECT_EQ(game_.hallPort, 17000);
  EXPECT_EQ(game_.hallAddress & 0xFF, 127u);
  EXPECT_EQ(game_.loginBlock[15], 0xAF);
  EXPECT_STREQ(game_.loginInfo.email, "me@example.com");
  EXPECT_EQ(+game_.loginInfo.district, 3);
  EXPECT_EQ(game_.accountLocked, 1);
  ASSERT_NE(game_.ownPlayer, nullptr);
  EXPECT_EQ(game_.ownPlayer, VFPlayerObject::GetByIndex(300));
  EXPECT_TRUE(game_.ownPlayer->Key() == key);

  // The enter-hall reply finds the same object by the key it carries.
  std::vector<std::uint8_t> entered(CGameManager::kEnterHallReplySize, 0);
  entered[0] = 5;
  entered[2] = 1;
  entered[3] = HallResult::kOk;
  const VField::GSGlobalID hallKey{6, 300, 99};  // another id: the index decides
  std::memcpy(&entered[4], &hallKey, sizeof hallKey);
  VFPlayerObject* own = game_.ownPlayer;
  ASSERT_TRUE(game_.OnEnterHallReply(VFPayload(entered.data(), static_cast<int>(entered.size()))));
  EXPECT_EQ(game_.ownPlayer, own);
  EXPECT_TRUE(game_.userKey == hallKey);
  // The reply built here holds no name, so this text does not come from the payload.
  EXPECT_STREQ(own->Info().nickname, "玩家昵称");

  // A request head carries the current key.
  const LobbyRequestHead head = game_.MakeRequestHead(5, 7);
  EXPECT_EQ(+head.code, 5);
  EXPECT_EQ(+head.sub, 7);
  EXPECT_TRUE(head.key == hallKey);

  // Logging in again with the same account reuses the place and resets the object.
  own->Info().gold = 500;
  // The extra reference lifts the count, so the 1 expected below shows that the second log-in
  // reset the object instead of leaving it as it was.
  own->AddRef();
  ASSERT_TRUE(game_.OnLoginReply(VFPayload(reply.data(), static_cast<int>(reply.size()))));
  EXPECT_EQ(game_.ownPlayer, own);
  EXPECT_EQ(+own->Info().gold, 0);
  EXPECT_EQ(own->GetRefCount(), 1);
}

TEST_F(GameManagerTest, RepliesThatAreShortOrNameNoPlaceChangeNothing) {
  // Index 0xFFFF means no place. The reply is otherwise complete, so the refusal comes from the
  // key, and it must come before the pool is touched.
  std::vector<std::uint8_t> reply = LoginReply(VField::GSGlobalID{6, 0xFFFF, 1});
  EXPECT_FALSE(game_.OnLoginReply(VFPayload(reply.data(), static_cast<int>(reply.size()))));
  EXPECT_EQ(game_.ownPlayer, nullptr);
  EXPECT_EQ(VFPlayerObject::GetPool().GetCount(), 0u);  // no place was taken for it
  // Now the key is good and only the last byte is missing: a reply below the full size is refused
  // whole.
  reply = LoginReply(VField::GSGlobalID{6, 4, 1});
  EXPECT_FALSE(game_.OnLoginReply(VFPayload(reply.data(), static_cast<int>(reply.size()) - 1)));
  EXPECT_EQ(game_.ownPlayer, nullptr);

  std::vector<std::uint8_t> entered(CGameManager::kEnterHallReplySize, 0);
  entered[3] = HallResult::kOk;
  // No player was made at index 77. Entering the hall only looks the player up, unlike the log-in
  // reply, which creates it.
  const VField::GSGlobalID unknown{6, 77, 1};
  std::memcpy(&entered[4], &unknown, sizeof unknown);
  EXPECT_FALSE(game_.OnEnterHallReply(VFPayload(entered.data(), static_cast<int>(entered.size()))));
  EXPECT_FALSE(game_.OnEnterHallReply(VFPayload(entered.data(), 14)));
}

TEST(PlayerObjects, FoundByKindAndIndexOnlyAndNeverMadeByALookup) {
  VFCliManager& manager = *VFCliManager::GetInstance();
  VFPlayerObject::ReleaseAll();
  // The total is noted, not expected to be zero, because earlier tests in the process may already
  // have made the pool grow.
  const unsigned blocks = VFPlayerObject::GetPool().GetItems().GetTotal();
  // Looking up places that do not exist allocates nothing.
  for (std::uint16_t index : {std::uint16_t{0xFFFF}, std::uint16_t{0xFFFE}, std::uint16_t{40000}, std::uint16_t{7}})
    EXPECT_EQ(manager.FindObject(VField::GSGlobalID{6, index, 1}), nullptr) << index;
  EXPECT_EQ(VFPlayerObject::GetPool().GetItems().GetTotal(), blocks);
  // Creation is refused for the index that means no place, for kind 9 and for the item kind, even
  // where the index itself is good.
  EXPECT_EQ(manager.CreateObject(VField::GSGlobalID{6, 0xFFFF, 1}), nullptr);
  EXPECT_EQ(manager.CreateObject(VField::GSGlobalID{9, 3, 1}), nullptr);
  EXPECT_EQ(manager.CreateObject(VField::GSGlobalID{ObjectKind::kItem, 3, 1}), nullptr);

  VField::GSObjectPure* made = manager.CreateObject(VField::GSGlobalID{6, 600, 1});
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetObjectType(), ObjectKind::kPlayer);
  auto* player = dynamic_cast<VFPlayerObject*>(made);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(+player->Key().index, 600);
  // Two keys that differ only in their id find the same object; other kinds do not.
  EXPECT_EQ(manager.FindObject(VField::GSGlobalID{6, 600, 1}), made);
  EXPECT_EQ(manager.FindObject(VField::GSGlobalID{6, 600, 2}), made);
  EXPECT_FALSE((VField::GSGlobalID{6, 600, 1}) == (VField::GSGlobalID{6, 600, 2}));
  EXPECT_EQ(manager.FindObject(VField::GSGlobalID{4, 600, 1}), nullptr);

  // The same index under another kind is a separate object: player 600 and server object 600 exist
  // side by side, and releasing one leaves the other.
  VField::GSObjectPure* server = manager.CreateObject(VField::GSGlobalID{4, 600, 1});
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(server->GetObjectType(), ObjectKind::kServerObject);
  EXPECT_EQ(manager.FindObject(VField::GSGlobalID{4, 600, 5}), server);
  // The id here differs from the one used to create the object; release, like lookup, goes by kind
  // and index.
  manager.ReleaseObject(VField::GSGlobalID{4, 600, 0});
  EXPECT_EQ(manager.FindObject(VField::GSGlobalID{4, 600, 5}), nullptr);

  // Release by key destroys whatever the count; Release below 1 destroys too.
  player->AddRef();
  manager.ReleaseObject(VField::GSGlobalID{6, 600, 0});
  EXPECT_EQ(manager.FindObject(VField::GSGlobalID{6, 600, 1}), nullptr);
  // Create starts the count at 1 and AddRef makes it 2. The first Release brings it back to 1 and
  // the object stays; the second brings it to 0 and its place is empty again.
  VFPlayerObject* counted = VFPlayerObject::Create(601);
  counted->AddRef();
  counted->Release();
  EXPECT_EQ(VFPlayerObject::GetByIndex(601), counted);
  counted->Release();
  EXPECT_EQ(VFPlayerObject::GetByIndex(601), nullptr);
}

TEST(RoomPlayer, BindsTheFoundPlayerOrANewOneWithTheKeysKindAndId) {
  VFPlayerObject::ReleaseAll();
  VFPlayerObject* met = VFPlayerObject::Create(20);
  VFRoomPlayer known;
  EXPECT_EQ(known.desk, 0xFF);
  EXPECT_EQ(known.seat, 0xFF);
  // The player already at index 20 is reused although the key's id was never given to it, and the
  // room place adds its own reference, taking the count from 1 to 2.
  ASSERT_TRUE(known.BindPlayer(VField::GSGlobalID{6, 20, 8}));
  EXPECT_EQ(known.player, met);
  EXPECT_EQ(met->GetRefCount(), 2);

  VFRoomPlayer fresh;
  // Nobody is at index 21, so binding creates the player and stores the whole key in it, id
  // included. The count stays at 1: the reference from creation is the room place's own.
  ASSERT_TRUE(fresh.BindPlayer(VField::GSGlobalID{6, 21, 77}));
  ASSERT_NE(fresh.player, nullptr);
  EXPECT_TRUE(fresh.player->Key() == (VField::GSGlobalID{6, 21, 77}));
  EXPECT_EQ(fresh.player->GetRefCount(), 1);

  // A place only holds players: no server object and no place without number.
  VFRoomPlayer other;
  EXPECT_FALSE(other.BindPlayer(VField::GSGlobalID{4, 22, 1}));
  EXPECT_FALSE(other.BindPlayer(VField::GSGlobalID{6, 0xFFFF, 1}));
  EXPECT_EQ(other.player, nullptr);
  // The refused key of kind 4 must not have created a server object as a side effect.
  EXPECT_EQ(GSNPCObject::GetByIndex(22), nullptr);
  VFPlayerObject::ReleaseAll();
}

}  // namespace
