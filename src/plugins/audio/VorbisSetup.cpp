#include "plugins/audio/VorbisSetup.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <SFML/System/InputStream.hpp>

namespace Audio {

namespace {

constexpr int kOggHeader = 27;

// Reads the first packets of the stream's first logical bitstream, page by
// page; each packet's bytes as they arrive.
class OggPackets {
 public:
  explicit OggPackets(sf::InputStream& stream) : mStream(stream) {}

  // The next whole packet; false when the pages end first or are no Ogg.
  bool Next(std::string& packet) {
    packet.clear();
    for (;;) {
      while (mSegment < mSegments.size()) {
        const unsigned lacing = mSegments[mSegment++];
        packet.append(mBody, mBodyAt, lacing);
        mBodyAt += lacing;
        if (lacing < 255) return true;
      }
      if (!NextPage()) return false;
    }
  }

 private:
  bool NextPage() {
    for (;;) {
      unsigned char header[kOggHeader];
      if (mStream.seek(mAt) != mAt || mStream.read(header, kOggHeader) != kOggHeader) return false;
      if (std::memcmp(header, "OggS", 4) != 0 || header[4] != 0) return false;
      const uint32_t serial = header[14] | header[15] << 8 | header[16] << 16 | uint32_t(header[17]) << 24;
      const unsigned count = header[26];
      mSegments.assign(count, 0);
      if (count > 0 && mStream.read(mSegments.data(), count) != count) return false;
      int64_t length = 0;
      for (const unsigned char lacing : mSegments) length += lacing;
      mBody.assign(static_cast<size_t>(length), '\0');
      if (length > 0 && mStream.read(mBody.data(), length) != length) return false;
      mAt += kOggHeader + count + length;
      if (!mSerialKnown) {
        mSerial = serial;
        mSerialKnown = true;
      }
      // Pages of other logical bitstreams are passed over.
      if (serial != mSerial) continue;
      mSegment = 0;
      mBodyAt = 0;
      return true;
    }
  }

  sf::InputStream& mStream;
  int64_t mAt = 0;
  std::vector<unsigned char> mSegments;
  size_t mSegment = 0;
  std::string mBody;
  size_t mBodyAt = 0;
  uint32_t mSerial = 0;
  bool mSerialKnown = false;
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

bool VorbisCodebooksSound(sf::InputStream& stream) {
  unsigned char magic[4];
  if (stream.seek(0) != 0 || stream.read(magic, 4) != 4 || std::memcmp(magic, "OggS", 4) != 0) return true;
  OggPackets packets(stream);
  std::string packet;
  if (!packets.Next(packet)) return false;
  if (!IsVorbisHeader(packet, 1)) return true;
  // The comment header, then the setup header.
  if (!packets.Next(packet) || !packets.Next(packet) || !IsVorbisHeader(packet, 5)) return false;
  VorbisBits bits(packet);
  uint64_t count = 0;
  if (!bits.Skip(7 * 8) || !bits.Read(8, count)) return false;
  for (uint64_t book = 0; book <= count; ++book)
    if (!CodebookSound(bits)) return false;
  return true;
}

}  // namespace Audio
