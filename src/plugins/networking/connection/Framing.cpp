#include "plugins/networking/connection/Framing.h"

namespace Networking {

namespace {

uint32_t ReadLittleEndian(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

}  // namespace

Frame ReadFrame(const uint8_t* data, int64_t available) {
  Frame frame;
  if (available < 4) return frame;
  // Read unsigned, so that a length with the top bit set is a large one, never a small negative one.
  frame.length = ReadLittleEndian(data);
  if (frame.length < kFrameHeader || frame.length > kMaxFrameLength) {
    frame.status = Frame::Invalid;
    return frame;
  }
  if (available < kFrameHeader) return frame;
  if (int64_t{ReadLittleEndian(data + 5)} != frame.length - kFrameHeader) {
    frame.status = Frame::Invalid;
    return frame;
  }
  if (available < frame.length) return frame;
  frame.status = Frame::Complete;
  frame.kind = data[4];
  frame.payload = data + kFrameHeader;
  frame.payloadLength = static_cast<int32_t>(frame.length - kFrameHeader);
  return frame;
}

}  // namespace Networking
