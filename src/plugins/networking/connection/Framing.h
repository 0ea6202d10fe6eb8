#pragma once
// The message framing of raw connections: a little-endian int32 total length
// (payload + 9), one kind byte, a little-endian int32 payload length, the
// payload. A frame is checked as soon as its fields have arrived, so a peer's
// declared length never decides what is allocated or awaited.
#include <bit>
#include <cstdint>
#include <cstring>

namespace Networking {

struct Frame {
  enum Status {
    // Fewer bytes than the frame needs; `length` is known once 4 bytes are there.
    Incomplete,
    Complete,
    // A length outside [kFrameHeader, kMaxFrameLength] or a payload length
    // other than length - kFrameHeader: the stream cannot be followed further.
    Invalid,
  };
  Status status = Incomplete;
  int64_t length = 0;  // the total length field as received (unsigned when read)
  uint8_t kind = 0;
  const uint8_t* payload = nullptr;
  int32_t payloadLength = 0;
};

inline constexpr int kFrameHeader = 9;
inline constexpr int64_t kMaxFrameLength = int64_t{64} << 20;
// The largest UDP payload over IPv4.
inline constexpr int64_t kMaxDatagram = 65507;

// The frame at the start of `available` bytes.
Frame ReadFrame(const uint8_t* data, int64_t available);
// The header of a frame of `kind` with a payload of that many bytes (here:
// it is written once per message queued).
inline void WriteFrameHeader(uint8_t* header, uint8_t kind, int32_t payloadLength) {
  const auto put = [](uint8_t* bytes, uint32_t value) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(bytes, &value, 4);
    } else {
      for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
  };
  put(header, static_cast<uint32_t>(payloadLength) + kFrameHeader);
  header[4] = kind;
  put(header + 5, static_cast<uint32_t>(payloadLength));
}

}  // namespace Networking
