// Compression of stream contents: a run of this stream's bytes, from its
// position, deflated or inflated as one standard zlib stream into the output
// stream at its position. Input is taken in chunks of 0x20000 bytes through
// ReadRaw, output goes through WriteRaw in pieces of one working buffer.
// Nothing frames the compressed run: the caller says how many bytes to take.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/Log.h"
#include "model/stream/Stream.h"
#include "model/stream/StreamMemory.h"
#include "plugins/root/stream/Adler32.h"

namespace Root {

namespace {

constexpr int64_t kChunk = 0x20000;
constexpr int64_t kMemoryLimit = int64_t{1} << 32;

void Fail(int level, const char* message) { TAV::Log(0, level, message); }

// The output a run of `compressed` bytes may inflate to, without wrapping.
uint64_t InflateBound(uint64_t compressed) {
  return compressed > UINT64_MAX / Stream::kMaxInflateRatio ? UINT64_MAX : compressed * Stream::kMaxInflateRatio;
}
// What the output may run ahead of the ratio while a run is under way:
// zlib gives a whole output buffer for the first bytes it takes, and data
// may start more compressible than it goes on.
constexpr uint64_t kInflateAllowance = 2 * kChunk;

// Marks the working buffers in use for the length of one call.
class BufferUse {
 public:
  explicit BufferUse(std::unique_ptr<uint8_t[]>& buffer) {
    TAV_ASSERT(!gZlibBuffers.busy);
    gZlibBuffers.busy = true;
    // Left unfilled: zlib writes each byte before it is read.
    if (!buffer) buffer = std::make_unique_for_overwrite<uint8_t[]>(kChunk);
    mBuffer = buffer.get();
  }
  ~BufferUse() { gZlibBuffers.busy = false; }
  uint8_t* get() const { return mBuffer; }

 private:
  uint8_t* mBuffer;
};

// What one compression or decompression works on.
struct ZlibRun {
  Stream& input;
  Stream& output;
  z_stream zstream{};

  // Refuses a stream compressed into itself, whose input bytes would move
  // under zlib as the output grows.
  bool Distinct() const {
    if (&input != &output) return true;
    Fail(TAV::Level::Error, "Zlib: Cannot compress a stream into itself.");
    return false;
  }

  // The whole run from the position when `amount` is negative; false for
  // an empty run or one past the end. Compared with what remains, so that
  // no recorded length, however large, overflows the sum.
  bool Amount(int64_t& amount) {
    const int64_t remaining = input.Get_Size() - input.Get_Seek();
    if (amount < 0) amount = remaining;
    return amount > 0 && amount <= remaining;
  }

  // The next chunk of the run as zlib's input when it has none pending;
  // false (logged) when the input gives no bytes.
  bool Feed(int64_t amount, int64_t totalIn) {
    if (zstream.avail_in != 0) return true;
    const int64_t size = std::min(amount - totalIn, kChunk);
    const uint8_t* bytes = input.ReadRaw(size);
    if (!bytes) {
      Fail(TAV::Level::Error, "Zlib: Could not read input bytes from stream.");
      return false;
    }
    zstream.next_in = const_cast<Bytef*>(bytes);
    zstream.avail_in = static_cast<uInt>(size);
    return true;
  }

  void Offer(uint8_t* buffer) {
    zstream.next_out = buffer;
    zstream.avail_out = static_cast<uInt>(kChunk);
  }

