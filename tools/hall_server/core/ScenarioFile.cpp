// Reading a scenario from JSON. The only file of the demo hall that includes the JSON
// library. Every object is read through a Reader that remembers the keys it took, so a
// misspelt key is an error instead of a silent default.

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "base/MD5.h"
#include "platform/kernel/Charset.h"
#include "tools/hall_server/core/Faults.h"
#include "tools/hall_server/core/Fields.h"
#include "tools/hall_server/core/Scenario.h"

namespace demohall {

namespace {

// Carries one finished message from wherever a check fails up to ParseScenario, which turns it
// into a false result. The readers can therefore stop at the first bad value without returning a
// status through each level.
struct ScenarioError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The message is the key's path, a colon and the reason, as in "accounts[1].gold: expected an
// integer". Callers may treat the code after a Fail as unreachable.
[[noreturn]] void Fail(const std::string& path, const std::string& what) { throw ScenarioError(path + ": " + what); }

// Texts end up inside fixed wire fields, quoted data-language values and text statements,
// so none may hold a double quote or a control character.
std::string CheckedText(const std::string& utf8, const std::string& path, std::size_t maxBytes) {
  // The limit counts GBK bytes, not characters, because the wire fields hold GBK. A limit of 32
  // leaves room for 16 Chinese characters of two bytes each.
  const std::string gbk = platform::Utf8ToGbk(utf8);
  // The bytes must be unsigned: as signed values the bytes from 0x80 up would be negative, fall
  // below 0x20 and refuse all Chinese text. Looking at single bytes works because the second byte
  // of a GBK pair starts at 0x40 and skips 0x7F, so it cannot look like a quote or a control
  // character.
  for (unsigned char c : gbk) {
    if (c < 0x20 || c == 0x7F || c == '"') Fail(path, "a text may hold no double quote and no control character");
  }
  if (gbk.size() > maxBytes) Fail(path, "longer than " + std::to_string(maxBytes) + " bytes");
  return gbk;
}

// Checks length and digits before converting, so that exactly 32 digits fill the 16 bytes of a
// Digest. On false, *out is left as it was.
bool ParseHexDigest(const std::string& text, Digest* out) {
  if (text.size() != 32) return false;
  for (char c : text) {
    // isxdigit is undefined for negative values other than EOF, hence the cast; a text may hold
    // bytes above 0x7F.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  MTS::_MD5::HexToDigest(out->data(), text.c_str());
  return true;
}

// Wraps one JSON object together with its path for error messages. Each getter marks its key as
// taken, and Finish then reports whatever was not asked for. Finish is an ordinary call and not
// part of a destructor because it throws; code that builds a Reader itself must call it after the
// last read.
class Reader {
 public:
  // The parameter has been moved from by the time the body runs, so the message uses path_.
  Reader(const rapidjson::Value& value, std::string path) : value_(value), path_(std::move(path)) {
    if (!value.IsObject()) Fail(path_, "expected an object");
  }

  // Every key of the object must have been taken.
  void Finish() const {
    for (auto it = value_.MemberBegin(); it != value_.MemberEnd(); ++it) {
      const std::string key(it->name.GetString(), it->name.GetStringLength());
      if (!taken_.count(key)) Fail(path_ + "." + key, "unknown key");
    }
  }

  // Does not mark the key as taken; a key that is only tested with Has is still reported by
  // Finish.
  bool Has(const char* key) const { return value_.HasMember(key); }

  // The fallback is returned as it is, without the checks that a text from the file goes through,
  // and is expected to be GBK already.
  std::string Text(const char* key, const std::string& fallback, std::size_t maxBytes) {
    const rapidjson::Value* v = Take(key);
    if (!v) return fallback;
    if (!v->IsString()) Fail(Path(key), "expected a text");
    // The length is passed on because a JSON text may hold a zero character, where a plain C
    // string would end early.
    return CheckedText(std::string(v->GetString(), v->GetStringLength()), Path(key), maxBytes);
  }

  // Both bounds are inclusive and apply only to a value from the file, not to the fallback.
  // Callers narrow the result to smaller types and rely on the bounds to fit them, so widening a
  // range means checking the field's type too.
  std::int64_t Int(const char* key, std::int64_t fallback, std::int64_t low, std::int64_t high) {
    const rapidjson::Value* v = Take(key);
    if (!v) return fallback;
    // The number must be written as an integer: 5 passes, while 5.0, 1e3 and "5" are refused.
    if (!v->IsInt64()) Fail(Path(key), "expected an integer");
    const std::int64_t n = v->GetInt64();
    if (n < low || n > high) {
      Fail(Path(key), "must lie between " + std::to_string(low) + " and " + std::to_string(high));
    }
    return n;
  }

  double Number(const char* key, double fallback, double low, double high) {
    const rapidjson::Value* v = Take(key);
    if (!v) return fallback;
    if (!v->IsNumber()) Fail(Path(key), "expected a number");
    const double n = v->GetDouble();
    // A NaN would pass both comparisons, so finiteness is tested separately.
    if (!std::isfinite(n) || n < low || n > high) Fail(Path(key), "out of range");
    return n;
  }

  bool Bool(const char* key, bool fallback) {
    const rapidjson::Value* v = Take(key);
    if (!v) return fallback;
    if (!v->IsBool()) Fail(Path(key), "expected true or false");
    return v->GetBool();
  }

  // A secret given as "<key>" (the text, digested) or "<key>_md5" (32 hexadecimal digits);
  // without either, the digest of the empty text, or an error when the secret is required.
  Digest Secret(const char* key, bool required) {
    const std::string hexKey = std::string(key) + "_md5";
    // Has is used here so that the plain key stays unmarked while the two forms are told apart.
    if (Has(hexKey.c_str())) {
      const std::string hex = Text(hexKey.c_str(), "", 32);
      Digest digest{};
      if (!ParseHexDigest(hex, &digest)) Fail(Path(hexKey.c_str()), "expected 32 hexadecimal digits");
      // Two forms that disagree would leave it unclear which one counts, so giving both is an
      // error even when they match.
      if (Has(key)) Fail(Path(key), "give the text or its digest, not both");
      return digest;
    }
    if (required && !Has(key)) Fail(Path(key), "missing");
    // The digest is taken over the GBK bytes that Text returns, so a password with Chinese
    // characters has a different digest from that of its UTF-8 form.
    return Md5Of(Text(key, "", 32));
  }

  // Calls fn with a Reader and the index for each element, in list order. A missing list means no
  // calls, so whatever the caller filled in before stays.
  template <class Fn>
  void Objects(const char* key, Fn fn) {
    const rapidjson::Value* v = Take(key);
    if (!v) return;
    if (!v->IsArray()) Fail(Path(key), "expected a list");
    for (rapidjson::SizeType i = 0; i < v->Size(); ++i) {
      // The index becomes part of the path: the second element of "accounts" reports its errors
      // under "accounts[1]".
      Reader item((*v)[i], Path(key) + "[" + std::to_string(i) + "]");
      fn(item, static_cast<int>(i));
      // Must follow fn, since it is fn's reads that mark the element's keys as taken.
      item.Finish();
    }
  }

  // Like Objects, but for a single nested object; when the key is absent fn is not called and the
  // defaults stand.
  template <class Fn>
  void Object(const char* key, Fn fn) {
    const rapidjson::Value* v = Take(key);
    if (!v) return;
    Reader item(*v, Path(key));
    fn(item);
    item.Finish();
  }

  // A list of plain values, each read by fn (value, path).
  template <class Fn>
  void Values(const char* key, Fn fn) {
    const rapidjson::Value* v = Take(key);
    if (!v) return;
    if (!v->IsArray()) Fail(Path(key), "expected a list");
    // Plain values have no Reader around them, so fn has to check the type itself before it reads
    // the value.
    for (rapidjson::SizeType i = 0; i < v->Size(); ++i) fn((*v)[i], Path(key) + "[" + std::to_string(i) + "]");
  }

  // The root has an empty path, so its keys appear as "hall" and not as ".hall".
  std::string Path(const char* key) const { return path_.empty() ? key : path_ + "." + key; }

 private:
  // The one place where keys are looked up for reading. A null value counts as absent, so the
  // getters fall back to their default for it.
  const rapidjson::Value* Take(const char* key) {
    // Marked before the lookup, so that a key holding null or a wrong type still counts as known.
    taken_.insert(key);
    auto it = value_.FindMember(key);
    return it == value_.MemberEnd() || it->value.IsNull() ? nullptr : &it->value;
  }

  // Refers into the parsed document, which must outlive the Reader.
  const rapidjson::Value& value_;
  std::string path_;
  std::set<std::string> taken_;
};

// The counterpart of Reader::Int for elements of a plain list, which have no key and no fallback.
std::int64_t IntValue(const rapidjson::Value& v, const std::string& path, std::int64_t low, std::int64_t high) {
  // The type test comes first because GetInt64 may only be called on a value that holds such an
  // integer.
  if (!v.IsInt64() || v.GetInt64() < low || v.GetInt64() > high) {
    Fail(path, "expected an integer between " + std::to_string(low) + " and " + std::to_string(high));
  }
  return v.GetInt64();
}

// An int64 reaches about 9.2 * 10^18, so more than 9000 amounts of this size can be added before
// it overflows.
constexpr std::int64_t kMoney = 1000000000000000;  // 10^15: far from overflow when added up

// Each field is passed as its own fallback, which keeps the defaults in the struct alone; the
// other readers do the same for many fields.
void ReadHall(Reader& r, HallDef* hall) {
  hall->systemLine = r.Text("system_line", hall->systemLine, 1000);
  if (r.Has("announcements")) hall->announcements.clear();
  r.Values("announcements", [&](const rapidjson::Value& v, const std::string& path) {
    if (!v.IsString()) Fail(path, "expected a text");
    hall->announcements.push_back(CheckedText(v.GetString(), path, 1000));
  });
  hall->treeChunkBytes = static_cast<int>(r.Int("tree_chunk_bytes", hall->treeChunkBytes, 64, 7000));
  hall->signUpsPerDay = static_cast<int>(r.Int("sign_ups_per_day", hall->signUpsPerDay, 0, 100000));
  hall->bankLimit = r.Int("bank_limit", hall->bankLimit, 0, kMoney);
  hall->purseLimit = r.Int("purse_limit", hall->purseLimit, 0, kMoney);
}

void ReadAccount(Reader& r, AccountDef* a) {
  a->account = r.Text("account", "", 32);
  // An empty account is treated like a missing one, so the fallback above doubles as the marker
  // for absence.
  if (a->account.empty()) Fail(r.Path("account"), "missing");
  a->password = r.Secret("password", true);
  // Falls back to the account, which must therefore be read first.
  a->nickname = r.Text("nickname", a->account, 32);
  a->sex = static_cast<std::int32_t>(r.Int("sex", a->sex, 0, 1));
  a->experience = static_cast<std::uint32_t>(r.Int("experience", a->experience, 0, 4000000000));
  a->vip = static_cast<std::uint16_t>(r.Int("vip", a->vip, 0, 65535));
  a->level = static_cast<std::uint16_t>(r.Int("level", a->level, 1, 65535));
  a->gold = r.Int("gold", a->gold, 0, kMoney);
  a->coins = r.Int("coins", a->coins, 0, kMoney);
  a->ingots = r.Int("ingots", a->ingots, 0, kMoney);
  a->bank = r.Int("bank", a->bank, 0, kMoney);
  a->bankPassword = r.Secret("bank_password", false);
  a->avatar = static_cast<std::int32_t>(r.Int("avatar", a->avatar, 0, 498));
  a->onlineSeconds = r.Int("online_seconds", a->onlineSeconds, 0, kMoney);
  a->email = r.Text("email", a->email, 255);
  a->phone = r.Text("phone", a->phone, 11);
  a->emailState = static_cast<std::uint8_t>(r.Int("email_state", a->emailState, 0, 255));
  a->phoneState = static_cast<std::uint8_t>(r.Int("phone_state", a->phoneState, 0, 255));
  a->district = static_cast<std::int32_t>(r.Int("district", a->district, 0, 2147483647));
  a->draws = static_cast<std::int32_t>(r.Int("draws", a->draws, 0, 1000));
  a->lockedTo = r.Text("locked_to", "", 12);
  if (!IsAdapterText(a->lockedTo)) {
    Fail(r.Path("locked_to"), "expected an adapter text: twelve upper-case hexadecimal digits or blanks");
  }
  a->refusal = static_cast<std::uint8_t>(r.Int("refusal", 0, 0, 255));
  // This field replaces the answer of success, so the success code itself would make no sense
  // here; 0 means no refusal.
  if (a->refusal == 7) Fail(r.Path("refusal"), "7 is the code of success");
  a->gameTree = r.Bool("game_tree", true);
  // Only the form is checked here. Whether the room exists is known once the games have been read,
  // so CheckWhole looks it up, as it does for the items of the pack.
  a->stillIn = r.Text("still_in", "", 64);
  r.Objects("pack", [&](Reader& p, int) {
    PackEntry e;
    e.item = static_cast<std::uint16_t>(p.Int("item", 0, 0, 65534));
    e.validity = static_cast<std::uint16_t>(p.Int("validity", 0, 0, 65535));
    e.count = p.Int("count", 1, 0, 1000000000);
    a->pack.push_back(e);
  });
}

// The order of reads matters, not the order of keys in the file: tables and seats come before the
// lists whose numbers are checked against them. With 10 tables, busy_tables, locked_tables and the
// players' tables accept 0 to 9.
void ReadRoom(Reader& r, RoomDef* room) {
  room->id = r.Text("id", "", 64);
  if (room->id.empty()) Fail(r.Path("id"), "missing");
  room->name = r.Text("name", room->id, 32);
  // An omitted module stays empty and is then refused by CheckWhole, so the key is in effect
  // required.
  room->module = r.Text("module", "", 200);
  room->roomType = static_cast<int>(r.Int("room_type", room->roomType, 0, 2));
  room->tables = static_cast<int>(r.Int("tables", room->tables, 1, 254));
  room->seats = static_cast<int>(r.Int("seats", room->seats, 1, 254));
  room->level = static_cast<int>(r.Int("level", room->level, 0, 3));
  room->minGold = r.Int("min_gold", room->minGold, 0, 2147483647);
  room->maxGold = r.Int("max_gold", room->maxGold, -1, kMoney);
  room->baseScore = static_cast<int>(r.Int("base_score", room->baseScore, 0, 1000000));
  room->properties = r.Text("properties", "", 200);
  room->state = static_cast<int>(r.Int("state", room->state, -1, 255));
  room->roomMode = static_cast<std::uint16_t>(r.Int("room_mode", room->roomMode, 0, 65535));
  room->maxPlayers = static_cast<int>(r.Int("max_players", room->maxPlayers, 1, 100000));
  room->maintenance = r.Bool("maintenance", false);
  room->gameSeconds = r.Number("game_seconds", 0, 0, 86400);
  room->refreshAfterEntry = r.Bool("refresh_after_entry", false);
  room->silent = r.Bool("silent", false);
  room->address = r.Text("address", "127.0.0.1", 32);
  room->systemLine = r.Text("system_line", "", 1000);
  const int vipMin = static_cast<int>(r.Int("vip_min", 0, 0, 65535));
  // Joins the minimum to the other properties with a semicolon only when there are some: "a:1"
  // with vip_min 3 becomes "a:1;VIP:3-". The 200-byte limit was applied to the given text before
  // this addition.
  if (vipMin > 0) room->properties += (room->properties.empty() ? "" : ";") + std::string("VIP:") + std::to_string(vipMin) + "-";
  r.Values("game_gold", [&](const rapidjson::Value& v, const std::string& path) {
    room->gameGold.push_back(IntValue(v, path, -kMoney, kMoney));
  });
  r.Values("busy_tables", [&](const rapidjson::Value& v, const std::string& path) {
    room->busyTables.push_back(static_cast<int>(IntValue(v, path, 0, room->tables - 1)));
  });
  r.Objects("locked_tables", [&](Reader& t, int) {
    LockedTableDef locked;
    locked.table = static_cast<int>(t.Int("table", 0, 0, room->tables - 1));
    locked.password = t.Secret("password", true);
    room->lockedTables.push_back(locked);
  });
  r.Objects("players", [&](Reader& p, int) {
    BotDef bot;
    bot.nickname = p.Text("nickname", "", 32);
    if (bot.nickname.empty()) Fail(p.Path("nickname"), "missing");
    bot.sex = static_cast<std::int32_t>(p.Int("sex", 0, 0, 1));
    bot.avatar = static_cast<std::int32_t>(p.Int("avatar", 0, 0, 498));
    bot.gold = p.Int("gold", bot.gold, 0, kMoney);
    bot.level = static_cast<std::uint16_t>(p.Int("level", 1, 1, 65535));
    bot.vip = static_cast<std::uint16_t>(p.Int("vip", 0, 0, 65535));
    bot.table = static_cast<int>(p.Int("table", -1, -1, room->tables - 1));
    bot.seat = static_cast<int>(p.Int("seat", -1, -1, room->seats - 1));
    // The two tests differ when just one number is given: table 3 without a seat leaves the seat
    // at -1 and is refused.
    if ((bot.table < 0) != (bot.seat < 0)) Fail(p.Path("seat"), "give both a table and a seat, or neither");
    // The default depends on the table read above: 1 for a player standing in the room, 2 for one
    // at a table.
    bot.state = static_cast<std::uint8_t>(p.Int("state", bot.table < 0 ? 1 : 2, 0, 255));
    bot.offline = static_cast<std::uint8_t>(p.Int("offline", 0, 0, 255));
    room->players.push_back(bot);
  });
  r.Objects("chat", [&](Reader& c, int) {
    ChatDef line;
    line.from = c.Text("from", "", 32);
    line.text = c.Text("text", "", 4000);
    room->chat.push_back(line);
  });
}

void ReadGame(Reader& r, GameDef* game) {
  game->id = r.Text("id", "", 64);
  if (game->id.empty()) Fail(r.Path("id"), "missing");
  game->name = r.Text("name", game->id, 64);
  game->picture = r.Text("picture", game->id, 64);
  game->sid = static_cast<int>(r.Int("sid", 0, -2147483647, 2147483647));
  game->category = static_cast<int>(r.Int("category", 0, -2147483647, 2147483647));
  game->type = static_cast<int>(r.Int("type", 0, 0, 2));
  game->state = static_cast<int>(r.Int("state", 0, 0, 1));
  game->url = r.Text("url", "", 500);
  game->ruleUrl = r.Text("rule_url", "", 500);
  r.Objects("rooms", [&](Reader& room, int) {
    // The room is appended first and filled in place; ReadRoom must not add to game->rooms, or the
    // pointer it was given could dangle.
    game->rooms.emplace_back();
    ReadRoom(room, &game->rooms.back());
  });
}

// Takes the root's Reader, not one of its own, because the list "items" stands at the top level of
// the file.
void ReadItems(Reader& r, std::vector<ItemDef>* items) {
  r.Objects("items", [&](Reader& i, int) {
    ItemDef item;
    item.id = static_cast<std::uint16_t>(i.Int("id", 0, 0, 65534));
    item.name = i.Text("name", "", 64);
    item.price = i.Number("price", 0, 0, 1000000);
    item.yuanbao = i.Int("yuanbao", 0, 0, 2147483647);
    item.sell = i.Bool("sell", true);
    item.avatar = static_cast<int>(i.Int("avatar", -1, -1, 498));
    item.useGold = i.Int("use_gold", 0, 0, kMoney);
    items->push_back(item);
  });
}

// The prizes must be read before the series, because the reels' numbers are checked against the
// count of prizes, whatever the order in the file.
void ReadLottery(Reader& r, LotteryDef* lottery) {
  r.Objects("prizes", [&](Reader& p, int) {
    PrizeDef prize;
    prize.image = p.Text("image", "", 200);
    prize.kind = static_cast<int>(p.Int("kind", 0, 0, 4));
    prize.value = static_cast<int>(p.Int("value", 0, 0, 2147483647));
    lottery->prizes.push_back(prize);
  });
  r.Values("series", [&](const rapidjson::Value& v, const std::string& path) {
    // A series without draws is refused, so an accepted draw always has at least one set of reels
    // to show.
    if (!v.IsArray() || v.Empty()) Fail(path, "expected a list of draws");
    std::vector<std::array<int, 3>> series;
    for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
      const std::string drawPath = path + "[" + std::to_string(i) + "]";
      const rapidjson::Value& draw = v[i];
      if (!draw.IsArray() || draw.Size() != 3) Fail(drawPath, "expected three prize numbers");
      std::array<int, 3> reels{};
      for (rapidjson::SizeType k = 0; k < 3; ++k) {
        // Reels are indexes into prizes: with 8 prizes they run from 0 to 7. The size becomes
        // signed before 1 is subtracted, so the limit cannot wrap round to a huge number.
        reels[k] = static_cast<int>(IntValue(draw[k], drawPath, 0, static_cast<std::int64_t>(lottery->prizes.size()) - 1));
      }
      series.push_back(reels);
    }
    if (series.size() > 500) Fail(path, "at most 500 draws in a series");
    lottery->series.push_back(series);
  });
}

// The checks that span several parts of the scenario.
void CheckWhole(Scenario* s) {
  // Users take the key indexes below 1000; the rooms' players come after them.
  if (s->accounts.size() > 999) Fail("accounts", "at most 999 accounts");
  // Accounts are compared as exact GBK bytes, so names that differ only in case are two accounts.
  std::set<std::string> accounts;
  for (std::size_t i = 0; i < s->accounts.size(); ++i) {
    if (!accounts.insert(s->accounts[i].account).second) {
      Fail("accounts[" + std::to_string(i) + "].account", "the account is listed twice");
    }
  }
  // Also serves below, where the packs and the lottery's prizes are checked against the known item
  // ids.
  std::set<std::uint16_t> items;
  for (std::size_t i = 0; i < s->items.size(); ++i) {
    if (!items.insert(s->items[i].id).second) Fail("items[" + std::to_string(i) + "].id", "the id is listed twice");
  }
  // Room ids must be unique across all games, not just within one, because still_in names a room
  // by its id alone.
  std::set<std::string> rooms;
  // Numbers run on from game to game in the order Scenario::Rooms returns, starting at 1, so 0
  // stays the mark of a room not yet numbered. If the first game has two rooms, the second game's
  // first room gets 3.
  std::uint16_t number = 1;
  for (std::size_t g = 0; g < s->games.size(); ++g) {
    GameDef& game = s->games[g];
    for (std::size_t k = 0; k < game.rooms.size(); ++k) {
      RoomDef& room = game.rooms[k];
      const std::string path = "games[" + std::to_string(g) + "].rooms[" + std::to_string(k) + "]";
      if (!rooms.insert(room.id).second) Fail(path + ".id", "the room id is listed twice");
      // The slash must have text on both sides: "cards/table" passes, while "/table" and "cards/"
      // do not. Parent steps and backslashes are refused as well.
      const std::size_t slash = room.module.find('/');
      if (slash == std::string::npos || slash == 0 || slash + 1 == room.module.size() ||
          room.module.find("..") != std::string::npos || room.module.find('\\') != std::string::npos) {
        Fail(path + ".module", "expected \"<folder>/<program>\"");
      }
      room.number = number++;
      // Starts afresh for each room, since the same table and seat may be taken in different
      // rooms.
      std::set<std::pair<int, int>> seats;
      for (std::size_t p = 0; p < room.players.size(); ++p) {
        const BotDef& bot = room.players[p];
        // Standing players all have table -1 and seat -1, so they must be left out or the second
        // one would count as a clash.
        if (bot.table >= 0 && !seats.insert({bot.table, bot.seat}).second) {
          Fail(path + ".players[" + std::to_string(p) + "]", "the seat is taken by another player");
        }
      }
      if (room.players.size() > static_cast<std::size_t>(room.maxPlayers)) Fail(path + ".players", "more than max_players");
    }
  }
  if (rooms.size() > 200) Fail("games", "at most 200 rooms");
  // Runs after the loop over the games, when the set of room ids is complete.
  for (std::size_t i = 0; i < s->accounts.size(); ++i) {
    const AccountDef& a = s->accounts[i];
    const std::string path = "accounts[" + std::to_string(i) + "]";
    if (!a.stillIn.empty() && !rooms.count(a.stillIn)) Fail(path + ".still_in", "no room has this id");
    for (std::size_t p = 0; p < a.pack.size(); ++p) {
      if (!items.count(a.pack[p].item)) Fail(path + ".pack[" + std::to_string(p) + "].item", "no item has this id");
    }
  }
  for (std::size_t p = 0; p < s->lottery.prizes.size(); ++p) {
    const PrizeDef& prize = s->lottery.prizes[p];
    // Only for kind 2 is the value looked up as an item id; for the other kinds it is left
    // unchecked here.
    if (prize.kind == 2 && !items.count(static_cast<std::uint16_t>(prize.value))) {
      Fail("lottery.prizes[" + std::to_string(p) + "].value", "no item has this id");
    }
  }
  if (!s->lottery.series.empty() && s->lottery.prizes.empty()) Fail("lottery.series", "there are no prizes");
}

}  // namespace

Digest Md5Of(const std::string& bytes) {
  Digest digest{};
  MTS::_MD5::GetDigest(digest.data(), bytes.data(), static_cast<int>(bytes.size()));
  return digest;
}

// Searches in list order and returns nullptr for an unknown id. The pointer leads into items and
// goes stale when that list changes or the scenario is destroyed.
const ItemDef* Scenario::FindItem(std::uint16_t id) const {
  for (const ItemDef& item : items) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

// The pointers lead into this scenario's own games, so they do not follow a copy and must not
// outlive it or a change to its lists.
std::vector<const RoomDef*> Scenario::Rooms() const {
  std::vector<const RoomDef*> rooms;
  for (const GameDef& game : games) {
    for (const RoomDef& room : game.rooms) rooms.push_back(&room);
  }
  return rooms;
}

// Parses the JSON, reads it through Readers, then runs the checks across sections. The result is
// built in a local value and moved to *out at the end, so a failure leaves *out untouched. The
// error pointer may be null.
bool ParseScenario(const std::string& json, Scenario* out, std::string* error) {
  rapidjson::Document document;
  document.Parse(json.c_str(), json.size());
  if (document.HasParseError()) {
    if (error) {
      *error = "JSON error at byte " + std::to_string(document.GetErrorOffset()) + ": " +
               rapidjson::GetParseError_En(document.GetParseError());
    }
    return false;
  }
  try {
    Scenario s;
    // The document is declared outside the try block and so outlives the root and all Readers made
    // from it.
    Reader root(document, "");
    root.Object("hall", [&](Reader& r) { ReadHall(r, &s.hall); });
    root.Objects("accounts", [&](Reader& r, int) {
      s.accounts.emplace_back();
      ReadAccount(r, &s.accounts.back());
    });
    root.Objects("games", [&](Reader& r, int) {
      s.games.emplace_back();
      ReadGame(r, &s.games.back());
    });
    ReadItems(root, &s.items);
    root.Object("lottery", [&](Reader& r) { ReadLottery(r, &s.lottery); });
    // Each fault is checked here against the known steps and kinds, so CheckWhole has nothing to
    // do for them.
    root.Objects("faults", [&](Reader& r, int) {
      FaultDef fault;
      fault.step = r.Text("step", "", 32);
      if (!FindFaultStep(fault.step)) Fail(r.Path("step"), "no such step");
      const std::string kind = r.Text("kind", "", 32);
      if (!FaultKindOf(kind, &fault.kind)) Fail(r.Path("kind"), "expected late, never, cut, long, inner or drop");
      fault.seconds = r.Number("seconds", fault.seconds, 0, 3600);
      s.faults.push_back(fault);
    });
    // Must come after the last read from root, or a valid section would be reported as an unknown
    // key.
    root.Finish();
    // Needs all sections in place, and also gives the rooms their numbers, so a scenario put
    // together without this step has rooms numbered 0.
    CheckWhole(&s);
    *out = std::move(s);
    return true;
  } catch (const ScenarioError& e) {
    // Only scenario errors end here; others, such as running out of memory, pass on to the caller.
    if (error) *error = e.what();
    return false;
  }
}

bool LoadScenarioFile(const std::string& path, Scenario* out, std::string* error) {
  // Binary mode keeps line ends as they are, so the byte offset in a JSON error matches the file.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (!ParseScenario(text.str(), out, error)) {
    // Puts the file in front of the message that ParseScenario has just set, giving "<path>:
    // accounts[1].gold: expected an integer".
    if (error) *error = path + ": " + *error;
    return false;
  }
  return true;
}

Scenario DefaultScenario() {
  Scenario s;
  std::string error;
  // The built-in text is checked by the tests; a failure here is a build fault.
  if (!ParseScenario(DefaultScenarioJson(), &s, &error)) {
    std::fprintf(stderr, "hall_server: the built-in scenario is broken: %s\n", error.c_str());
    // Ends the program, because a caller has no way to tell an empty scenario from the real
    // default.
    std::abort();
  }
  return s;
}

}  // namespace demohall
