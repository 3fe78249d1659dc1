// The bytes a peer sends over TCP: cut into frames as every receiver cuts them and each
// frame unpacked through the layers, on the client side or the server side. The first
// byte chooses the side (bit 0) and the size of the reads the bytes arrive in (the rest),
// so frames and skipped oversized frames straddle reads as they do on a real connection.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "platform/kernel/Time.h"
#include "socket/BigDataBufferInfo.h"
#include "socket/FrameCutter.h"
#include "socket/LayerHeaders.h"
#include "socket/LayerTables.h"
#include "socket/ParseLayerBase.h"
#include "socket/SocketBase.h"

namespace {

// A socket without connection that takes every flag set, as a peer's answer may set it.
class Socket : public sock::CSocketBase {
 public:
  int GetLayerName() override { return 0xFF; }
};

constexpr int kReceiveBuffer = 16384;
constexpr int kMaxRead = 8192;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Setup();
  static const bool tables = [] {
    BuildLayerTables(0xC0FFEE);
    // The layers read the tick count (the big-data layer's reassembly, the windows drawn
    // from a generator seeded with it): it stands still, or one input would run
    // differently from one moment to the next.
    platform::SetMonotonicClockOverride([] { return std::int64_t{1'000'000'000}; });
    return true;
  }();
  (void)tables;
  if (size < 1) return 0;
  const bool server = data[0] & 1;
  const int read = 1 + (data[0] >> 1) * (kMaxRead / 128);
  ++data;
  --size;

  Socket socket;
  unsigned char buffer[kReceiveBuffer];
  int held = 0;
  std::uint64_t skip = 0;
  std::size_t at = 0;
  while (at < size) {
    const int got = static_cast<int>(std::min<std::size_t>({size - at, static_cast<std::size_t>(read),
                                                            static_cast<std::size_t>(kReceiveBuffer - held)}));
    std::memcpy(buffer + held, data + at, static_cast<std::size_t>(got));
    at += static_cast<std::size_t>(got);
    held = sock::CutFrames(buffer, held + got, skip, "fuzz", [&](unsigned char* frame, int length) {
      unsigned char* cursor = nullptr;
      int delivered = 0;
      CRUnpackParams params;
      const unsigned char* body = frame + sock::wire::kFrameHeadSize;
      const _EMParseResult result = server ? socket.Unpack_S_Layer(body, length, cursor, delivered, &params)
                                           : socket.Unpack_C_Layer(body, length, cursor, delivered, &params);
      socket.DeliverUnpacked(result, cursor, delivered, length, params, true);
    });
    if (held >= kReceiveBuffer) held = 0;  // a receiver drops what cannot be a frame
  }
  return 0;
}
