#pragma once
// The hall's fault mode: a server that misbehaves at one step of the player's journey, so
// that a client can be shown what a broken or hostile hall does to it. A step names the
// requests whose answer goes wrong; the first request of the step that arrives takes the
// fault, later ones are served as usual (so that a client that recovers can go on).
//
//   late    the replies wait `seconds` (and everything after them on that connection)
//   never   the request is logged and not acted on; nothing is answered
//   cut     the first reply's frame is sent in part, then the connection closes
//   long    the first reply's frame head announces more bytes than follow; the connection
//           stays open and the hall goes on sending
//   inner   every reply claims more than it carries: its length or count field runs past
//           its end, or (a record without one) its second half is missing
//   drop    the connection closes instead of an answer
//
// On the command line: --fault STEP:KIND[:SECONDS], e.g. "room:late:35".
//
// Threads: plain functions and values.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/hall_server/core/Scenario.h"

namespace demohall {

struct FaultStep {
  const char* name;
  int area;  // Area::Kind
  std::uint16_t code;
  std::vector<std::uint8_t> subs;
};

// The steps, in the journey's order.
const std::vector<FaultStep>& FaultSteps();
const FaultStep* FindFaultStep(const std::string& name);
// The step a request belongs to; null for none.
const FaultStep* FaultStepOf(int area, std::uint16_t code, std::uint8_t sub);

const char* FaultKindName(FaultDef::Kind kind);
bool FaultKindOf(const std::string& name, FaultDef::Kind* out);
// "STEP:KIND[:SECONDS]"; false with the reason.
bool ParseFault(const std::string& text, FaultDef* out, std::string* error);

// The bytes a reply of an "inner" fault carries instead of its own.
std::vector<std::uint8_t> InflatedReply(const std::uint8_t* data, std::size_t size);

// How a frame of a "cut" or "long" fault goes out: only its first half, and what is added
// to the length its head announces.
struct FrameChange {
  bool half = false;
  std::uint32_t extraLength = 0;
};

}  // namespace demohall
