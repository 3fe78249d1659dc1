#pragma once
// VField::VFNCSynTime: the command object of code 1, the clock exchange that aligns the
// process clock (HighResClock) with the server's. A request (state 0) is answered with
// state 1 and this side's synchronised seconds in t2; a reply (state 1) sets the clock's
// offset so that its synchronised seconds read the server's clock.
//
// The static helpers are shared with the connectors, which run the same exchange on their
// receive threads. Packets shorter than the 25-byte record are ignored: their time fields
// were never received.
//
// Threads: OnReceive on the tick thread; the helpers on any thread (the clock's fields
// are atomics).

#include <cstdint>

#include "framework/VFNCSysCmd.h"

namespace VField {

class VFNCSynTime : public VFNCSysCmd {
 public:
  static constexpr std::uint16_t kCode = 1;
  static constexpr int kPacketLength = 25;

  using VFNCSysCmd::VFNCSysCmd;

  VFNCBase* CreateObject(int index) override;
  std::uint8_t* CreatePacket(std::uint8_t* payload) override { return PreparePacket(payload, kCode); }
  VFNCBase* Clone(VFNCBase* source) override { return CloneAs<VFNCSynTime>(source); }
  const char* GetClassName() override { return "VFNCSynTime"; }
  int Send() override { return SendLength(kPacketLength); }
  int SpareHandler1(std::uintptr_t, std::uintptr_t, std::uintptr_t) override { return 1; }
  int ExecuteTask(VFNetDispatcher*, VFCommandTaskNode*, int, std::uintptr_t) override { return 1; }
  // Answers a request through the package's source device, or takes a reply; 2.
  int OnReceive(VFNetDispatcher* dispatcher, std::uint8_t* payload, int length) override;

  // Turns a request into its answer in place (state 1, t2 := synchronised seconds of a
  // new clock sample). False, changing nothing, for a short packet.
  static bool AnswerRequest(std::uint8_t* packet, int length);
  // The framework's rule: every reply sets round trip and offset. False for a short packet.
  static bool TakeReply(const std::uint8_t* packet, int length);
  // The connectors' rule: a reply is taken only when its round trip is below the
  // clock's stored one and above zero (zero or below comes from a t1 this side never
  // sent, and would become a minimum no honest reply could beat). True when taken; *roundTrip
  // receives the measured round trip whenever the packet is complete.
  static bool TakeShorterReply(const std::uint8_t* packet, int length, double* roundTrip);
};

}  // namespace VField
