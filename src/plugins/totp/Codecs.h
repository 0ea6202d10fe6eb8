#pragma once
// The TOTP plug-in's byte strings and their text forms: base32 (RFC 4648,
// upper case, '=' padding) and hexadecimal both ways, big-endian packing of
// integers, and the wiping of strings that held key material. Pure
// functions; bad input throws std::invalid_argument with the message of
// the plug-in's codec interface, and nothing is logged here.
#include <cstdint>
#include <string>
#include <vector>

namespace TOTP {

using OctetString = std::vector<uint8_t>;

// 1 to 5 bytes as one 8-character block, '='-padded.
std::string EncodeBase32Block(const OctetString& bytes);
// 8 characters per started 5 bytes; empty for empty input.
std::string EncodeBase32(const OctetString& bytes);
// Exactly 8 characters to 1 to 5 bytes; the padding count gives the count.
OctetString DecodeBase32Block(const std::string& block);
// A text whose length is a multiple of 8, block by block (padding may close
// any block).
OctetString DecodeBase32(const std::string& text);
// '=' appended up to a multiple of 8, then decoded strictly.
OctetString DecodeBase32Unpadded(const std::string& text);

// Two lower-case digits per byte, the high nibble first.
std::string EncodeHex(const OctetString& bytes);
// The bytes of the text's hexadecimal digits; every other character skipped.
OctetString DecodeHex(const std::string& text);
// '0'-'9', 'A'-'F', 'a'-'f' as 0 to 15; 255 for any other character.
uint8_t HexNibble(char c);

OctetString PackUInt32BE(uint32_t value);
OctetString PackUInt64BE(uint64_t value);

// Every byte set to zero, length unchanged; the stores survive
// optimisation (explicit_bzero), so the key does not linger in freed memory.
void Wipe(OctetString& bytes);
// Wipes the destination, copies the source into it, then wipes the source.
void WipeAndAssign(OctetString& destination, OctetString& source);

}  // namespace TOTP
