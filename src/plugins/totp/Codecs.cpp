/*
 * Turns byte strings into base32 or hexadecimal text and back, packs integers high byte first, and
 * zeroes buffers. The whole-string base32 functions cut their input into blocks and leave each
 * block to the block functions, which work on a 40-bit group: 5 bytes of 8 bits or 8 characters of
 * 5. The unpadded decoder only completes the padding and then uses the strict one. No state is
 * shared between calls.
 */
#include "plugins/totp/Codecs.h"

#include <string.h>

#include <stdexcept>

namespace TOTP {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
// Significant characters of a block by the bytes it carries (index 1 to 5).
constexpr int kSignificant[] = {0, 2, 4, 5, 7, 8};
// Bytes of a block by its padding count; 0 marks an invalid count.
constexpr int kBytesByPadding[] = {5, 4, 0, 3, 2, 0, 1, 0, 0};

}  // namespace

std::string EncodeBase32Block(const OctetString& bytes) {
  if (bytes.empty() || bytes.size() > 5) throw std::invalid_argument("need a chunk of at least 1 and at most 5 bytes");
  uint64_t group = 0;
  for (size_t i = 0; i < 5; ++i) group = (group << 8) | (i < bytes.size() ? bytes[i] : 0);
  std::string block(8, '=');
  // Character k is the 5 bits starting at bit 35 - 5k. The single byte 0xFF gives the values 31
  // and 28, hence "74" followed by six '='.
  for (int k = 0; k < kSignificant[bytes.size()]; ++k) block[k] = kAlphabet[(group >> (35 - 5 * k)) & 31];
  return block;
}

std::string EncodeBase32(const OctetString& bytes) {
  std::string text;
  text.reserve((bytes.size() + 4) / 5 * 8);
  for (size_t at = 0; at < bytes.size(); at += 5) {
    const size_t n = bytes.size() - at < 5 ? bytes.size() - at : 5;
    OctetString chunk(bytes.begin() + at, bytes.begin() + at + n);
    text += EncodeBase32Block(chunk);
    Wipe(chunk);
  }
  return text;
}

OctetString DecodeBase32Block(const std::string& block) {
  if (block.size() != 8) throw std::invalid_argument("incorrect length of base32 chunk");
  uint64_t group = 0;
  int padding = 0;
  for (char c : block) {
    uint64_t value = 0;
    if (c == '=') {
      ++padding;
    } else if (padding > 0) {
      throw std::invalid_argument("padding character followed by non-padding character");
    } else if (c >= 'A' && c <= 'Z') {
      value = c - 'A';
    } else if (c >= '2' && c <= '7') {
      value = c - '2' + 26;
    } else {
      throw std::invalid_argument(std::string("not a base32 character: ") + c);
    }
    group = (group << 5) | value;
  }
  // The block has 8 characters, so the count is 0 to 8 and stays inside the table. Six '=' mean 1
  // byte; two map to 0 and are refused.
  const int n = kBytesByPadding[padding];
  if (n == 0) throw std::invalid_argument("invalid number of padding characters");
  OctetString bytes(n);
  for (int i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(group >> (32 - 8 * i));
  return bytes;
}

OctetString DecodeBase32(const std::string& text) {
  if (text.size() % 8 != 0) throw std::invalid_argument("base32 string length not divisible by 8");
  OctetString bytes;
  // Reserving the upper bound of 5 bytes per block keeps the inserts from reallocating, which
  // would leave an unwiped copy of decoded bytes in freed memory.
  bytes.reserve(text.size() / 8 * 5);
  try {
    for (size_t at = 0; at < text.size(); at += 8) {
      OctetString block = DecodeBase32Block(text.substr(at, 8));
      bytes.insert(bytes.end(), block.begin(), block.end());
      Wipe(block);
    }
  } catch (...) {
    Wipe(bytes);
    throw;
  }
  return bytes;
}

OctetString DecodeBase32Unpadded(const std::string& text) {
  std::string padded = text;
  // The outer % 8 turns 8 into 0 for a text that is already complete; 2 characters get 6 '='.
  padded.append((8 - padded.size() % 8) % 8, '=');
  return DecodeBase32(padded);
}

std::string EncodeHex(const OctetString& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

uint8_t HexNibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 255;
}

OctetString DecodeHex(const std::string& text) {
  OctetString nibbles;
  nibbles.reserve(text.size());
  for (char c : text)
    if (HexNibble(c) != 255) nibbles.push_back(HexNibble(c));
  // Digits are counted, not characters: "1:2" holds two and gives the byte 0x12.
  if (nibbles.size() % 2 != 0) {
    Wipe(nibbles);
    throw std::invalid_argument("hex string (unknown characters ignored) length not divisible by 2");
  }
  OctetString bytes(nibbles.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(nibbles[2 * i] * 16 + nibbles[2 * i + 1]);
  Wipe(nibbles);
  return bytes;
}

OctetString PackUInt32BE(uint32_t value) {
  return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value)};
}

OctetString PackUInt64BE(uint64_t value) {
  const OctetString high = PackUInt32BE(static_cast<uint32_t>(value >> 32));
  const OctetString low = PackUInt32BE(static_cast<uint32_t>(value));
  OctetString bytes(high);
  bytes.reserve(8);
  bytes.insert(bytes.end(), low.begin(), low.end());
  return bytes;
}

void Wipe(OctetString& bytes) {
  // Only size() bytes are cleared, not spare capacity, so a buffer must be wiped before it is
  // shortened.
  if (!bytes.empty()) explicit_bzero(bytes.data(), bytes.size());
}

void WipeAndAssign(OctetString& destination, OctetString& source) {
  // The old content is wiped first because the assignment may free or shrink its buffer.
  Wipe(destination);
  destination = source;
  Wipe(source);
}

}  // namespace TOTP
