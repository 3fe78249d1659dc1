/*
 * Exercises command objects through their prototypes: one test prepares a packet by hand, the
 * others take registered prototypes from a TestManager, point them at a FakeDevice and look at
 * what Send hands over. Prototypes are shared objects, so a target or packet set in a test stays
 * on them until it is replaced or reset. The tests free the packets themselves, through the
 * payload pointer.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "framework/VFGMTNID.h"
#include "framework/VFNCBase.h"
#include "framework/VFNCSynTime.h"
#include "framework/VFRNetBuffer.h"
#include "tests/framework/RuntimeTestSupport.h"

namespace {

using runtime_test::FakeDevice;
using runtime_test::TestManager;
using VField::VFNCBase;
using VField::VFNCSynTime;
using VField::VFRNetBuffer;

TEST(CommandObject, CreatePacketPreparesTheHeadAndKeepsThePayload) {
  VFNCSynTime* command = VFNCBase::AllocAt<VFNCSynTime>(VFNCSynTime::kCode);
  // Null asks for a new buffer. The returned pointer is the payload; FromPayload steps back from
  // it to the head.
  std::uint8_t* payload = command->CreatePacket(nullptr);
  ASSERT_NE(payload, nullptr);
  VFRNetBuffer* head = VFRNetBuffer::FromPayload(payload);
  head->length = 77;
  head->spare = 5;
  // The pattern shows which bytes the second CreatePacket writes: byte 0 becomes the code 1 and
  // byte 1 becomes 0, while bytes 2 and 31 stay 0xAB.
  std::memset(payload, 0xAB, 32);
  EXPECT_EQ(command->CreatePacket(payload), payload);  // the same package, reused
  EXPECT_EQ(head->length, 0u);
  EXPECT_EQ(head->spare, 0u);
  EXPECT_EQ(head->source, nullptr);
  EXPECT_EQ(head->version, 1);
  EXPECT_EQ(payload[0], 1);
  EXPECT_EQ(payload[1], 0);
  EXPECT_EQ(payload[2], 0xAB);  // the rest of the payload as it was
  EXPECT_EQ(payload[31], 0xAB);
  VField::FreePlainPacket(payload);
}

TEST(CommandObject, GetPacketAllocatesOnceAndCreateObjectResetsThePrototype) {
  TestManager manager;  // registers the framework's commands
  VFNCSynTime* prototype = manager.GetSynTimePrototype();
  ASSERT_EQ(VFNCBase::FindPrototype(1), prototype);
  EXPECT_STREQ(prototype->GetClassName(), "VFNCSynTime");

  FakeDevice device;
  prototype->SetTarget(&device);
  std::uint8_t* packet = prototype->GetPacket();
  EXPECT_EQ(prototype->GetPacket(), packet);
  EXPECT_EQ(prototype->Send(), 25);

  // The prototype lets go of its packet here, so the local pointer is what remains to free the
  // buffer with.
  VFNCBase* again = prototype->CreateObject(1);
  EXPECT_EQ(again, prototype);  // index 1 is the class's own code, already in use
  EXPECT_EQ(again->GetPacketPointer(), nullptr);
  EXPECT_EQ(again->GetTarget(), nullptr);
  EXPECT_EQ(again->GetUserA(), 0u);
  EXPECT_EQ(again->GetUserB(), 0u);
  EXPECT_EQ(again->GetCode(), 1);
  EXPECT_EQ(again->Send(), -1);  // no target: nothing sent
  VField::FreePlainPacket(packet);

  auto tree = manager.GetCommandTree().Find("vfgmtnid");  // names compare ignoring case
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->value, VFNCBase::FindPrototype(3));
  EXPECT_NE(manager.GetCommandTree().Find("VFNCSynTime"), nullptr);
}

TEST(CommandObject, SendWritesNineBytesAndCloneCopiesTheFields) {
  TestManager manager;
  VFNCBase* admin = VFNCBase::FindPrototype(3);
  ASSERT_NE(admin, nullptr);
  FakeDevice device;
  admin->SetTarget(&device);
  std::uint8_t* packet = admin->GetPacket();
  EXPECT_EQ(packet[0], 3);
  EXPECT_EQ(admin->Send(), 9);
  ASSERT_EQ(device.Sent().size(), 1u);
  EXPECT_EQ(device.Sent()[0].size(), 9u);

  VFNCBase* clone = admin->Clone(admin);
  EXPECT_EQ(clone, admin);  // the registered prototype itself
  EXPECT_EQ(clone->GetTarget(), &device);
  // The device is a local that dies before the manager, so the prototype must not keep pointing at
  // it.
  admin->SetTarget(nullptr);
  VField::FreePlainPacket(packet);
}

}  // namespace
