/*
 * Makes valid sound files of silence that declare a very long duration yet stay small. For Ogg
 * Vorbis a quarter second is encoded through SFML and read back, and its last full page supplies a
 * silent packet that is repeated in hand-built pages until the wanted length is reached. For FLAC
 * the whole stream is written bit by bit, with frames that store one constant value per channel.
 * The Ogg path returns an empty string when the encoder's output does not have the expected shape,
 * so callers should test for that.
 */
#include "LongSilence.h"

#include "plugins/audio/VorbisSetup.h"

#include <SFML/Audio/OutputSoundFile.hpp>

#include <fstream>
#include <iterator>
#include <vector>

namespace tavtest {

namespace {

// ---- Ogg ----

uint64_t LittleEndian(const std::string& bytes, size_t at, int count) {
  uint64_t value = 0;
  // The cast to unsigned char keeps bytes of 0x80 and above from being sign-extended over the rest
  // of the value.
  for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

void PutLittleEndian(std::string& bytes, size_t at, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

struct OggPage {
  size_t start = 0;
  size_t end = 0;
  uint8_t flags = 0;
  uint64_t granule = 0;
  std::vector<std::string> packets;  // the packets that end on this page
};

std::vector<OggPage> OggPages(const std::string& bytes) {
  std::vector<OggPage> pages;
  // Lives outside the page loop because a packet may continue on the next page; it is listed on
  // the page where it ends. The input has to consist of whole pages, as the loop condition covers
  // just the fixed 27-byte header.
  std::string open;
  for (size_t at = 0; at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0;) {
    OggPage page;
    page.start = at;
    page.flags = static_cast<uint8_t>(bytes[at + 5]);
    page.granule = LittleEndian(bytes, at + 6, 8);
    const size_t segments = static_cast<unsigned char>(bytes[at + 26]);
    size_t body = at + 27 + segments;
    for (size_t i = 0; i < segments; ++i) {
      const size_t lace = static_cast<unsigned char>(bytes[at + 27 + i]);
      open += bytes.substr(body, lace);
      body += lace;
      // A lacing value of 255 means the packet goes on, and a smaller one ends it: 510 bytes are
      // laced as 255, 255, 0.
      if (lace < 255) page.packets.push_back(std::move(open)), open.clear();
    }
    page.end = at = body;
    pages.push_back(std::move(page));
  }
  return pages;
}

// Places the same packet on the page count times with one lacing value for each copy. The packet
// must therefore be shorter than 255 bytes, and count at most 255.
std::string OggPageOf(uint8_t flags, uint64_t granule, uint32_t serial, uint32_t sequence, const std::string& packet,
                      size_t count) {
  std::string page = "OggS";
  page.resize(27 + count);
  page[4] = 0;
  page[5] = static_cast<char>(flags);
  PutLittleEndian(page, 6, granule, 8);
  PutLittleEndian(page, 14, serial, 4);
  PutLittleEndian(page, 18, sequence, 4);
  page[26] = static_cast<char>(count);
  for (size_t i = 0; i < count; ++i) {
    page[27 + i] = static_cast<char>(packet.size());
    page += packet;
  }
  // Written last, because the checksum covers the whole page with its own four bytes still zero,
  // as resize left them.
  PutLittleEndian(page, 22, Audio::OggChecksum(reinterpret_cast<const unsigned char*>(page.data()), page.size()), 4);
  return page;
}

// ---- FLAC ----

class Bits {
 public:
  // Bits go out highest first. A byte reaches mBytes once its eighth bit is in, so the bits put
  // must add up to whole bytes before Bytes is read.
  void Put(uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      mByte = static_cast<uint8_t>(mByte << 1 | ((value >> i) & 1));
      if (++mFilled == 8) mBytes += static_cast<char>(mByte), mByte = 0, mFilled = 0;
    }
  }
  const std::string& Bytes() const { return mBytes; }

 private:
  std::string mBytes;
  uint8_t mByte = 0;
  int mFilled = 0;
};

uint8_t Crc8(const std::string& bytes) {
  uint8_t crc = 0;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<uint8_t>((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
  }
  return crc;
}

uint16_t Crc16(const std::string& bytes) {
  uint16_t crc = 0;
  for (unsigned char byte : bytes) {
    crc ^= static_cast<uint16_t>(byte << 8);
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x8005 : crc << 1);
  }
  return crc;
}

// A frame number as FLAC codes it (UTF-8's way, up to 16 bits here).
void PutFrameNumber(Bits& bits, uint64_t number) {
  // Frame 1049, the last of 67,200,000 samples per channel in blocks of 64000, takes two bytes:
  // 0xC0 | 16 = 0xD0 and 0x80 | 25 = 0x99.
  if (number < 0x80) {
    bits.Put(number, 8);
  } else if (number < 0x800) {
    bits.Put(0xC0 | number >> 6, 8);
    bits.Put(0x80 | (number & 0x3F), 8);
  } else {
    bits.Put(0xE0 | number >> 12, 8);
    bits.Put(0x80 | ((number >> 6) & 0x3F), 8);
    bits.Put(0x80 | (number & 0x3F), 8);
  }
}

}  // namespace

std::string OggVorbisSilence(unsigned channels, unsigned rate, uint64_t frames, const std::string& scratch) {
  {
    // A quarter second: past the encoder's first blocks into its steady run.
    std::vector<int16_t> zeros(static_cast<size_t>(rate / 4) * channels, 0);
    // The inner scope destroys the file object here, which finishes and closes the file before it
    // is read back.
    sf::OutputSoundFile file;
    if (!file.openFromFile(scratch, rate, channels)) return "";
    file.write(zeros.data(), zeros.size());
  }
  std::ifstream in(scratch, std::ios::binary);
  const std::string encoded(std::istreambuf_iterator<char>(in), {});
  const std::vector<OggPage> pages = OggPages(encoded);
  // Kept: every page before the last, which ends the stream; the packet
  // repeated: the last of them, one long block of silence.
  if (pages.size() < 6 || pages[0].packets.empty() || pages[0].packets[0].size() < 30) return "";
  const OggPage& last = pages[pages.size() - 2];
  const OggPage& before = pages[pages.size() - 3];
  // Byte 28 of the first Vorbis header holds both block sizes as powers of two, the long one in
  // the upper four bits. Consecutive long blocks overlap by half, so one packet advances the sound
  // by half a block: 0xB8 gives 2048 and a step of 1024.
  const unsigned char sizes = static_cast<unsigned char>(pages[0].packets[0][28]);
  const uint64_t step = (uint64_t(1) << (sizes >> 4)) / 2;
  // The position must grow by exactly one step per packet, which shows that the page holds long
  // blocks throughout. The packet must also fit one lacing value, and the wanted length may not be
  // below what is already encoded.
  if (last.packets.empty() || last.packets.back().size() >= 255 ||
      last.granule - before.granule != step * last.packets.size() || frames < last.granule)
    return "";
  const std::string& packet = last.packets.back();
  const uint32_t serial = static_cast<uint32_t>(LittleEndian(encoded, last.start + 14, 4));
  uint32_t sequence = static_cast<uint32_t>(LittleEndian(encoded, last.start + 18, 4));
  std::string out = encoded.substr(0, last.end);
  uint64_t granule = last.granule;
  while (granule < frames) {
    // Rounds up to whole packets, at most 255 a page. With a step of 1024 and 38,880 frames left,
    // 38 packets cover 38,912.
    const uint64_t count = std::min<uint64_t>(255, (frames - granule + step - 1) / step);
    granule += count * step;
    const bool end = granule >= frames;
    // The final page carries the end-of-stream flag 0x04 and the exact length as its position, so
    // a decoder drops the surplus of the last packet.
    out += OggPageOf(end ? 0x04 : 0, end ? frames : granule, serial, ++sequence, packet, count);
  }
  return out;
}

std::string FlacSilence(unsigned channels, unsigned rate, uint64_t frames) {
  // Fits the 16-bit block size fields, and large blocks keep the number of frames low.
  const uint64_t block = 64000;
  Bits head;
  head.Put(0x664C6143, 32);  // "fLaC"
  head.Put(1, 1);            // the last metadata block: STREAMINFO, 34 bytes
  head.Put(0, 7);
  head.Put(34, 24);
  head.Put(block, 16);
  head.Put(block, 16);
  head.Put(0, 24);
  head.Put(0, 24);
  head.Put(rate, 20);
  // Stored as one less, so three bits cover 1 to 8 channels.
  head.Put(channels - 1, 3);
  head.Put(15, 5);  // 16 bits
  head.Put(frames, 36);
  for (int i = 0; i < 4; ++i) head.Put(0, 32);  // no MD5
  std::string out = head.Bytes();
  for (uint64_t number = 0; number * block < frames; ++number) {
    const uint64_t length = std::min(block, frames - number * block);
    Bits frame;
    frame.Put(0xFFF8, 16);  // sync, fixed block size
    frame.Put(7, 4);        // the block size follows in 16 bits
    frame.Put(0, 4);        // the rate of STREAMINFO
    frame.Put(channels - 1, 4);
    frame.Put(4, 3);  // 16 bits
    frame.Put(0, 1);
    PutFrameNumber(frame, number);
    frame.Put(length - 1, 16);
    std::string bytes = frame.Bytes();
    // This CRC closes the frame header and covers the header bytes before it; the 16-bit one below
    // covers the whole frame, this byte included.
    bytes += static_cast<char>(Crc8(bytes));
    // Each channel a constant subframe of zero.
    bytes.append(3 * channels, '\0');
    const uint16_t crc = Crc16(bytes);
    bytes += static_cast<char>(crc >> 8);
    bytes += static_cast<char>(crc & 0xFF);
    out += bytes;
  }
  return out;
}

}  // namespace tavtest
