#pragma once
// sock::CutFrames: how every TCP receiver of the library (the client socket, the server's
// connections, the outgoing completion-port connection) cuts frames out of the bytes it
// has received.
//
// A head announcing more than 8187 bytes is logged ("收到的数据包长度过大 丢弃此包")
// and exactly that frame is skipped, also when its bytes arrive in later reads: the count
// still owed is kept per connection in `skip`, so the next head is read where it begins
// and the connection stays in step.
//
// Threads: the thread that receives for the connection (one at a time).

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "socket/ErrorLog.h"
#include "socket/LayerHeaders.h"

namespace sock {

// Cuts the whole frames in buffer[0, held) and hands each to onFrame(frame, n): frame
// points at its 5-byte head, n is the length the head announces. Returns the bytes kept
// (an incomplete frame), which are moved to the buffer's start.
template <class OnFrame>
int CutFrames(unsigned char* buffer, int held, std::uint64_t& skip, const char* module, OnFrame&& onFrame) {
  using wire::kFrameHeadSize;
  int pos = 0;
  if (skip > 0) {
    const int skipped = static_cast<int>(std::min<std::uint64_t>(skip, static_cast<std::uint64_t>(held)));
    pos = skipped;
    skip -= static_cast<std::uint64_t>(skipped);
  }
  while (held - pos > kFrameHeadSize) {
    const std::uint32_t n = wire::Load<std::uint32_t>(buffer + pos);
    if (n > static_cast<std::uint32_t>(wire::kMaxBody)) {
      Log(module, static_cast<int>(n), 0, "收到的数据包长度过大 丢弃此包");
      const std::uint64_t frame = static_cast<std::uint64_t>(n) + kFrameHeadSize;
      const std::uint64_t available = static_cast<std::uint64_t>(held - pos);
      if (frame <= available) {
        pos += static_cast<int>(frame);
        continue;
      }
      skip = frame - available;
      pos = held;
      break;
    }
    const int length = static_cast<int>(n);
    if (held - pos < length + kFrameHeadSize) break;
    onFrame(buffer + pos, length);
    pos += length + kFrameHeadSize;
  }
  const int left = held - pos;
  if (left > 0 && pos > 0) std::memmove(buffer, buffer + pos, static_cast<std::size_t>(left));
  return left;
}

}  // namespace sock