  // Writes `size` bytes; false (logged) when the output did not take them.
  // A memory stream takes nothing past its 32-bit position, which a
  // script's seek or a small input inflating far can reach.
  bool Put(const uint8_t* bytes, int64_t size, int64_t& totalOut) {
    const int64_t before = output.Get_Seek();
    if (dynamic_cast<StreamMemory*>(&output) && before + size >= kMemoryLimit) {
      Fail(TAV::Level::Error, "Zlib: Could not write output bytes to stream.");
      return false;
    }
    output.WriteRaw(bytes, size);
    if (output.Get_Seek() != before + size) {
      Fail(TAV::Level::Error, "Zlib: Could not write output bytes to stream.");
      return false;
    }
    totalOut += size;
    return true;
  }
};

}  // namespace

bool Stream::Func_Compress(Stream& OutputStream, int64_t amount, int level) {
  BufferUse use(gZlibBuffers.compress);
  uint8_t* sBuffer = use.get();
  ZlibRun run{*this, OutputStream};
  if (!run.Distinct()) return false;
  z_stream& zstream = run.zstream;
  if (deflateInit(&zstream, level) != Z_OK) {
    Fail(TAV::Level::Error, "Zlib: defilateInit() failed.");
    return false;
  }
  auto abandon = [&](const char* message) {
    if (message) Fail(TAV::Level::Error, message);
    deflateEnd(&zstream);
    return false;
  };
  if (!run.Amount(amount)) return abandon("Invalid compression size amount.");

  const int64_t originalOffsetOut = OutputStream.Get_Seek();
  const int64_t originalOffsetIn = Get_Seek();
  int64_t totalIn = 0, totalOut = 0;
  // The header of a level 0 or 1 stream, which decompression supplies, is
  // left out of the first output, also when only the end gives one (an
  // empty input).
  bool headerPending = gZlibHeaderless;
  auto put = [&](uLong amountOut) {
    if (!headerPending || amountOut == 0) return run.Put(sBuffer, static_cast<int64_t>(amountOut), totalOut);
    headerPending = false;
    TAV_ASSERT(totalOut == 0L);
    TAV_ASSERT(amountOut >= 2);
    TAV_ASSERT(sBuffer[0] == 'x');
    TAV_ASSERT(sBuffer[1] == '\1');
    return run.Put(sBuffer + 2, static_cast<int64_t>(amountOut) - 2, totalOut);
  };
  while (totalIn < amount) {
    zstream.total_in = 0;
    zstream.total_out = 0;
    if (!run.Feed(amount, totalIn)) return abandon(nullptr);
    run.Offer(sBuffer);
    if (deflate(&zstream, Z_NO_FLUSH) != Z_OK) return abandon("Zlib: defilate() failed.");
    if (zstream.total_in == 0) return abandon("Zlib: Invalid into deflate().");
    const uLong amountOut = static_cast<uLong>(kChunk - zstream.avail_out);
    TAV_ASSERT(amountOut == zstream.total_out);
    if (!put(amountOut)) return abandon(nullptr);
    totalIn += static_cast<int64_t>(zstream.total_in);
  }
  TAV_ASSERT(!zstream.avail_in);

  for (int status = Z_OK; status != Z_STREAM_END;) {
    zstream.total_out = 0;
    run.Offer(sBuffer);
    status = deflate(&zstream, Z_FINISH);
    if (status != Z_OK && status != Z_STREAM_END) return abandon("Zlib: defilate() failed.");
    const uLong amountOut = static_cast<uLong>(kChunk - zstream.avail_out);
    TAV_ASSERT(amountOut == zstream.total_out);
    if (!put(amountOut)) return abandon(nullptr);
  }
  if (deflateEnd(&zstream) != Z_OK) {
    Fail(TAV::Level::Error, "Zlib: deflateEnd() failed.");
    return false;
  }
  TAV_ASSERT(OutputStream.Get_Seek() - originalOffsetOut == totalOut);
  TAV_ASSERT(Get_Seek() - originalOffsetIn == totalIn);
  return true;
}

bool Stream::Func_Decompress(Stream& output, int64_t amount) {
  bool tooLarge = false;
  return DecompressBounded(output, amount, UINT64_MAX, tooLarge);
}

bool Stream::DecompressBounded(Stream& OutputStream, int64_t amount, uint64_t maxOutput, bool& tooLarge) {
  tooLarge = false;
  BufferUse use(gZlibBuffers.decompress);
  uint8_t* sBuffer = use.get();
  ZlibRun run{*this, OutputStream};
  if (!run.Distinct()) return false;
  z_stream& zstream = run.zstream;
  if (inflateInit(&zstream) != Z_OK) {
    Fail(TAV::Level::Error, "Zlib: inflateInit() failed.");
    return false;
  }
  auto abandon = [&](int level, const char* message) {
    if (message) Fail(level, message);
    inflateEnd(&zstream);
    return false;
  };
  // The stream's check value is computed here (Adler32), faster than zlib
  // computes it; zlib still reads it, and a run whose output does not match
  // it fails as zlib fails it, before the last piece is written.
  inflateValidate(&zstream, 0);
  uint32_t check = 1;
  uint8_t lastTaken[4] = {};  // the last four input bytes zlib took: the check value at the end
  auto inflateOnce = [&](int flush) {
    const Bytef* before = zstream.next_in;
    const int status = inflate(&zstream, flush);
    const size_t taken = static_cast<size_t>(zstream.next_in - before);
    const size_t kept = taken < 4 ? 4 - taken : 0;
    std::copy(lastTaken + 4 - kept, lastTaken + 4, lastTaken);
    std::copy(zstream.next_in - (4 - kept), zstream.next_in, lastTaken + kept);
    return status;
  };
  // The piece zlib gave, added to the check value; at the stream's end,
  // false when the value the stream holds differs.
  auto checked = [&](int status, const uint8_t* piece, size_t size) {
    check = Adler32(check, piece, size);
    if (status != Z_STREAM_END) return true;
    const uint32_t held = uint32_t(lastTaken[0]) << 24 | uint32_t(lastTaken[1]) << 16 | uint32_t(lastTaken[2]) << 8 |
                          uint32_t(lastTaken[3]);
    return held == check;
  };
  if (!run.Amount(amount)) return abandon(TAV::Level::Error, "Invalid decompression size amount.");
  const int64_t originalOffsetOut = OutputStream.Get_Seek();

  if (gZlibHeaderless) {
    // The header that headerless compression left out.
    static const Bytef kHeader[2] = {0x78, 0x01};
    zstream.next_in = const_cast<Bytef*>(kHeader);
    zstream.avail_in = 2;
    run.Offer(sBuffer);
    const int status = inflateOnce(Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END)
      return abandon(TAV::Level::Warning, "Zlib: Initial inflate() failed.");
  }

  int64_t totalIn = 0, totalOut = 0;
  // No run may inflate past kMaxInflateRatio times its compressed size: a
  // few bytes of zlib stream can otherwise ask for gigabytes. Every caller
  // gives the run's size (the cache record's and the package entry's
  // recorded length, a script's amount or the rest of its stream). The
  // ratio holds as the output grows too, against the compressed bytes
  // zlib has taken so far, beyond a start allowance: a bomb of megabytes
  // is refused once its output passes a few megabytes, not gigabytes.
  const uint64_t ratioBound = InflateBound(static_cast<uint64_t>(amount));
  // One piece of output: refused before it passes any bound.
  auto put = [&](uLong amountOut) {
    TAV_ASSERT(amountOut == zstream.total_out);
    const uint64_t after = static_cast<uint64_t>(totalOut) + amountOut;
    if (after > maxOutput) {
      tooLarge = true;
      return false;
    }
    const uint64_t taken = static_cast<uint64_t>(totalIn) + zstream.total_in;
    if (after > ratioBound || after > InflateBound(taken) + kInflateAllowance) {
      Fail(TAV::Level::Error, ("Zlib: Inflated data passes " + std::to_string(kMaxInflateRatio) +
                               " times its compressed size of " + std::to_string(amount) + " bytes.")
                                  .c_str());
      return false;
    }
    return run.Put(sBuffer, static_cast<int64_t>(amountOut), totalOut);
  };
  int status = Z_OK;
  while (status != Z_STREAM_END && totalIn < amount) {
    zstream.total_in = 0;
    zstream.total_out = 0;
    if (!run.Feed(amount, totalIn)) return abandon(TAV::Level::Error, nullptr);
    run.Offer(sBuffer);
    status = inflateOnce(Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) return abandon(TAV::Level::Warning, "Zlib: inflate() failed.");
    if (zstream.total_in == 0) return abandon(TAV::Level::Error, "Zlib: Invalid into inflate().");
    const uLong amountOut = static_cast<uLong>(kChunk - zstream.avail_out);
    if (!checked(status, sBuffer, amountOut)) return abandon(TAV::Level::Warning, "Zlib: inflate() failed.");
    if (!put(amountOut)) return abandon(TAV::Level::Error, nullptr);
    totalIn += static_cast<int64_t>(zstream.total_in);
  }
  // A run that ends before the zlib stream does fails here.
  while (status != Z_STREAM_END) {
    // Every byte taken is in totalIn already.
    zstream.total_in = 0;
    zstream.total_out = 0;
    run.Offer(sBuffer);
    status = inflateOnce(Z_FINISH);
    if (status != Z_OK && status != Z_STREAM_END) return abandon(TAV::Level::Warning, "Zlib: inflate() failed.");
    const uLong amountOut = static_cast<uLong>(kChunk - zstream.avail_out);
    if (!checked(status, sBuffer, amountOut)) return abandon(TAV::Level::Warning, "Zlib: inflate() failed.");
    if (!put(amountOut)) return abandon(TAV::Level::Error, nullptr);
  }
  if (inflateEnd(&zstream) != Z_OK) {
    Fail(TAV::Level::Error, "Zlib: inflateEnd() failed.");
    return false;
  }
  TAV_ASSERT(OutputStream.Get_Seek() - originalOffsetOut == totalOut);
  return true;
}

}  // namespace Root
