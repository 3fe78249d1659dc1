/*
 * Generates the validity and key tables from a seed and hands out single entries or copied key
 * windows under one lock.
 */
#include "socket/LayerTables.h"

#include <cstring>

#include "platform/kernel/Crt.h"

LayerTables& LayerTables::GetInstance() {
  static LayerTables tables;
  return tables;
}

void LayerTables::Build(std::uint32_t seed) {
  crt::RandGen generator(seed);
  std::array<std::uint32_t, 256> validity;
  std::array<unsigned char, 256> key;
  // The draw order is part of the protocol: entry i must be drawn before key byte i, or the two
  // ends' tables differ.
  for (int i = 0; i < 256; ++i) {
    validity[i] = static_cast<std::uint32_t>(generator.Next());
    key[i] = static_cast<unsigned char>(generator.Next() & 0xFF);
  }
  // The tables are filled in locals first, so readers wait only for the copy.
  std::lock_guard<std::mutex> guard(m_lock);
  m_seed = seed;
  m_validity = validity;
  m_key = key;
}

std::uint32_t LayerTables::GetSeed() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_seed;
}

std::uint32_t LayerTables::GetValidity(std::uint8_t index) const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_validity[index];
}

void LayerTables::CopyKey(std::uint32_t window, unsigned char out[kKeyWindow]) const {
  // Keeps the 16 bytes read inside the table; window 239 ends at index 254.
  if (window > kMaxWindow) window = kMaxWindow;
  std::lock_guard<std::mutex> guard(m_lock);
  std::memcpy(out, m_key.data() + window, kKeyWindow);
}

void BuildLayerTables(std::uint32_t seed) { LayerTables::GetInstance().Build(seed); }
