#include "plugins/audio/WaveLayout.h"

#include <cstdint>
#include <cstring>

#include <SFML/System/InputStream.hpp>

#include "plugins/audio/SoundData.h"

namespace Audio {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The sub-format GUID of PCM samples in an extensible "fmt " chunk.
constexpr unsigned char kPcmSubformat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                             0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// A plain "fmt " chunk's fields; an extensible one adds 24 bytes.
constexpr int64_t kPlainFormat = 16;
constexpr int64_t kExtensibleFormat = 40;

bool ReadAt(sf::InputStream& stream, int64_t at, unsigned char* bytes, int64_t count) {
  return stream.seek(at) == at && stream.read(bytes, count) == count;
}

uint16_t U16(const unsigned char* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

uint32_t U32(const unsigned char* bytes) { return U16(bytes) | static_cast<uint32_t>(U16(bytes + 2)) << 16; }

// The "fmt " chunk's body of `length` bytes at `at`.
bool FormatSound(sf::InputStream& stream, int64_t at, int64_t length) {
  unsigned char fields[kExtensibleFormat];
  if (length < kPlainFormat || !ReadAt(stream, at, fields, kPlainFormat)) return false;
  const uint16_t format = U16(fields);
  const uint16_t channels = U16(fields + 2);
  const uint32_t rate = U32(fields + 4);
  const uint16_t bits = U16(fields + 14);
  if (format != kFormatPcm && format != kFormatExtensible) return false;
  if (channels < 1 || channels > kMaxChannels || rate < 1 || rate > kMaxSampleRate) return false;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (format == kFormatPcm) return true;
  if (length < kExtensibleFormat ||
      !ReadAt(stream, at + kPlainFormat, fields + kPlainFormat, kExtensibleFormat - kPlainFormat))
    return false;
  // The reader takes only whole-container samples of PCM.
  return U16(fields + 18) == bits && std::memcmp(fields + 24, kPcmSubformat, sizeof kPcmSubformat) == 0;
}

}  // namespace

bool WaveLayoutSound(sf::InputStream& stream) {
  const int64_t size = stream.getSize();
  unsigned char header[12];
  if (size < 12 || !ReadAt(stream, 0, header, 12) || std::memcmp(header, "RIFF", 4) != 0 ||
      std::memcmp(header + 8, "WAVE", 4) != 0)
    return true;
  bool formatSeen = false;
  // Each chunk moves on by at least its 8-byte header: the walk ends.
  for (int64_t at = 12;;) {
    unsigned char chunk[8];
    if (size - at < 8 || !ReadAt(stream, at, chunk, 8)) return false;
    const int64_t body = at + 8;
    const int64_t length = U32(chunk + 4);
    if (length > size - body) return false;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (!FormatSound(stream, body, length)) return false;
      formatSeen = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      return formatSeen;
    }
    at = body + length;
  }
}

}  // namespace Audio
