#pragma once
// The codebooks of an Ogg Vorbis stream's setup header, checked before the
// decoding library sees them. When one of them cannot be prepared for
// decoding (its code lengths make no whole code tree) the library refuses
// the stream, but a later seek prepares it again and decodes with the
// codebooks left zeroed, dividing by their dimension 0: the process stops.
#include <cstddef>
#include <cstdint>

namespace sf {
class InputStream;
}

namespace Audio {

// False when an Ogg Vorbis stream of the bytes (any logical stream, any
// link of a chain, its pages found as the Ogg library finds them) has a
// setup header that cannot be read to the end of its codebooks or holds a
// codebook of dimension 0 or one whose code lengths make no whole code
// tree. True for any other bytes (another format, another codec in Ogg):
// their readers check their own. Reads the whole stream; leaves its
// position anywhere.
bool VorbisCodebooksSound(sf::InputStream& stream);

// The checksum of an Ogg page (CRC-32 with the polynomial 0x04C11DB7, not
// reflected, from 0, over the page with its checksum field zeroed), carried
// on from `crc` over the next `count` bytes: what the Ogg library checks
// before it takes a page, and what code that makes or changes pages sets.
uint32_t OggChecksum(const unsigned char* bytes, size_t count, uint32_t crc = 0);

}  // namespace Audio
