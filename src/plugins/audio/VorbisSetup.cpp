#include "plugins/audio/VorbisSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <SFML/System/InputStream.hpp>

namespace Audio {

namespace {

constexpr size_t kOggHeader = 27;

// The pages of an Ogg file found as the Ogg library finds them: at the next
// capture pattern "OggS" whose page is whole and whose checksum holds; any
// other byte is passed over.
class OggPages {
 public:
  explicit OggPages(const std::string& bytes) : mBytes(bytes) {}

  // The next page's stream serial number, whether it begins its stream,
  // its lacing values and its body.
  bool Next(uint32_t& serial, bool& begins, const unsigned char*& lacing, size_t& count, const char*& body) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(mBytes.data());
    for (;; ++mAt) {
      mAt = mBytes.find("OggS", mAt);
      if (mAt == std::string::npos || mBytes.size() - mAt < kOggHeader) return false;
      const unsigned char* header = bytes + mAt;
      count = header[26];
      if (header[4] != 0 || mBytes.size() - mAt < kOggHeader + count) continue;
      size_t length = 0;
      for (size_t i = 0; i < count; ++i) length += header[kOggHeader + i];
      if (mBytes.size() - mAt < kOggHeader + count + length) continue;
      unsigned char head[kOggHeader + 255];
      std::memcpy(head, header, kOggHeader + count);
      std::memset(head + 22, 0, 4);
      uint32_t crc = OggChecksum(head, kOggHeader + count, 0);
      crc = OggChecksum(header + kOggHeader + count, length, crc);
      const uint32_t stored = header[22] | header[23] << 8 | header[24] << 16 | uint32_t(header[25]) << 24;
      if (crc != stored) continue;
      serial = header[14] | header[15] << 8 | header[16] << 16 | uint32_t(header[17]) << 24;
      begins = (header[5] & 2) != 0;
      lacing = header + kOggHeader;
      body = mBytes.data() + mAt + kOggHeader + count;
      mAt += kOggHeader + count + length;
      return true;
    }
  }

 private:
  const std::string& mBytes;
  size_t mAt = 0;
};

// The first three packets of one logical stream, as its pages bring them.
struct OggHeaders {
  std::vector<std::string> packets{std::string()};
  bool Done() const { return packets.size() > 3; }
  void Add(const unsigned char* lacing, size_t count, const char* body) {
    for (size_t i = 0; i < count && !Done(); ++i) {
      packets.back().append(body, lacing[i]);
      body += lacing[i];
      if (lacing[i] < 255) packets.emplace_back();
    }
  }
};

// Vorbis packs its fields from the lowest bit of each byte up.
class VorbisBits {
 public:
  explicit VorbisBits(const std::string& bytes) : mBytes(bytes) {}
  // False once a read runs past the packet.
  bool Read(int bits, uint64_t& value) {
    value = 0;
    if (bits > 64 || mBit + uint64_t(bits) > uint64_t(mBytes.size()) * 8) return false;
    for (int i = 0; i < bits; ++i, ++mBit)
      if ((static_cast<unsigned char>(mBytes[mBit / 8]) >> (mBit % 8)) & 1) value |= uint64_t(1) << i;
    return true;
  }
  bool Skip(uint64_t bits) {
    if (mBit + bits > uint64_t(mBytes.size()) * 8) return false;
    mBit += bits;
    return true;
  }

