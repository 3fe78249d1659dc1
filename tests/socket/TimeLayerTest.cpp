// The time-synchronisation layer with the clock driven by the test.

#include <gtest/gtest.h>

#include <cstring>

#include "RecordingSocket.h"
#include "TestPeer.h"
#include "platform/kernel/Time.h"
#include "socket/LayerTimeSynchronal.h"

namespace testpeer {
namespace {

// Checks both ends of the time layer by calling its static packing and parsing functions directly,
// with no network. The fixture replaces the monotonic clock with a number that each test sets, so
// intervals and round trips are exact rather than measured. What the layer sends by itself lands
// in the capturing socket, where the tests read its bytes. The client end is tested for when it
// asks and how it derives the offset, the server end for how it answers.
class TimeLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetMonotonicClockOverride([this] { return nanoseconds_; });
  }
  // The clock lambda reads a member of this fixture, so it must be taken out before the fixture is
  // destroyed.
  void TearDown() override { platform::SetMonotonicClockOverride(nullptr); }
  void At(double seconds) { nanoseconds_ = static_cast<std::int64_t>(seconds * 1e9); }

  // Packs an empty data frame's header and returns it.
  Bytes PackHeader() {
    unsigned char buffer[64];
    // Packing works backwards from the end of the buffer: the layer moves cursor down and raises
    // length by what it puts in front.
    unsigned char* cursor = buffer + sizeof buffer;
    int length = 0;
    EXPECT_EQ(CLayerTimeSynchronal::TS_C_OnPacking(&layer_, &socket_, cursor, length, nullptr, 0,
                                                   nullptr, 0), 0);
    return Bytes(cursor, cursor + length);
  }

  int TakeAnswer(double clientTime, double serverTime) {
    Bytes header = TimeAnswerHeader(clientTime, serverTime);
    unsigned char* cursor = header.data();
    int length = static_cast<int>(header.size());
    return CLayerTimeSynchronal::TS_C_OnParsing(&layer_, &socket_, cursor, length, nullptr, 0);
  }

  std::int64_t nanoseconds_ = 0;
  CLayerTimeSynchronal layer_;
  CaptureSocket socket_;
};

TEST_F(TimeLayer, RequestsRideOnDataFramesAtMostEveryThreeSeconds) {
  At(100.0);
  Bytes first = PackHeader();
  // 3 leading bytes plus the 8 bytes of a double.
  ASSERT_EQ(first.size(), 11u);
  EXPECT_EQ(first[1], 0);  // request
  double stamp;
  std::memcpy(&stamp, &first[3], 8);
  EXPECT_EQ(stamp, 100.0);
  At(101.0);
  Bytes second = PackHeader();
  EXPECT_EQ((Bytes{second[0], second[1], second[2]}), (Bytes{8, 2, 11}));  // pass-through
  // 3.5 s after the request at 100.0 but only 2.5 s after the pass-through frame, so the interval
  // has to count from the last request.
  At(103.5);
  EXPECT_EQ(PackHeader()[1], 0);
}

TEST_F(TimeLayer, TheShortestRoundTripSetsTheOffset) {
  At(99.0);
  ASSERT_TRUE(CLayerTimeSynchronal::TS_C_OnConnect(&layer_, &socket_, 0));
  ASSERT_EQ(socket_.sent.size(), 1u);
  EXPECT_EQ(socket_.sent[0].headerCount, 1);
  EXPECT_EQ((Bytes{socket_.sent[0].bytes[0], socket_.sent[0].bytes[1], socket_.sent[0].bytes[2]}),
            (Bytes{8, 0, 11}));
  EXPECT_EQ(layer_.GetSmallestRoundTrip(), 3.0000000054977558e38);
  EXPECT_EQ(layer_.GetOffset(), 0.0);

  At(100.2);
  EXPECT_EQ(TakeAnswer(100.0, 50.0), 1);
  // The midpoint of the round trip, 100.0 + 0.2 / 2 = 100.1, less the server's 50.0 gives 50.1.
  EXPECT_NEAR(layer_.GetOffset(), 50.1, 1e-4);
  EXPECT_NEAR(layer_.GetLastRoundTrip(), 0.2, 1e-4);
  EXPECT_EQ(layer_.GetDone(), 1);
  ASSERT_EQ(socket_.serverTimes.size(), 1u);
  EXPECT_NEAR(socket_.serverTimes[0], 100.2 - 50.1, 1e-3);

  At(200.3);
  EXPECT_EQ(TakeAnswer(200.0, 120.0), 1);  // 0.3 s: worse, only the last round trip changes
  // This answer's own midpoint would give 200.15 - 120.0 = 80.15, so 50.1 shows that the offset
  // was kept.
  EXPECT_NEAR(layer_.GetOffset(), 50.1, 1e-4);
  EXPECT_NEAR(layer_.GetLastRoundTrip(), 0.3, 1e-4);
  EXPECT_EQ(socket_.serverTimes.size(), 1u);
}

TEST_F(TimeLayer, ServerAnswersARequestAndDeliversTheData) {
  At(500.0);
  layer_.SetServerOffset(400.0);
  Bytes frame = Concat({Bytes{8, 0, 11}, Bytes(8, 0), Bytes{'x', 'y'}});
  const double clientTime = 12.5;
  std::memcpy(&frame[3], &clientTime, 8);
  unsigned char* cursor = frame.data();
  int length = static_cast<int>(frame.size());
  EXPECT_EQ(CLayerTimeSynchronal::TS_S_OnParsing(&layer_, &socket_, cursor, length, nullptr, 0), 0);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(*cursor, 'x');
  ASSERT_EQ(socket_.sent.size(), 1u);
  const Bytes& answer = socket_.sent[0].bytes;
  // 3 leading bytes, the client's stamp echoed in 8 and the server's time in 8.
  ASSERT_EQ(answer.size(), 19u);  // as a frame: 24 bytes, N = 19, count 1
  EXPECT_EQ(MakeFrame(socket_.sent[0].headerCount, answer).size(), 24u);
  double echoed, serverTime;
  std::memcpy(&echoed, &answer[3], 8);
  std::memcpy(&serverTime, &answer[11], 8);
  EXPECT_EQ(echoed, 12.5);
  // 500.0 on the clock less the server offset of 400.0.
  EXPECT_NEAR(serverTime, 100.0, 1e-9);

  unsigned char buffer[8];
  unsigned char* out = buffer + sizeof buffer;
  int outLength = 0;
  EXPECT_EQ(CLayerTimeSynchronal::TS_S_OnPacking(&layer_, &socket_, out, outLength, nullptr, 0,
                                                 nullptr, 0), 0);
  EXPECT_EQ(Bytes(out, out + outLength), (Bytes{8, 2, 3}));
}

}  // namespace
}  // namespace testpeer
