/*
 * Holds the tables and parsing behind the fault mode. ParseFault turns a command-line text into a
 * FaultDef by looking up its step and its kind, and FaultStepOf maps an arriving request back to a
 * step by area, code and sub-code. InflatedReply builds the damaged copy of a reply, guided by a
 * table of where length and count fields lie. The functions keep no state beyond constant tables.
 */
#include "tools/hall_server/core/Faults.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "tools/hall_server/core/World.h"
#include "tools/hall_server/core/WireHall.h"
#include "tools/hall_server/core/WireRoom.h"

namespace demohall {

namespace {

using namespace wire;

// Indexed by FaultDef::Kind and searched to get a kind back, so the order here must match the
// enumerators.
constexpr const char* kKindNames[] = {"late", "never", "cut", "long", "inner", "drop"};

// Where a reply says how much follows it: its length or count field.
struct InnerField {
  std::uint16_t code;
  std::uint8_t sub;
  std::size_t offset;
  std::size_t width;
};

// One row per reply with a length or count to falsify: code, sub-code, offset and width in bytes.
// A reply without a row is shortened instead.
const InnerField kInnerFields[] = {
    {kTextCode, 0, offsetof(TextCommandHead, length), 2},
    {kHallCode, 3, offsetof(ServerStateHead, count), 2},
    {kHallCode, 5, offsetof(TextChunkHead, length), 2},
    {kHallCode, 6, offsetof(NodeChunkHead, length), 2},
    {kHallCode, 19, offsetof(TextChunkHead, length), 2},
    {kHallCode, 21, offsetof(DrawResultsHead, count), 2},
    {kPlayerCode, 4, offsetof(PlayerListHead, count), 2},
    {kRoomCode, 6, offsetof(TableListHead, count), 1},
    {kChatCode, 2, offsetof(ChatLineHead, length), 4},
    {kChatCode, 7, offsetof(SystemLineHead, length), 4},
};

}  // namespace

const std::vector<FaultStep>& FaultSteps() {
  static const std::vector<FaultStep> steps = {
      {"login", Area::kLogin, kLoginCode, {0}},
      {"hall", Area::kHall, kHallCode, {0}},
      {"tree", Area::kHall, kHallCode, {4}},
      {"room", Area::kRoom, kRoomCode, {0}},
      {"seat", Area::kRoom, kRoomCode, {4}},
      {"bank", Area::kHall, kBankCode, {4, 6, 8, 10, 15}},
      {"bag", Area::kHall, kUserCode, {12}},
      {"lottery", Area::kHall, kHallCode, {14, 16, 18}},
      {"shop", Area::kHall, kHallCode, {10}},
      {"info", Area::kHall, kUserCode, {16}},
      {"lock", Area::kHall, kHallCode, {22}},
  };
  return steps;
}

const FaultStep* FindFaultStep(const std::string& name) {
  for (const FaultStep& step : FaultSteps()) {
    if (name == step.name) return &step;
  }
  return nullptr;
}

const FaultStep* FaultStepOf(int area, std::uint16_t code, std::uint8_t sub) {
  for (const FaultStep& step : FaultSteps()) {
    if (step.area != area || step.code != code) continue;
    for (std::uint8_t s : step.subs) {
      if (s == sub) return &step;
    }
  }
  return nullptr;
}

const char* FaultKindName(FaultDef::Kind kind) { return kKindNames[kind]; }

bool FaultKindOf(const std::string& name, FaultDef::Kind* out) {
  for (int k = 0; k < static_cast<int>(std::size(kKindNames)); ++k) {
    if (name == kKindNames[k]) {
      *out = static_cast<FaultDef::Kind>(k);
      return true;
    }
  }
  return false;
}

bool ParseFault(const std::string& text, FaultDef* out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "--fault " + text + ": " + why;
    return false;
  };
  const std::size_t first = text.find(':');
  if (first == std::string::npos) return fail("expected STEP:KIND[:SECONDS]");
  const std::size_t second = text.find(':', first + 1);
  FaultDef fault;
  fault.step = text.substr(0, first);
  if (!FindFaultStep(fault.step)) return fail("no step " + fault.step);
  // For "room:late:35" the colons are at 4 and 9, so the kind is the 4 characters from 5, "late",
  // and the seconds are "35". Without a second colon the kind runs to the end and the seconds keep
  // their default.
  const std::string kind = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  if (!FaultKindOf(kind, &fault.kind)) return fail("no kind " + kind + " (late, never, cut, long, inner, drop)");
  if (second != std::string::npos) {
    if (fault.kind != FaultDef::kLate) return fail("only a late reply takes seconds");
    const std::string number = text.substr(second + 1);
    char* end = nullptr;
    fault.seconds = std::strtod(number.c_str(), &end);
    // *end is non-zero when characters remain after the number, as in "3:5" or "35s". The caller's
    // FaultDef is written only after these checks, so a refused text leaves it as it was.
    if (number.empty() || *end || !std::isfinite(fault.seconds) || fault.seconds < 0 || fault.seconds > 3600) {
      return fail("seconds must lie between 0 and 3600");
    }
  }
  *out = fault;
  return true;
}

std::vector<std::uint8_t> InflatedReply(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  // Code and sub-code take the first three bytes; anything shorter has no field to look up and
  // goes back unchanged.
  if (size < 3) return bytes;
  const std::uint16_t code = static_cast<std::uint16_t>(data[0] | data[1] << 8);
  for (const InnerField& field : kInnerFields) {
    if (field.code != code || field.sub != data[2] || field.offset + field.width > size) continue;
    // Far past the end, but within the field: a reader that trusts it runs off the message.
    std::uint32_t value = 0;
    std::memcpy(&value, data + field.offset, field.width);
    // The largest value the field can hold, except that 4 bytes stop at 0x7fffffff, which stays
    // positive when read as signed. In a 100-byte reply a 2-byte count of 20 becomes 20 + 100 +
    // 1000 = 1120, while a 1-byte count is capped at 255.
    const std::uint64_t max = field.width >= 4 ? 0x7fffffffu : (1ull << (8 * field.width)) - 1;
    value = static_cast<std::uint32_t>(std::min<std::uint64_t>(max, static_cast<std::uint64_t>(value) + size + 1000));
    std::memcpy(bytes.data() + field.offset, &value, field.width);
    return bytes;
  }
  // A record whose size is its length: half of it comes.
  bytes.resize(std::max<std::size_t>(3, size / 2));
  return bytes;
}

}  // namespace demohall
