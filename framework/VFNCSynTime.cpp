/*
 * Runs both sides of a clock exchange. One side stamps its time into a request and returns it; the
 * other derives a clock offset from that reply. OnReceive picks the role from the state byte, and
 * accepted replies store round trip and offset in the shared HighResClock.
 */
#include "framework/VFNCSynTime.h"

#include <cstring>

#include "base/HighResClock.h"
#include "framework/VFNetRecords.h"
#include "socket/VFPureDevice.h"

namespace VField {

namespace {

constexpr std::size_t kT1Offset = offsetof(VFSynTimePacket, t1);
constexpr std::size_t kT2Offset = offsetof(VFSynTimePacket, t2);
constexpr std::size_t kStateOffset = offsetof(VFSynTimePacket, state);

double ReadDouble(const std::uint8_t* at) {
  double value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void SetOffset(HighResClock& clock, double now, double t2, double roundTrip) {
  clock.SetOffsetRef(&clock.offset);
  clock.roundTrip.store(roundTrip);
  // Assumes both directions take equally long: t1 10.0, t2 50.1 and now 10.2 give a round trip of
  // 0.2 and an offset of -40.0; now minus offset is 50.2, t2 plus half the trip.
  clock.offset.store(now - t2 - roundTrip * 0.5);
}

}  // namespace

VFNCBase* VFNCSynTime::CreateObject(int index) {
  return AllocAt<VFNCSynTime>(index == 1 ? kCode : static_cast<unsigned>(index));
}

bool VFNCSynTime::AnswerRequest(std::uint8_t* packet, int length) {
  if (!packet || length < kPacketLength) return false;
  double now;
  HighResClock::GetInstance().Sample(now);
  // t1 stays untouched, because the requester measures its round trip from it.
  packet[kStateOffset] = 1;
  std::memcpy(packet + kT2Offset, &now, sizeof now);
  return true;
}

bool VFNCSynTime::TakeReply(const std::uint8_t* packet, int length) {
  if (!packet || length < kPacketLength) return false;
  HighResClock& clock = HighResClock::GetInstance();
  const double now = clock.Sample();
  SetOffset(clock, now, ReadDouble(packet + kT2Offset), now - ReadDouble(packet + kT1Offset));
  return true;
}

bool VFNCSynTime::TakeShorterReply(const std::uint8_t* packet, int length, double* roundTrip) {
  if (!packet || length < kPacketLength) return false;
  HighResClock& clock = HighResClock::GetInstance();
  const double now = clock.Sample();
  if (now < 0.0) return false;  // no clock to measure with
  const double measured = now - ReadDouble(packet + kT1Offset);
  if (roundTrip) *roundTrip = measured;
  // The negated comparisons also reject a NaN read from the packet. With 0.05 stored, 0.08 or an
  // equal 0.05 is refused, while 0.03 is taken and becomes the new limit.
  if (!(measured > 0.0) || !(measured < clock.roundTrip.load())) return false;
  SetOffset(clock, now, ReadDouble(packet + kT2Offset), measured);
  return true;
}

int VFNCSynTime::OnReceive(VFNetDispatcher* dispatcher, std::uint8_t* payload, int length) {
  if (!payload || length < kPacketLength) return 2;
  const std::uint8_t state = payload[kStateOffset];
  if (state == 0) {
    VFPureDevice* source = VFRNetBuffer::FromPayload(payload)->source;
    // The answer goes out in the received buffer itself, before the returned 2 lets the package be
    // recycled.
    if (source && AnswerRequest(payload, length)) source->SendData(payload, length, 0);
  } else if (state == 1) {
    TakeReply(payload, length);
  }
  return 2;
}

}  // namespace VField
