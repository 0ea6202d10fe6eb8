#pragma once
// Decompression bombs made in memory, and the process's peak memory around
// a step that meets one.
#include <zlib.h>

#include <cstdint>
#include <fstream>

#include "base/Strings.h"
#include "platform/sys/Process.h"

namespace tavtest {

// A zlib stream (level 9, header included) that inflates to one zero byte
// and `pieces` times 16 MiB of zeros, at about 1:1028: the deflate data of
// one piece after a zero, ended by a flush to a byte boundary, repeated;
// then the end of the stream with the checksum of the whole. Built in
// milliseconds whatever it inflates to (256 pieces: 4 GiB from 4 MB).
inline String ZerosStream(uint64_t pieces) {
  constexpr uint64_t kPiece = 16 << 20;
  z_stream zstream{};
  deflateInit(&zstream, 9);
  const String zeros(kPiece, '\0');
  auto deflated = [&](size_t size, int flush) {
    String out(compressBound(size) + 64, '\0');
    zstream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    zstream.avail_in = static_cast<uInt>(size);
    zstream.next_out = reinterpret_cast<Bytef*>(out.data());
    zstream.avail_out = static_cast<uInt>(out.size());
    deflate(&zstream, flush);
    out.resize(out.size() - zstream.avail_out);
    return out;
  };
  String stream = deflated(1, Z_SYNC_FLUSH);
  // The first piece settles the matcher; every later one is the same.
  if (pieces > 0) stream += deflated(kPiece, Z_SYNC_FLUSH);
  const String piece = pieces > 1 ? deflated(kPiece, Z_SYNC_FLUSH) : String();
  stream.reserve(stream.size() + piece.size() * pieces + 16);
  for (uint64_t i = 2; i <= pieces; ++i) stream += piece;
  String end = deflated(0, Z_FINISH);
  deflateEnd(&zstream);
  // Adler-32 of n zeros: the low sum stays 1, the high one is n.
  const uint32_t adler = static_cast<uint32_t>((1 + pieces * kPiece) % 65521 << 16 | 1);
  for (int i = 0; i < 4; ++i) end[end.size() - 4 + i] = static_cast<char>(adler >> (8 * (3 - i)) & 0xff);
  return stream + end;
}

// The growth of the process's peak resident memory since it was made: the
// peak is reset to the current size first.
class PeakGrowth {
 public:
  PeakGrowth() {
    std::ofstream("/proc/self/clear_refs") << "5";
    mBase = platform::sys::ReadMemoryCounters().workingSetBytes;
  }
  uint64_t Bytes() const {
    const uint64_t peak = platform::sys::ReadMemoryCounters().peakWorkingSetBytes;
    return peak > mBase ? peak - mBase : 0;
  }

 private:
  uint64_t mBase = 0;
};

}  // namespace tavtest
