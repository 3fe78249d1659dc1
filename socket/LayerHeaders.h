#pragma once
// The wire records of the socket library's TCP frames: the 5-byte frame head and the
// protocol-layer headers, all packed little-endian. Records are read and written with
// Load/Store (a byte copy), never through a cast pointer into a buffer.

#include <bit>
#include <cstdint>
#include <cstring>

namespace sock::wire {

static_assert(std::endian::native == std::endian::little, "wire records are little-endian");

// Layer ids, also the bits of a socket's layer flags.
enum : std::uint8_t {
  DFLayerName_Shake = 1,
  DFLayerName_DataValidity = 2,
  DFLayerName_DataEncrypt = 4,
  DFLayerName_TimeSynchronal = 8,
  DFLayerName_Bridges = 16,
  DFLayerName_BigData = 128,
};

inline constexpr int kFrameHeadSize = 5;
inline constexpr int kMaxFrameSize = 8192;
inline constexpr int kMaxBody = kMaxFrameSize - kFrameHeadSize;  // 8187: largest N accepted

#pragma pack(push, 1)

struct FrameHead {
  std::uint32_t length;  // N: bytes after the head
  std::uint8_t headerCount;
};

// The first three bytes of every layer header.
struct LayerHeader {
  std::uint8_t id;
  std::uint8_t subType;
  std::uint8_t length;  // of the whole header
};

struct ShakeAnswer {  // id 1, sub-type 1
  LayerHeader head;
  std::uint32_t flags;
  std::uint32_t seed;
};

struct ValidityHeader {  // id 2
  LayerHeader head;
  std::uint32_t position;
  std::uint32_t check;
};

struct ScrambleHeader {  // id 4
  LayerHeader head;
  std::uint32_t window;
  std::uint8_t keyLength;
  std::uint32_t mode;
};

struct TimeHeader {  // id 8, client request (0) or pass-through (2)
  LayerHeader head;
  double clientTime;
};

struct TimeAnswer {  // id 8, sub-type 1
  LayerHeader head;
  double clientTime;
  double serverTime;
};

struct BridgeProbe {  // id 16, probe (1) or echo (2)
  LayerHeader head;
  std::uint8_t tag;
  std::uint32_t value;
};

struct RelayRequest {  // id 16, sub-type 0
  LayerHeader head;
  std::uint16_t port;
  std::uint32_t address;  // network byte order
  std::uint16_t localPort;
};

struct BigDataHeader {  // id 128
  LayerHeader head;
  std::uint32_t number;
  std::uint32_t remaining;  // bytes from this chunk's first byte to the message's end
  std::uint8_t chunkFlags;  // bit 0 first, bit 1 last
  std::uint16_t chunkLength;
  std::uint16_t offset;  // from this header's first byte to the chunk
};

#pragma pack(pop)

static_assert(sizeof(FrameHead) == 5);
static_assert(sizeof(LayerHeader) == 3);
static_assert(sizeof(ShakeAnswer) == 11);
static_assert(sizeof(ValidityHeader) == 11);
static_assert(sizeof(ScrambleHeader) == 12);
static_assert(sizeof(TimeHeader) == 11);
static_assert(sizeof(TimeAnswer) == 19);
static_assert(sizeof(BridgeProbe) == 8);
static_assert(sizeof(RelayRequest) == 11);
static_assert(sizeof(BigDataHeader) == 16);

inline constexpr std::uint8_t kBigDataFirst = 1;
inline constexpr std::uint8_t kBigDataLast = 2;
inline constexpr int kBigDataChunk = 800;

template <class T>
T Load(const unsigned char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <class T>
void Store(unsigned char* at, const T& value) {
  std::memcpy(at, &value, sizeof value);
}

// A header of exactly `size` bytes starts at `at` and fits into the `left` bytes there.
inline bool HeaderIs(const unsigned char* at, int left, int size) {
  return left >= size && at[2] == size;
}

// A pass-through header: its own length, at least 3, within the bytes left.
inline bool PassThroughFits(const unsigned char* at, int left) {
  return left >= 3 && at[2] >= 3 && at[2] <= left;
}

}  // namespace sock::wire
