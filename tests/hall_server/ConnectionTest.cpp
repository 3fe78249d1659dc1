// The probe's connection itself, against the socket tests' scripted peer: a receive that
// runs out of time must leave the connection usable and lose none of the bytes that came.

#include <gtest/gtest.h>

#include "TestPeer.h"
#include "tools/hall_server/probe/Connection.h"

namespace halltest {
namespace {

using hallprobe::Bytes;
using hallprobe::Connection;
using testpeer::MakeFrame;
using testpeer::TestPeer;

TEST(ProbeConnection, TimeOutKeepsTheConnectionAndTheBytesThatCame) {
  TestPeer peer;
  Connection c;
  ASSERT_TRUE(c.Connect(peer.Port())) << c.Error();

  Bytes payload;
  EXPECT_FALSE(c.Receive(&payload, 20));
  EXPECT_NE(c.Error().find("no message within 20 ms"), std::string::npos) << c.Error();

  // Half a frame, then a time-out in its middle: nothing of it may be dropped.
  const Bytes first = MakeFrame(0, {4, 0, 2, 'a', 'b', 'c', 'd'});
  ASSERT_TRUE(peer.Send(Bytes(first.begin(), first.begin() + 7)));
  EXPECT_FALSE(c.Receive(&payload, 20));
  ASSERT_TRUE(peer.Send(Bytes(first.begin() + 7, first.end())));
  ASSERT_TRUE(peer.Send(MakeFrame(0, {5, 0, 1})));

  ASSERT_TRUE(c.Receive(&payload)) << c.Error();
  EXPECT_EQ(payload, (Bytes{4, 0, 2, 'a', 'b', 'c', 'd'}));
  ASSERT_TRUE(c.Receive(&payload)) << c.Error();
  EXPECT_EQ(payload, (Bytes{5, 0, 1}));
  // And it still sends.
  peer.ClearFrames();
  ASSERT_TRUE(c.Send(Bytes{1, 0, 0})) << c.Error();
  ASSERT_TRUE(peer.WaitFrames(1, 5000));
  EXPECT_EQ(peer.Frames().back().body, (Bytes{1, 0, 0}));
}

}  // namespace
}  // namespace halltest
