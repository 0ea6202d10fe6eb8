/*
 * Turns a base32 key and the clock into a short numeric code. TotpValue decodes the key, the time
 * becomes a step number, and HotpValue runs the MAC over that number and cuts four bytes out of
 * the result. The MAC hashes twice through Sha1Digest, which feeds padded 64-byte blocks to
 * CompressBlock. A WipeOnExit guard stands after the string it watches: locals are destroyed in
 * reverse order, so the bytes are cleared before their storage is released.
 */
#include "plugins/totp/Digest.h"

#include <string.h>

#include <algorithm>
#include <array>

#include "platform/sys/Time.h"

namespace TOTP {

namespace {

// n must be 1 to 31: at 0 the right shift would be by 32 bits, which is undefined for a 32-bit
// value.
uint32_t Rotate(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Wipes the string when the scope ends, on the normal path and when an
// exception passes.
struct WipeOnExit {
  OctetString& bytes;
  ~WipeOnExit() { Wipe(bytes); }
};

// Mixes one 64-byte block into the state, which carries the result from block to block, so blocks
// must come in message order.
void CompressBlock(uint32_t state[5], const uint8_t* block) {
  std::array<uint32_t, 80> w;
  for (int t = 0; t < 16; ++t)
    w[t] = uint32_t(block[4 * t]) << 24 | uint32_t(block[4 * t + 1]) << 16 | uint32_t(block[4 * t + 2]) << 8 |
           uint32_t(block[4 * t + 3]);
  for (int t = 16; t < 80; ++t) w[t] = Rotate(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  for (int t = 0; t < 80; ++t) {
    uint32_t f, k;
    if (t < 20) {
      f = (b & c) | (~b & d), k = 0x5A827999;
    } else if (t < 40) {
      f = b ^ c ^ d, k = 0x6ED9EBA1;
    } else if (t < 60) {
      f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d, k = 0xCA62C1D6;
    }
    const uint32_t temp = Rotate(a, 5) + f + e + k + w[t];
    e = d, d = c, c = Rotate(b, 30), b = a, a = temp;
  }
  state[0] += a, state[1] += b, state[2] += c, state[3] += d, state[4] += e;
  explicit_bzero(w.data(), sizeof(w));
}

OctetString Concat(const OctetString& a, const OctetString& b) {
  OctetString joined;
  joined.reserve(a.size() + b.size());
  joined.insert(joined.end(), a.begin(), a.end());
  joined.insert(joined.end(), b.begin(), b.end());
  return joined;
}

}  // namespace

OctetString Sha1Digest(const OctetString& message) {
  // The padded copy: the message, 0x80, zeros to 56 mod 64, the bit length.
  const size_t padded = (message.size() + 8) / 64 * 64 + 64;
  OctetString copy;
  WipeOnExit wipeCopy{copy};
  // Reserving the full size first keeps the appends below from moving the bytes and leaving an
  // unwiped buffer behind. A message of 55 bytes pads to 63 / 64 * 64 + 64 = 64, one of 56 bytes
  // to 128.
  copy.reserve(padded);
  copy = message;
  copy.push_back(0x80);
  copy.resize(padded - 8, 0);
  const OctetString length = PackUInt64BE(static_cast<uint64_t>(message.size()) * 8);
  copy.insert(copy.end(), length.begin(), length.end());

  uint32_t state[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  OctetString block(64);
  WipeOnExit wipeBlock{block};
  for (size_t at = 0; at < copy.size(); at += 64) {
    std::copy(copy.begin() + at, copy.begin() + at + 64, block.begin());
    CompressBlock(state, block.data());
  }
  OctetString digest;
  digest.reserve(20);
  for (uint32_t word : state) {
    OctetString bytes = PackUInt32BE(word);
    digest.insert(digest.end(), bytes.begin(), bytes.end());
    Wipe(bytes);
  }
  explicit_bzero(state, sizeof(state));
  return digest;
}

OctetString HmacSha1Digest(const OctetString& key, const OctetString& message, size_t blockSize) {
  OctetString k = key;
  WipeOnExit wipeKey{k};
  // Hashing comes before the zero padding: with 64-byte blocks a 65-byte key becomes 20 digest
  // bytes and then 44 zeros, while a 64-byte key is used as it is.
  if (k.size() > blockSize) {
    OctetString digest = Sha1Digest(k);
    WipeOnExit wipeDigest{digest};
    WipeAndAssign(k, digest);
  }
  if (k.size() < blockSize) {
    OctetString extended;
    extended.reserve(blockSize);
    extended = k;
    extended.resize(blockSize, 0);
    WipeAndAssign(k, extended);
  }
  OctetString inner(blockSize), outer(blockSize);
  WipeOnExit wipeInner{inner}, wipeOuter{outer};
  for (size_t i = 0; i < blockSize; ++i) {
    inner[i] = k[i] ^ 0x36;
    outer[i] = k[i] ^ 0x5c;
  }
  OctetString innerMessage = Concat(inner, message);
  WipeOnExit wipeInnerMessage{innerMessage};
  OctetString innerDigest = Sha1Digest(innerMessage);
  WipeOnExit wipeInnerDigest{innerDigest};
  OctetString outerMessage = Concat(outer, innerDigest);
  WipeOnExit wipeOuterMessage{outerMessage};
  return Sha1Digest(outerMessage);
}

OctetString HmacSha1(const OctetString& key, const OctetString& message) { return HmacSha1Digest(key, message, 64); }

uint32_t HotpValue(const OctetString& key, uint64_t counter, uint32_t digits, MacFunction mac) {
  OctetString packed = PackUInt64BE(counter);
  WipeOnExit wipePacked{packed};
  OctetString value = mac(key, packed);
  WipeOnExit wipeValue{value};
  // The low four bits of the last byte choose an offset of 0 to 15, so the MAC must return at
  // least 19 bytes; the 20 of SHA-1 hold every slice.
  const size_t offset = value.back() & 0x0F;
  OctetString slice(value.begin() + offset, value.begin() + offset + 4);
  WipeOnExit wipeSlice{slice};
  const uint32_t truncated =
      (uint32_t(slice[0]) << 24 | uint32_t(slice[1]) << 16 | uint32_t(slice[2]) << 8 | uint32_t(slice[3])) & 0x7FFFFFFF;
  uint32_t modulus = 1;
  for (uint32_t i = 0; i < digits; ++i) modulus *= 10;
  // From 32 digits on the power wraps to 0, and the check avoids a division by zero. With 6 digits
  // 1234567890 gives 567890.
  return modulus == 0 ? truncated : truncated % modulus;
}

uint32_t TotpValueAt(const OctetString& key, uint64_t time, uint64_t t0, uint64_t step, uint32_t digits,
                     MacFunction mac) {
  // The step must not be 0, nor the time lie before t0, where the unsigned difference wraps. With
  // t0 0 and step 30, the times 30 to 59 give counter 1.
  return HotpValue(key, (time - t0) / step, digits, mac);
}

uint32_t TotpValue(const std::string& key, uint64_t step) {
  OctetString bytes = DecodeBase32(key);
  WipeOnExit wipeBytes{bytes};
  const uint64_t now = static_cast<uint64_t>(platform::sys::WallSeconds());
  return TotpValueAt(bytes, now, 0, step, 6, &HmacSha1);
}

}  // namespace TOTP
