// Frames and the layer chain: byte images of packed frames, unpacking of the headers a
// peer may send, the handshake layer's answers and the shared tables.

#include <gtest/gtest.h>

#include <cstring>

#include "RecordingSocket.h"
#include "TestPeer.h"
#include "base/HighResClock.h"
#include "socket/LayerBridges.h"
#include "socket/LayerDataEncrypt.h"
#include "socket/LayerDataValidity.h"
#include "socket/LayerHeaders.h"
#include "socket/LayerTables.h"
#include "socket/LayerTimeSynchronal.h"

namespace testpeer {
namespace {

// Tests build the process's tables and the peer's own from this same seed, otherwise no check
// value or key would match.
constexpr std::uint32_t kSeed = 0xC0FFEE;

// Unpacks a frame (head included) on the client side; returns the result and the payload.
struct Unpacked {
  _EMParseResult result;
  Bytes payload;
};

// Passes the body, which starts after the 4-byte length and the header count. The count is no
// argument, so it can only be read from the byte in front of the body; the frame must therefore
// stay in one buffer. The frame is taken by value, so changes made while unpacking stay in this
// copy.
Unpacked UnpackClient(sock::CSocketBase& socket, Bytes frame, CRUnpackParams* params = nullptr) {
  unsigned char* cursor = nullptr;
  int length = 0;
  CRUnpackParams local;
  const _EMParseResult r = socket.Unpack_C_Layer(frame.data() + 5, static_cast<int>(frame.size() - 5),
                                                 cursor, length, params ? params : &local);
  Unpacked out{r, {}};
  // The cursor is read only for a delivered frame, and its bytes are copied out before the local
  // frame goes away. Every other result comes back with an empty payload.
  if (r == EMParse_Deliver) out.payload.assign(cursor, cursor + length);
  return out;
}

Unpacked UnpackServer(sock::CSocketBase& socket, Bytes frame) {
  unsigned char* cursor = nullptr;
  int length = 0;
  CRUnpackParams params;
  const _EMParseResult r = socket.Unpack_S_Layer(frame.data() + 5, static_cast<int>(frame.size() - 5),
                                                 cursor, length, &params);
  Unpacked out{r, {}};
  if (r == EMParse_Deliver) out.payload.assign(cursor, cursor + length);
  return out;
}

// Packs a payload with the flags; returns the whole frame.
Bytes PackClient(sock::CSocketBase& socket, unsigned short flags, const Bytes& payload, int* count) {
  unsigned char buffer[8192];
  // The payload goes to the very end of the buffer because the headers and the head are put in
  // front of it. With 11 payload bytes, 8181 bytes are left for them.
  unsigned char* at = buffer + sizeof buffer - payload.size();
  std::memcpy(at, payload.data(), payload.size());
  unsigned char* out = nullptr;
  int length = 0;
  *count = socket.Pack_C_Layer(flags, at, static_cast<int>(payload.size()), out, length, nullptr);
  return Bytes(out, out + length);
}

// The first byte is 0x68, which is no header id although it contains the bit 8. Header reading
// therefore ends here even when the count promises more headers.
const Bytes kPayload = {'h', 'e', 'l', 'l', 'o', ' ', 'f', 'r', 'a', 'm', 'e'};

TEST(Frame, HandshakeFlagsPackTheHeadOnly) {
  CaptureSocket socket;
  int count = -1;
  const Bytes frame = PackClient(socket, 1, kPayload, &count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(frame, MakeFrame(0, kPayload));
  EXPECT_EQ(sock::CSocketBase::HeaderRoom(1), 5);
  // The room is 5 bytes for the head plus a fixed size per flag: 11 for 2, 12 for 4, 11 for 8, 8
  // for 16 and 16 for 128, together 63. Flag 1 adds nothing.
  EXPECT_EQ(sock::CSocketBase::HeaderRoom(2 | 4 | 8 | 16 | 128), 5 + 11 + 12 + 11 + 8 + 16);
}

TEST(Frame, ValidityScramblingTimeOrderAndServerRoundTrip) {
  BuildLayerTables(kSeed);
  // The time layer is the process's: a request made by another test's connection less
  // than the interval ago would keep this frame from carrying one.
  const CLayerTimeSynchronal& time = CLayerTimeSynchronal::GetInstance();
  while (HighResClock::GetInstance().Sample() - time.GetLastRequestTime() <= CLayerTimeSynchronal::kRequestInterval + 0.1)
    Sleep(20);
  CaptureSocket client;
  int count = 0;
  const Bytes frame = PackClient(client, 2 | 4 | 8, kPayload, &count);
  ASSERT_EQ(count, 3);
  ASSERT_EQ(frame.size(), 5 + 11 + 12 + 11 + kPayload.size());
  EXPECT_EQ(frame[4], 3);
  // The length counts the bytes after the 5-byte head: 11 + 12 + 11 + 11 = 45, in a frame of 50
  // bytes.
  EXPECT_EQ(frame[0], 11 + 12 + 11 + kPayload.size());
  EXPECT_EQ((Bytes{frame[5], frame[6], frame[7]}), (Bytes{2, 0, 11}));
  // The scrambling header follows the 11-byte validity header, so it starts at 5 + 11 = 16, and
  // its key length is at offset 7 within it, frame byte 23. The time header behind it can't be
  // compared here because it is already scrambled.
  EXPECT_EQ((Bytes{frame[16], frame[17], frame[18]}), (Bytes{4, 0, 12}));
  EXPECT_EQ(frame[23], 16);  // key length

  // The peer's own tables check the validity value of the frame.
  const PeerTables tables(kSeed);
  std::uint32_t position, check;
  std::memcpy(&position, &frame[8], 4);
  std::memcpy(&check, &frame[12], 4);
  // The validity value covers what follows its own header, here 50 - 16 = 34 bytes, including the
  // scrambling header. The position counts backwards from the end of the frame: 0 means frame[49]
  // and 33 means frame[16].
  const std::size_t n = frame.size() - 16;
  ASSERT_LT(position, n);
  EXPECT_EQ(check, tables.validity[frame[16 + n - 1 - position]]);

  // A server unpacks it: the payload comes back and the time request (inside the
  // scrambled part) is answered with one 19-byte header.
  CaptureSocket server;
  const Unpacked unpacked = UnpackServer(server, frame);
  EXPECT_EQ(unpacked.result, EMParse_Deliver);
  EXPECT_EQ(unpacked.payload, kPayload);
  ASSERT_EQ(server.sent.size(), 1u);
  EXPECT_EQ(server.sent[0].headerCount, 1);
  ASSERT_EQ(server.sent[0].bytes.size(), 19u);
  EXPECT_EQ((Bytes{server.sent[0].bytes[0], server.sent[0].bytes[1], server.sent[0].bytes[2]}),
            (Bytes{8, 1, 19}));
}

TEST(Frame, PeerBuiltValidityAndScramblingAreDelivered) {
  BuildLayerTables(kSeed);
  const PeerTables tables(kSeed);
  CaptureSocket socket;
  // 0 and 239 are the ends of the accepted range; 240 is among the refused headers in the next
  // test.
  for (std::uint32_t window : {0u, 17u, 239u}) {
    Bytes scrambled = kPayload;
    // The helper scrambles the copy it is given, so it must run before that copy is joined behind
    // the header.
    const Bytes scramble = ScrambleHeaderFor(tables, scrambled, window);
    const Bytes inner = Concat({scramble, scrambled});
    // The validity header is built last because its check value is taken from the bytes as sent,
    // scrambling header and scrambled payload together. The receiver checks validity first and
    // unscrambles afterwards.
    const Bytes frame = MakeFrame(2, Concat({ValidityHeaderFor(tables, inner, 5), inner}));
    const Unpacked unpacked = UnpackClient(socket, frame);
    EXPECT_EQ(unpacked.result, EMParse_Deliver) << window;
    EXPECT_EQ(unpacked.payload, kPayload) << window;
  }
}

TEST(Frame, RefusedValidityAndScramblingHeaders) {
  BuildLayerTables(kSeed);
  const PeerTables tables(kSeed);
  CaptureSocket socket;
  // The log may already hold text from other tests, so only what is added from here on is
  // searched.
  const std::size_t logStart = ErrorLogSize();

  Bytes wrong = ValidityHeaderFor(tables, kPayload, 3);
  // Within the header, bytes 3 to 6 hold the position and 7 to 10 the check value, so this changes
  // the check value and leaves the position valid.
  wrong[7] ^= 0x55;  // check value
  EXPECT_EQ(UnpackClient(socket, MakeFrame(1, Concat({wrong, kPayload}))).result, EMParse_Stop);
  const std::string log = ErrorLogFrom(logStart);
  EXPECT_NE(log.find("模块: CLayerDataValidity::DV_C_OnParsing(...)"), std::string::npos) << log;
  EXPECT_NE(log.find("描述: 数据有效性层检测到无效的数据!"), std::string::npos);

  struct Case {
    const char* what;
    Bytes header;
  };
  Bytes plainMode = {4, 0, 12, 0, 0, 0, 0, 16, 0, 0, 0, 0};  // mode 0: bytes are plain
  // Each case breaks one rule and must stop the frame. The position counts from 0, so for 11
  // payload bytes 10 is the last valid one and 11 is refused. The pass-through claims 200 bytes in
  // a body of 3 + 11 = 14.
  const Case refused[] = {
      {"position equals the bytes after the header",
       ValidityHeaderFor(tables, kPayload, static_cast<std::uint32_t>(kPayload.size()))},
      {"validity sub-type 1", Concat({Bytes{2, 1, 11}, U32(0), U32(0)})},
      {"validity length 10", Concat({Bytes{2, 0, 10}, U32(0), U32(0)})},
      {"scrambling window 240", Bytes{4, 0, 12, 240, 0, 0, 0, 16, 1, 0, 0, 0}},
      {"scrambling sub-type 2", Bytes{4, 2, 12, 0, 0, 0, 0, 16, 1, 0, 0, 0}},
      {"handshake sub-type 0 to a client", HelloHeader()},
      {"time request to a client", Concat({Bytes{8, 0, 11}, Bytes(8, 0)})},
      {"time answer of length 18", Concat({Bytes{8, 1, 18}, Bytes(16, 0)})},
      {"pass-through longer than the frame", Bytes{8, 2, 200}},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(UnpackClient(socket, MakeFrame(1, Concat({c.header, kPayload}))).result, EMParse_Stop)
        << c.what;
  }
  // The counterpart to the refused cases: the same header layout with window 0 and mode 0 is
  // accepted, and the payload comes through unchanged.
  const Unpacked plain = UnpackClient(socket, MakeFrame(1, Concat({plainMode, kPayload})));
  EXPECT_EQ(plain.result, EMParse_Deliver);
  EXPECT_EQ(plain.payload, kPayload);
}

TEST(Frame, HeaderCountsAndUnknownHeaders) {
  CaptureSocket socket;
  struct Case {
    const char* what;
    Bytes frame;
    Bytes payload;
  };
  // The count is an upper limit, not a promise: reading stops early at an unknown id or when fewer
  // than 3 bytes remain, and the rest is payload. A header's length includes its own first 3
  // bytes, so {1, 2, 5, 9, 9} is skipped as a whole.
  const Case cases[] = {
      {"count 0 delivers the whole body", MakeFrame(0, kPayload), kPayload},
      {"a header of id 3 starts the payload", MakeFrame(1, Concat({Bytes{3, 0, 3}, kPayload})),
       Concat({Bytes{3, 0, 3}, kPayload})},
      {"a server pass-through is skipped", MakeFrame(1, Concat({TimePassThrough3(), kPayload})),
       kPayload},
      {"a handshake pass-through is skipped", MakeFrame(1, Concat({Bytes{1, 2, 5, 9, 9}, kPayload})),
       kPayload},
      {"a count beyond the headers delivers the rest", MakeFrame(5, Concat({TimePassThrough3(), kPayload})),
       kPayload},
      {"fewer than 3 bytes left end the headers", MakeFrame(3, Concat({TimePassThrough3(), Bytes{8, 2}})),
       Bytes{8, 2}},
  };
  for (const Case& c : cases) {
    const Unpacked unpacked = UnpackClient(socket, c.frame);
    EXPECT_EQ(unpacked.result, EMParse_Deliver) << c.what;
    EXPECT_EQ(unpacked.payload, c.payload) << c.what;
  }
  // A time answer alone is consumed (after a reset, any round trip is the best so far).
  CLayerTimeSynchronal& time = CLayerTimeSynchronal::GetInstance();
  ASSERT_TRUE(CLayerTimeSynchronal::TS_C_OnConnect(&time, &socket, 0));
  EXPECT_EQ(UnpackClient(socket, MakeFrame(1, TimeAnswerHeader(1.0, 2.0))).result, EMParse_Stop);
  // A refused header also gives EMParse_Stop, so only the recorded server time shows that the
  // answer was accepted.
  EXPECT_EQ(socket.serverTimes.size(), 1u);
}

TEST(Frame, ServerAnswersTheHelloWithItsFlagsAndSeed) {
  BuildLayerTables(0x11223344);
  // The handshake layer is shared by the process, and its name is what the answer carries as
  // flags. Setting it to 1 makes the expected bytes independent of the chain an earlier test left
  // behind.
  CParseLayerBase::GetShakeLayer().SetLayerName(1);
  CaptureSocket server;
  EXPECT_EQ(UnpackServer(server, MakeFrame(1, HelloHeader())).result, EMParse_Stop);
  ASSERT_EQ(server.sent.size(), 1u);
  EXPECT_EQ(server.sent[0].headerCount, 1);
  // As a frame: 0B 00 00 00, 01, then 01 01 0B, flags and seed little-endian.
  EXPECT_EQ(MakeFrame(server.sent[0].headerCount, server.sent[0].bytes),
            (Bytes{0x0B, 0, 0, 0, 1, 1, 1, 0x0B, 1, 0, 0, 0, 0x44, 0x33, 0x22, 0x11}));
}

TEST(Frame, AnAnswerNobodyAwaitsChangesNothing) {
  BuildLayerTables(77);
  CaptureSocket socket;  // no chain head, nobody awaits
  // The answer offers seed 78 while the tables were built from 77, so a table rebuild would show
  // in the seed checked next.
  EXPECT_EQ(UnpackClient(socket, MakeFrame(1, AnswerHeader(255, 78))).result, EMParse_Stop);
  EXPECT_EQ(LayerTables::GetInstance().GetSeed(), 77u);
}

TEST(Frame, BridgeProbeIsEchoedAndEchoDelivered) {
  CaptureSocket socket;
  const Unpacked probed = UnpackClient(socket, MakeFrame(1, Concat({BridgeProbeHeader(3, 0xABCD), kPayload})));
  EXPECT_EQ(probed.result, EMParse_Deliver);
  EXPECT_EQ(probed.payload, kPayload);
  ASSERT_EQ(socket.sent.size(), 1u);
  EXPECT_EQ(socket.sent[0].headerCount, 1);
  // The echo repeats the probe's number 3 and its value in little-endian order, 0xABCD as CD AB 00
  // 00, with 2 as the sub-type.
  EXPECT_EQ(socket.sent[0].bytes, (Bytes{16, 2, 8, 3, 0xCD, 0xAB, 0, 0}));

  const Bytes echo = {16, 2, 8, 3, 0, 0, 0, 0};
  const Unpacked echoed = UnpackClient(socket, MakeFrame(1, Concat({echo, kPayload})));
  EXPECT_EQ(echoed.result, EMParse_Deliver);
  // Unlike the probe, whose header is taken off, an echo is delivered with its 8 header bytes
  // still in front of the payload.
  EXPECT_EQ(echoed.payload, Concat({echo, kPayload}));
  EXPECT_EQ(UnpackClient(socket, MakeFrame(1, Concat({Bytes{16, 0, 11}, Bytes(8, 0)}))).result,
            EMParse_Stop);  // a relay request to a client
}

TEST(Frame, LargeMessageChunksAreReassembledAndCheckedAgainstBounds) {
  CaptureSocket socket;
  Bytes message(1700);
  // The pattern makes a misplaced chunk visible: byte 800 is 5600 mod 256 = 224, whereas byte 0 is
  // 0.
  for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<std::uint8_t>(i * 7);
  // A chunk header announces the bytes left from this chunk on, not an offset. For a message of
  // 1700 bytes the chunk at 800 announces 900, and the receiver finds its place as 1700 - 900 =
  // 800. Flag 1 marks the first chunk, 2 the last and 0 those between.
  auto chunk = [&](std::uint8_t flags, std::size_t from, std::size_t n, std::uint32_t number = 9) {
    return MakeFrame(1, Concat({BigDataHeaderBytes(number, static_cast<std::uint32_t>(message.size() - from),
                                                   flags, static_cast<std::uint16_t>(n)),
                                Bytes(message.begin() + static_cast<long>(from),
                                      message.begin() + static_cast<long>(from + n))}));
  };
  CRUnpackParams params;
  EXPECT_EQ(UnpackClient(socket, chunk(0, 800, 100, 5), &params).result, EMParse_Chunk);  // never started
  EXPECT_EQ(socket.GetBigDataInbox().GetCount(), 0u);
  EXPECT_EQ(UnpackClient(socket, chunk(1, 0, 800), &params).result, EMParse_Chunk);
  EXPECT_EQ(UnpackClient(socket, chunk(0, 800, 800), &params).result, EMParse_Chunk);

  // Chunks that do not fit are dropped: past the message's end, past the frame's end.
  Bytes pastEnd = MakeFrame(1, Concat({BigDataHeaderBytes(9, 50, 0, 100), Bytes(100, 1)}));
  // 50 bytes left means offset 1650, and 1650 + 100 passes the end at 1700. A dropped chunk
  // returns the same result as a stored one, so it is the final comparison of the message that
  // proves nothing was written.
  EXPECT_EQ(UnpackClient(socket, pastEnd, &params).result, EMParse_Chunk);
  Bytes pastFrame = MakeFrame(1, Concat({BigDataHeaderBytes(9, 900, 0, 100, 60), Bytes(100, 1)}));
  EXPECT_EQ(UnpackClient(socket, pastFrame, &params).result, EMParse_Chunk);
  Bytes tooBig = MakeFrame(1, Concat({BigDataHeaderBytes(9, 0xFFFFFFFFu, 0, 10), Bytes(10, 1)}));
  EXPECT_EQ(UnpackClient(socket, tooBig, &params).result, EMParse_Chunk);

  // The last 100 bytes complete the message. This must be an ASSERT, since the record read below
  // is set only with this result.
  ASSERT_EQ(UnpackClient(socket, chunk(2, 1600, 100), &params).result, EMParse_BigData);
  ASSERT_NE(params.record, nullptr);
  EXPECT_EQ(Bytes(params.record->GetBuffer(), params.record->GetBuffer() + params.record->GetTotalLength()),
            message);
  // The finished record stays in the inbox's care until it is released with this call; after that
  // the inbox is empty.
  socket.GetBigDataInbox().Release(params.record);
  EXPECT_EQ(socket.GetBigDataInbox().GetCount(), 0u);

  // A first chunk announcing more than the limit allows is dropped.
  EXPECT_EQ(UnpackClient(socket, MakeFrame(1, Concat({BigDataHeaderBytes(3, 0xFFFFFFFFu, 1, 10), Bytes(10, 1)})),
                         &params).result,
            EMParse_Chunk);
  EXPECT_EQ(socket.GetBigDataInbox().GetCount(), 0u);
}

TEST(LayerChain, RebuildsInFlagOrderAndKeepsAnUnchangedChain) {
  CParseLayerBase head;
  head.SetLayerName(2);
  CParseLayerBase* validity = head.GetNext();
  ASSERT_NE(validity, nullptr);
  EXPECT_EQ(validity->GetLayerName(), 2u);
  head.SetLayerName(2);
  // Setting the same flags again must keep the existing nodes, so the pointer itself is compared
  // and not just the layer's name.
  EXPECT_EQ(head.GetNext(), validity);

  head.SetLayerName(255);
  std::vector<std::uint32_t> names;
  CParseLayerBase* previous = &head;
  // Walks forward and checks each back link on the way. Afterwards previous is the last node,
  // which GetLast must return too.
  for (CParseLayerBase* layer = head.GetNext(); layer; layer = layer->GetNext()) {
    EXPECT_EQ(layer->GetPrev(), previous);
    names.push_back(layer->GetLayerName());
    previous = layer;
  }
  // 255 has all eight bits set, yet only four of them add a node. Bit 1 stands for the head
  // itself, as the step back to 1 shows.
  EXPECT_EQ(names, (std::vector<std::uint32_t>{2, 4, 8, 16}));
  EXPECT_EQ(head.GetLast(), previous);
  EXPECT_NE(dynamic_cast<CLayerBridges*>(head.GetLast()), nullptr);
  head.SetLayerName(1);
  EXPECT_EQ(head.GetNext(), nullptr);
  EXPECT_EQ(head.GetLast(), &head);
}

TEST(LayerTables, SameSeedSameTablesAsThePeerDerives) {
  for (std::uint32_t seed : {0u, 1u, 0xDEADBEEFu}) {
    BuildLayerTables(seed);
    const PeerTables peer(seed);
    LayerTables& tables = LayerTables::GetInstance();
    EXPECT_EQ(tables.GetSeed(), seed);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(tables.GetValidity(static_cast<std::uint8_t>(i)), peer.validity[i]);
    // A key is the 16 bytes starting at the window, so window 17 must equal bytes 17 to 32 of the
    // peer's key table.
    for (std::uint32_t w = 0; w <= LayerTables::kMaxWindow; w += 17) {
      unsigned char key[16];
      tables.CopyKey(w, key);
      ASSERT_EQ(std::memcmp(key, peer.key + w, 16), 0);
    }
  }
}

}  // namespace
}  // namespace testpeer
