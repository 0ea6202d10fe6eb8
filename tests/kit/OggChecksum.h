#pragma once
// The checksum of an Ogg page (CRC-32 with polynomial 0x04C11DB7, no
// reflection, over the page with its checksum field zeroed): what tests and
// fuzz entries that make or change Ogg pages must set for libogg to take
// the page.
#include <array>
#include <cstddef>
#include <cstdint>

namespace tavtest {

inline uint32_t OggChecksum(const unsigned char* page, size_t size) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> made{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t value = i << 24;
      for (int bit = 0; bit < 8; ++bit) value = (value & 0x80000000u) ? (value << 1) ^ 0x04C11DB7u : value << 1;
      made[i] = value;
    }
    return made;
  }();
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ page[i]) & 0xFF];
  return crc;
}

}  // namespace tavtest
