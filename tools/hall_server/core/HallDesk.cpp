/*
 * Answers the hall connection's requests: entry, the game tree, the lottery, the shop, password,
 * account lock, items and player info. The constructor registers each handler with the World under
 * its code and sub-code, and Enter must succeed first, because it ties the session to the user the
 * other handlers work on. A handler typically checks the request's fields, settles a result code,
 * changes the user only if that code is good, and then replies. Changes that show in a game room
 * are also passed on with SendUserInfoToRoom.
 */
#include "tools/hall_server/core/HallDesk.h"

#include <cmath>

#include "tools/hall_server/core/Fields.h"
#include "tools/hall_server/core/Texts.h"
#include "tools/hall_server/core/WireHall.h"

namespace demohall {

namespace {

using namespace wire;

// The refusal text in Buy spells this number out, so the two change together.
constexpr int kMaxBuyCount = 50;

}  // namespace

// Merges into an entry of the same item whose validity is 0; an entry with another validity is
// left alone and a new one is appended. Nothing here limits the pack's size, so callers work on a
// copy and test it with PackFits before keeping it.
void AddToPack(std::vector<PackEntry>& pack, std::uint16_t item, std::int64_t count) {
  for (PackEntry& entry : pack) {
    if (entry.item == item && entry.validity == 0) {
      entry.count += count;
      return;
    }
  }
  pack.push_back(PackEntry{item, 0, count});
}

HallDesk::HallDesk(World& world) : Desk(world) {
  // needsUser is true except for entry, which is what gives a session its user. The other handlers
  // dereference UserOf without a null test and depend on it. The stored lambda captures this, so
  // the desk must outlive its routes.
  auto route = [&](std::uint16_t code, std::uint8_t sub, const char* name, std::size_t size,
                   void (HallDesk::*handler)(Session&, Request&), bool needsUser = true) {
    world.AddRoute(Area::kHall, code, sub,
                   Route{name, size, needsUser, [this, handler](Session& s, Request& r) { (this->*handler)(s, r); }});
  };
  route(kHallCode, 0, "enter-hall", sizeof(EnterHallRequest), &HallDesk::Enter, false);
  route(kHallCode, 4, "game-tree", sizeof(TreeRequest), &HallDesk::Tree);
  route(kHallCode, 7, "current-server", sizeof(Head), &HallDesk::CurrentServer);
  route(kHallCode, 10, "buy", sizeof(BuyRequest), &HallDesk::Buy);
  route(kHallCode, 12, "change-password", sizeof(PasswordChangeRequest), &HallDesk::ChangePassword);
  route(kHallCode, 14, "draws-left", sizeof(Head), &HallDesk::DrawsLeft);
  route(kHallCode, 16, "draw", sizeof(Head), &HallDesk::Draw);
  route(kHallCode, 18, "prizes", sizeof(Head), &HallDesk::Prizes);
  route(kHallCode, 22, "account-lock", sizeof(LockRequest), &HallDesk::Lock);
  route(kUserCode, 12, "use-item", sizeof(UseItemRequest), &HallDesk::UseItem);
  route(kUserCode, 16, "change-info", sizeof(ChangeInfoRequest), &HallDesk::ChangeInfo);
}

void HallDesk::Closed(Session& session) {
  if (session.area.kind != Area::kHall) return;
  // The id comparison lets only the session that holds the user's hall place give it up. Clearing
  // hallSession is what allows the next entry, which would otherwise be refused as repeated, and
  // the bank has to be opened again after it.
  if (User* user = world_.UserOf(session); user && user->hallSession == session.id) {
    user->hallSession = 0;
    user->bankOpen = false;
  }
}

void HallDesk::Enter(Session& session, Request& request) {
  const auto msg = request.As<EnterHallRequest>();
  if (!request.Zeros(offsetof(EnterHallRequest, reserved), sizeof msg.reserved, "reserved")) return;
  const UserKey key = msg.head.key;
  User* user = world_.FindUserByKey(key);
  // The tests run from account to key to repetition, and the first that fails decides the result.
  // The key test needs a ticket on the user as well as a matching block. Repetition covers both a
  // user who already has a hall session and a session that already has a user.
  std::uint8_t result = hall::kOk;
  if (!user) result = hall::kInvalidAccount;
  else if (!user->ticket || !SameDigest(msg.block, user->block)) result = hall::kInvalidKey;
  else if (user->hallSession || session.user >= 0) result = hall::kRepeatedEntry;
  request.AddNote((user ? "account=" + user->def.account + " " : std::string()) + "result=" + std::to_string(result));
  world_.Send(session, EnterHallReply{BareHead{kHallCode, 1}, result, key});
  // A refused entry has been answered but leaves session.user unset, so the session still counts
  // as not entered.
  if (result != hall::kOk) return;
  session.user = key.index;
  user->hallSession = session.id;
  user->bankOpen = false;
  world_.SendUserInfo(session, *user);
  const HallDef& hall = world_.GetScenario().hall;
  if (!hall.systemLine.empty()) world_.SendSystemLine(session, user->key, hall.systemLine);
  for (const std::string& text : hall.announcements) world_.SendAnnouncement(session, text);
}

void HallDesk::Tree(Session& session, Request& request) {
  if (!request.Zeros(offsetof(TreeRequest, zero16), 3, "reserved")) return;
  User& user = *world_.UserOf(session);
  // A user whose gameTree flag is off gets an empty text rather than an error.
  const std::string text = user.def.gameTree ? GameTreeText(world_.GetScenario(), world_.Rooms()) : std::string();
  request.AddNote("bytes=" + std::to_string(text.size()));
  world_.SendChunks(session, kHallCode, 5, user.key, text);
}

void HallDesk::CurrentServer(Session& session, Request& request) {
  User& user = *world_.UserOf(session);
  CurrentServerMsg reply{};
  reply.head = Head{kHallCode, 8, user.key};
  // The room the user is in now comes first, then the one named by stillIn. If neither exists the
  // id keeps the zeros from the initialiser, and the note reads server=0.
  if (user.room >= 0) {
    reply.id = world_.ServerIdOf(world_.Rooms()[static_cast<std::size_t>(user.room)]);
  } else if (const RoomRun* still = world_.RoomById(user.def.stillIn)) {
    reply.id = world_.ServerIdOf(*still);
  }
  request.AddNote("server=" + std::to_string(reply.id.number));
  world_.Send(session, reply);
  // Rooms marked refreshAfterEntry have their node sent again after the reply. Each text travels
  // as one message, hence both the first and the last chunk flag.
  for (const RoomRun& room : world_.Rooms()) {
    if (!room.def->refreshAfterEntry) continue;
    const std::string text = ServerNodeText(room);
    NodeChunkHead head{BareHead{kHallCode, 6}, world_.ServerIdOf(room), kFirstChunk | kLastChunk,
                       static_cast<std::uint16_t>(text.size())};
    Bytes bytes(sizeof head + text.size());
    std::memcpy(bytes.data(), &head, sizeof head);
    std::memcpy(bytes.data() + sizeof head, text.data(), text.size());
    world_.Send(session, bytes.data(), bytes.size());
  }
}

void HallDesk::DrawsLeft(Session& session, Request& request) {
  User& user = *world_.UserOf(session);
  request.AddNote("draws=" + std::to_string(user.def.draws));
  world_.Send(session, DrawsLeftReply{Head{kHallCode, 15, user.key}, user.def.draws});
}

void HallDesk::Prizes(Session& session, Request& request) {
  User& user = *world_.UserOf(session);
  const std::string text = PrizeListText(world_.GetScenario().lottery);
  request.AddNote("bytes=" + std::to_string(text.size()));
  world_.SendChunks(session, kHallCode, 19, user.key, text);
}

void HallDesk::Draw(Session& session, Request& request) {
  User& user = *world_.UserOf(session);
  const LotteryDef& lottery = world_.GetScenario().lottery;
  std::uint8_t result = hall::kOk;
  if (user.def.draws <= 0) result = hall::kNoDrawsLeft;
  else if (world_.InGame(user)) result = hall::kInGame;
  else if (lottery.series.empty()) result = hall::kFailed;
  // Taken before the reply is built, so the reply carries the number of draws left after this one.
  if (result == hall::kOk) --user.def.draws;
  request.AddNote("result=" + std::to_string(result) + " draws=" + std::to_string(user.def.draws));
  world_.Send(session, DrawReply{Head{kHallCode, 17, user.key}, result, user.def.draws});
  if (result != hall::kOk) return;
  // The counter is kept per user, not per session, and walks the scenario's series in turn: with 3
  // series a counter of 4 picks index 1. The emptiness test above also keeps this modulo from
  // dividing by zero.
  const auto& series = lottery.series[nextSeries_[session.user]++ % lottery.series.size()];
  // Winnings are credited before RecordOf is called, so the record in the results already includes
  // them.
  Win(user, series);
  DrawResultsHead head{};
  head.head = Head{kHallCode, 21, user.key};
  head.record = world_.RecordOf(user);
  head.count = static_cast<std::uint16_t>(series.size());
  Bytes bytes(sizeof head + series.size() * sizeof(DrawOnce));
  std::memcpy(bytes.data(), &head, sizeof head);
  for (std::size_t i = 0; i < series.size(); ++i) {
    const DrawOnce once{{series[i][0], series[i][1], series[i][2]}};
    std::memcpy(bytes.data() + sizeof head + i * sizeof once, &once, sizeof once);
  }
  world_.Send(session, bytes.data(), bytes.size());
  world_.SendUserInfoToRoom(user);
}

// Each draw is worked out in two passes, because a multiplying reel counts for the whole draw
// wherever it stands. Every reel of kind 4 doubles: with one of them and a kind 0 reel worth 100,
// the gold grows by 200; with two, by 400. For kind 2 the value is the item number and the
// multiplier the count. An item that would overfill the pack is not added, and the draw's other
// prizes still count.
void HallDesk::Win(User& user, const std::vector<std::array<int, 3>>& series) {
  const std::vector<PrizeDef>& prizes = world_.GetScenario().lottery.prizes;
  for (const auto& draw : series) {
    std::int64_t multiplier = 1;
    for (int reel : draw) multiplier *= prizes[static_cast<std::size_t>(reel)].kind == 4 ? 2 : 1;
    for (int reel : draw) {
      const PrizeDef& prize = prizes[static_cast<std::size_t>(reel)];
      if (prize.kind == 0) user.def.gold += multiplier * prize.value;
      if (prize.kind == 2) {
        std::vector<PackEntry> pack = user.def.pack;
        AddToPack(pack, static_cast<std::uint16_t>(prize.value), multiplier);
        if (World::PackFits(pack)) user.def.pack = std::move(pack);
      }
    }
  }
}

void HallDesk::Buy(Session& session, Request& request) {
  const auto msg = request.As<BuyRequest>();
  if (!request.Check(msg.itemKind == kItemKind, "item key: kind must be 7") ||
      !request.Check(msg.count >= 1 && msg.count <= kMaxBuyCount, "count must lie between 1 and 50")) {
    return;
  }
  User& user = *world_.UserOf(session);
  const ItemDef* item = world_.GetScenario().FindItem(msg.itemId);
  std::uint8_t result = hall::kOk;
  // Costs are taken from copies, which may go below zero when funds are short; they are written
  // back only if the whole purchase succeeds.
  std::int64_t coins = user.def.coins, ingots = user.def.ingots;
  if (!item || !item->sell) {
    result = hall::kNoSuchItem;
  } else if (item->price > 0) {
    // Coins are counted in hundredths of the price's unit. Rounding comes before multiplying, so a
    // price of 0.29 that turns into 28.9999 still costs 29, and three cost 87. An item with both
    // prices is charged in coins.
    const std::int64_t cost = std::llround(item->price * 100) * msg.count;
    if (coins < cost) result = hall::kNotEnoughCoins;
    coins -= cost;
  } else if (item->yuanbao > 0) {
    const std::int64_t cost = item->yuanbao * msg.count;
    if (ingots < cost) result = hall::kNotEnoughIngots;
    ingots -= cost;
  } else {
    // An item on sale with neither price is treated as not sold, so it can't be had for nothing.
    result = hall::kNoSuchItem;
  }
  std::vector<PackEntry> pack = user.def.pack;
  if (result == hall::kOk) {
    AddToPack(pack, msg.itemId, msg.count);
    // The pack is tested last, on a copy, so a full pack costs the user nothing.
    if (!World::PackFits(pack)) result = hall::kFailed;
  }
  if (result == hall::kOk) {
    user.def.coins = coins;
    user.def.ingots = ingots;
    user.def.pack = std::move(pack);
  }
  request.AddNote("item=" + std::to_string(msg.itemId) + " count=" + std::to_string(msg.count) +
                  " result=" + std::to_string(result));
  BuyReply reply{};
  reply.head = Head{kHallCode, 11, user.key};
  reply.coins = static_cast<float>(user.def.coins);
  reply.ingots = user.def.ingots;
  reply.result = result;
  world_.Send(session, reply);
  if (result == hall::kOk) {
    world_.SendUserInfo(session, user);
    world_.SendUserInfoToRoom(user);
  }
}

// Both passwords arrive as digests, so the new one is stored as received. After a wrong old digest
// the stored password stays unchanged.
void HallDesk::ChangePassword(Session& session, Request& request) {
  const auto msg = request.As<PasswordChangeRequest>();
  User& user = *world_.UserOf(session);
  const bool right = SameDigest(msg.oldDigest, user.def.password);
  if (right) user.def.password = DigestOf(msg.newDigest);
  const std::uint8_t result = right ? hall::kOk : hall::kWrongOldPassword;
  request.AddNote("result=" + std::to_string(result));
  world_.Send(session, ResultReply{Head{kHallCode, 13, user.key}, result});
}

void HallDesk::Lock(Session& session, Request& request) {
  const auto msg = request.As<LockRequest>();
  std::string adapter;
  if (!request.Check(msg.lock <= 1, "lock must be 0 or 1") ||
      !request.Text(offsetof(LockRequest, adapter), sizeof msg.adapter, "adapter", false, &adapter)) {
    return;
  }
  User& user = *world_.UserOf(session);
  std::uint8_t result = 0;
  // A refused lock leaves an earlier one in place, while lock 0 clears it whatever adapter was
  // sent.
  if (msg.lock && adapter.empty()) result = 1;  // nothing to lock to
  else user.def.lockedTo = msg.lock ? adapter : std::string();
  request.AddNote("lock=" + std::to_string(msg.lock) + " result=" + std::to_string(result));
  world_.Send(session, LockReply{Head{kHallCode, 23, user.key}, msg.lock, result});
}

void HallDesk::UseItem(Session& session, Request& request) {
  const auto msg = request.As<UseItemRequest>();
  if (!request.Check(msg.zero == 0, "byte 14 must be 0") || !request.Check(msg.count == 1, "count must be 1")) return;
  User& user = *world_.UserOf(session);
  std::uint8_t result = item::kUsed;
  auto& pack = user.def.pack;
  // The lookup happens before the checks, so it guards the index itself: a place past the end
  // gives a null def and is then reported as kBadPlace, before the test for null.
  const ItemDef* def = msg.place < pack.size() ? world_.GetScenario().FindItem(pack[msg.place].item) : nullptr;
  if (world_.InGame(user)) result = item::kStillInGame;
  else if (msg.place >= pack.size()) result = item::kBadPlace;
  else if (!def || def->avatar >= 0) result = item::kNoItem;  // avatar items are chosen, never used up
  else if (pack[msg.place].count < 1) result = item::kNotEnough;
  if (result == item::kUsed) {
    user.def.gold += def->useGold;
    // Erasing a used-up entry moves the later ones down: in a pack of three, emptying place 1
    // turns place 2 into place 1. Places in later requests refer to the new order.
    if (--pack[msg.place].count == 0) pack.erase(pack.begin() + msg.place);
  }
  request.AddNote("place=" + std::to_string(msg.place) + " result=" + std::to_string(result));
  UseItemReply reply{};
  reply.head = Head{kUserCode, 13, user.key};
  reply.place = msg.place;
  reply.count = 1;
  reply.result = result;
  reply.record = world_.RecordOf(user);
  world_.Send(session, reply);
  if (result == item::kUsed) world_.SendUserInfoToRoom(user);
}

// Avatars 0 to 5 and 10 to 15 are open to everyone. Another number, such as 7, needs a pack entry
// with a positive count whose item carries that avatar.
bool HallDesk::AvatarAllowed(const User& user, int avatar) const {
  if ((avatar >= 0 && avatar <= 5) || (avatar >= 10 && avatar <= 15)) return true;
  for (const PackEntry& entry : user.def.pack) {
    const ItemDef* item = world_.GetScenario().FindItem(entry.item);
    if (item && item->avatar == avatar && entry.count > 0) return true;
  }
  return false;
}

void HallDesk::ChangeInfo(Session& session, Request& request) {
  const auto msg = request.As<ChangeInfoRequest>();
  // The nickname is checked as a text but not stored; the reply carries the one on the account.
  if (!request.Text(offsetof(ChangeInfoRequest, nickname), sizeof msg.nickname, "nickname", false, nullptr) ||
      !request.Check(msg.sex <= 1, "sex must be 0 or 1")) {
    return;
  }
  User& user = *world_.UserOf(session);
  std::uint8_t result = userinfo::kOk;
  if (msg.district == 0 || msg.district > 999999) result = userinfo::kBadCity;
  else if (!AvatarAllowed(user, msg.avatar)) result = userinfo::kBadAvatar;
  // Avatar, sex and district change together or not at all. The reply is filled from the account
  // afterwards, so a refusal returns the values still in force.
  if (result == userinfo::kOk) {
    user.def.avatar = msg.avatar;
    user.def.sex = msg.sex;
    user.def.district = static_cast<std::int32_t>(msg.district);
  }
  request.AddNote("avatar=" + std::to_string(msg.avatar) + " result=" + std::to_string(result));
  ChangeInfoReply reply{};
  reply.head = Head{kUserCode, 17, user.key};
  reply.result = result;
  PutText(reply.nickname, sizeof reply.nickname, user.def.nickname);
  reply.avatar = static_cast<std::uint16_t>(user.def.avatar);
  reply.sex = static_cast<std::uint8_t>(user.def.sex);
  reply.district = static_cast<std::uint32_t>(user.def.district);
  world_.Send(session, reply);
  if (result == userinfo::kOk) world_.SendUserInfoToRoom(user);
}

}  // namespace demohall