 private:
  const std::string& mBytes;
  uint64_t mBit = 0;
};

int BitsFor(uint64_t value) {
  int bits = 0;
  for (; value; value >>= 1) ++bits;
  return bits;
}

// The number of values of a lookup of type 1: the largest whole v with
// v^dimension <= entries.
uint64_t Type1Values(uint64_t entries, uint64_t dimension) {
  uint64_t values = static_cast<uint64_t>(std::floor(std::pow(double(entries), 1.0 / double(dimension))));
  const auto fits = [&](uint64_t v) {
    double product = 1;
    for (uint64_t i = 0; i < dimension && product <= double(entries); ++i) product *= double(v);
    return product <= double(entries);
  };
  while (fits(values + 1)) ++values;
  while (values > 0 && !fits(values)) --values;
  return values;
}

// One codebook; false when it does not read whole, has dimension 0 or its
// code lengths make no whole code tree (too many codes of a length, or too
// few to fill the tree, unless a single entry is used): the library refuses
// such a tree when it prepares to decode, but leaves the codebooks it had
// not prepared zeroed for a later seek to divide by.
bool CodebookSound(VorbisBits& bits) {
  uint64_t sync = 0, dimension = 0, entries = 0, ordered = 0;
  if (!bits.Read(24, sync) || sync != 0x564342 || !bits.Read(16, dimension) || dimension == 0 ||
      !bits.Read(24, entries) || !bits.Read(1, ordered))
    return false;
  // The share of the code tree the used entries take, in units of 2^-32.
  uint64_t taken = 0;
  uint64_t used = 0;
  const auto use = [&](uint64_t length, uint64_t count) {
    taken += count << (32 - length);
    used += count;
  };
  uint64_t value = 0;
  if (!ordered) {
    uint64_t sparse = 0;
    if (!bits.Read(1, sparse)) return false;
    for (uint64_t i = 0; i < entries; ++i) {
      if (sparse) {
        if (!bits.Read(1, value)) return false;
        if (!value) continue;
      }
      if (!bits.Read(5, value)) return false;
      use(value + 1, 1);
    }
  } else {
    uint64_t length = 0;
    if (!bits.Read(5, length)) return false;
    ++length;
    for (uint64_t entry = 0; entry < entries; ++length) {
      if (length > 32 || !bits.Read(BitsFor(entries - entry), value) || value > entries - entry) return false;
      use(length, value);
      entry += value;
    }
  }
  if (used > 1 && taken != uint64_t(1) << 32) return false;
  uint64_t lookup = 0;
  if (!bits.Read(4, lookup)) return false;
  if (lookup == 0) return true;
  if (lookup > 2) return false;
  uint64_t valueBits = 0, sequence = 0;
  if (!bits.Skip(64) || !bits.Read(4, valueBits) || !bits.Read(1, sequence)) return false;
  const uint64_t values = lookup == 1 ? Type1Values(entries, dimension) : entries * dimension;
  return bits.Skip(values * (valueBits + 1));
}

bool IsVorbisHeader(const std::string& packet, unsigned char type) {
  return packet.size() >= 7 && static_cast<unsigned char>(packet[0]) == type && packet.compare(1, 6, "vorbis") == 0;
}

}  // namespace

uint32_t OggChecksum(const unsigned char* bytes, size_t count, uint32_t crc) {
  static const std::vector<uint32_t> table = [] {
    std::vector<uint32_t> made(256);
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r << 1) ^ ((r & 0x80000000u) ? 0x04C11DB7u : 0u);
      made[i] = r;
    }
    return made;
  }();
  for (size_t i = 0; i < count; ++i) crc = (crc << 8) ^ table[((crc >> 24) & 0xFF) ^ bytes[i]];
  return crc;
}

bool VorbisCodebooksSound(sf::InputStream& stream) {
  const int64_t size = stream.getSize();
  if (size < 4 || stream.seek(0) != 0) return true;
  // The Ogg library takes a file only when its first page begins within
  // its first read of 64 KiB: another file is not read whole here.
  constexpr int64_t kFirstPageWithin = 65536 + kOggHeader;
  std::string bytes(static_cast<size_t>(std::min(size, kFirstPageWithin)), '\0');
  if (stream.read(bytes.data(), int64_t(bytes.size())) != int64_t(bytes.size()) ||
      bytes.find("OggS") == std::string::npos)
    return true;
  bytes.resize(static_cast<size_t>(size));
  const int64_t rest = size - kFirstPageWithin;
  if (rest > 0 && stream.read(bytes.data() + kFirstPageWithin, rest) != rest) return false;
  // Every logical stream's headers, chained ones too: the library reads
  // each link's setup header when it opens a file it can seek in.
  std::map<uint32_t, OggHeaders> streams;
  OggPages pages(bytes);
  uint32_t serial = 0;
  bool begins = false;
  const unsigned char* lacing = nullptr;
  size_t count = 0;
  const char* body = nullptr;
  while (pages.Next(serial, begins, lacing, count, body)) {
    OggHeaders& headers = streams[serial];
    // A new link may reuse a serial number: its headers are read afresh.
    if (begins) headers = OggHeaders();
    if (headers.Done()) continue;
    headers.Add(lacing, count, body);
    if (!headers.Done()) continue;
    if (!IsVorbisHeader(headers.packets[0], 1)) continue;
    const std::string& setup = headers.packets[2];
    if (!IsVorbisHeader(setup, 5)) return false;
    VorbisBits bits(setup);
    uint64_t books = 0;
    if (!bits.Skip(7 * 8) || !bits.Read(8, books)) return false;
    for (uint64_t book = 0; book <= books; ++book)
      if (!CodebookSound(bits)) return false;
  }
  return true;
}

}  // namespace Audio
