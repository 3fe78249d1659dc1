#pragma once
// LayerTables: the process-wide run-time tables of the validity and scrambling layers,
// generated from the seed of the last handshake answer (client) or the server's own seed.
//
// Both tables come from a private generator (the Windows runtime's sequence, so that both
// ends derive the same tables) seeded with the seed; the process-wide random generator is
// never touched. Validity entry i and key byte i are drawn alternately.
//
// Threads: any. A rebuild and the readers are serialised by the object's lock, so a reader
// sees the whole of one table set; a scramble copies its 16-byte key window out first.

#include <array>
#include <cstdint>
#include <mutex>

class LayerTables {
 public:
  static constexpr int kKeyWindow = 16;
  static constexpr std::uint32_t kMaxWindow = 239;  // 256 - 16 - 1

  static LayerTables& GetInstance();

  void Build(std::uint32_t seed);
  std::uint32_t GetSeed() const;
  std::uint32_t GetValidity(std::uint8_t index) const;
  // The key bytes at window..window+15; window must not exceed kMaxWindow.
  void CopyKey(std::uint32_t window, unsigned char out[kKeyWindow]) const;

 private:
  mutable std::mutex m_lock;
  std::uint32_t m_seed = 0;
  std::array<std::uint32_t, 256> m_validity{};
  std::array<unsigned char, 256> m_key{};
};

// Sets the shared seed and fills both tables from it.
void BuildLayerTables(std::uint32_t seed);
