// Compression of stream contents: round trips across the chunk size, the
// headerless form, runs with trailing bytes, damaged input, and what the
// positions of both streams say afterwards.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/Log.h"
#include "kit/Bombs.h"
#include "kit/LogCapture.h"
#include "model/stream/StreamMemory.h"
#include "model/stream/StreamVariants.h"
#include "plugins/root/stream/Adler32.h"

namespace tavtest {
namespace {

using Root::StreamMemory;

String RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  String bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// Sets the headerless switch for one scope.
struct Headerless {
  Headerless() { Root::gZlibHeaderless = true; }
  ~Headerless() { Root::gZlibHeaderless = false; }
};

TEST(StreamCompress, RunsRoundTripAcrossTheChunkSize) {
  struct Case {
    const char* what;
    String data;
    int level;
  };
  const Case cases[] = {
      {"one chunk of random bytes", RandomBytes(0x20000, 1), -1},
      {"two chunks of random bytes", RandomBytes(0x20001, 2), -1},
      {"two chunks of one letter", String(0x20001, 'a'), 9},
      {"one byte", "z", 0},
      {"several chunks", RandomBytes(0x50003, 3), 1},
  };
  for (const Case& c : cases) {
    StreamMemory input(String("head") + c.data), packed, output;
    input.Set_Seek(4);
    packed.Func_WriteInt(7);
    LogCapture log;
    ASSERT_TRUE(input.Func_Compress(packed, -1, c.level)) << c.what;
    // The input moved by exactly the amount, the output by what was written.
    EXPECT_EQ(input.Get_Seek(), input.Get_Size()) << c.what;
    EXPECT_EQ(packed.Get_Seek(), packed.Get_Size()) << c.what;
    packed.Set_Seek(4);
    output.Func_WriteByte(1);
    ASSERT_TRUE(packed.Func_Decompress(output)) << c.what;
    EXPECT_TRUE(output.Get_Data().substr(1) == c.data) << c.what;
    EXPECT_EQ(output.Get_Seek(), output.Get_Size()) << c.what;
    EXPECT_EQ(log.Count(), 0u) << c.what;
    // The same bytes through zlib's own inflate.
    String plain(c.data.size(), '\0');
    uLongf size = plain.size();
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(plain.data()), &size,
                         reinterpret_cast<const Bytef*>(packed.Get_Data().data()) + 4, packed.Get_Size() - 4),
              Z_OK)
        << c.what;
  }
}

TEST(StreamCompress, AGivenAmountIsCompressedAndNoMore) {
  StreamMemory input(String("abcdefgh")), packed, output;
  input.Set_Seek(2);
  ASSERT_TRUE(input.Func_Compress(packed, 3));
  EXPECT_EQ(input.Get_Seek(), 5);
  packed.Set_Seek(0);
  ASSERT_TRUE(packed.Func_Decompress(output, packed.Get_Size()));
  EXPECT_EQ(output.Get_Data(), "cde");
}

// Oversized runs include lengths whose sum with the position passes the
// largest 64-bit integer (a damaged cache record's).
TEST(StreamCompress, EmptyOrOversizedRunsAreRefused) {
  struct Case {
    int64_t seek;
    int64_t amount;
  };
  for (const Case& c : {Case{3, -1}, Case{0, 0}, Case{1, 3}, Case{2, INT64_MAX - 1}, Case{1, INT64_MAX}}) {
    StreamMemory input(String("abc")), output;
    input.Set_Seek(c.seek);
    LogCapture log;
    EXPECT_FALSE(input.Func_Compress(output, c.amount));
    EXPECT_FALSE(input.Func_Decompress(output, c.amount));
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"Invalid compression size amount.", "Invalid decompression size amount."}));
    EXPECT_EQ(input.Get_Seek(), c.seek);
    EXPECT_EQ(output.Get_Size(), 0);
  }
}

TEST(StreamCompress, HeaderlessStreamsLeaveOutTheHeader) {
  const String data = RandomBytes(1000, 4) + String(1000, 'q');
  StreamMemory packed;
  {
    Headerless headerless;
    StreamMemory input(data);
    ASSERT_TRUE(input.Func_Compress(packed, -1, 1));
  }
  // The same stream as zlib makes it at level 1, without its first two bytes.
  String full(compressBound(data.size()), '\0');
  uLongf size = full.size();
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(full.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                      data.size(), 1),
            Z_OK);
  full.resize(size);
  EXPECT_EQ(full.substr(0, 2), "\x78\x01");
  EXPECT_TRUE(packed.Get_Data() == full.substr(2));
  {
    Headerless headerless;
    StreamMemory output;
    packed.Set_Seek(0);
    ASSERT_TRUE(packed.Func_Decompress(output));
    EXPECT_TRUE(output.Get_Data() == data);
  }
  StreamMemory output;
  packed.Set_Seek(0);
  LogCapture log;
  EXPECT_FALSE(packed.Func_Decompress(output));
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Zlib: inflate() failed."));
}

TEST(StreamCompressDeathTest, HeaderlessAtTheDefaultLevelStops) {
  StreamMemory input(String(100, 'x')), output;
  Headerless headerless;
  EXPECT_DEATH(input.Func_Compress(output), "Failed assertion: sBuffer\\[1\\] == '\\\\1'");
}

TEST(StreamCompress, BytesAfterTheZlibStreamAreLeft) {
  const String data = RandomBytes(5000, 5);
  StreamMemory input(data), packed;
  ASSERT_TRUE(input.Func_Compress(packed));
  const int64_t length = packed.Get_Size();
  packed.Func_WriteString("trailing");
  packed.Set_Seek(0);
  StreamMemory output;
  LogCapture log;
  ASSERT_TRUE(packed.Func_Decompress(output));
  EXPECT_TRUE(output.Get_Data() == data);
  // The whole run was one chunk: the position stands at its end.
  EXPECT_EQ(packed.Get_Seek(), packed.Get_Size());
  // With the run ending at the stream's end, the position stands there.
  packed.Set_Seek(0);
  StreamMemory again;
  ASSERT_TRUE(packed.Func_Decompress(again, length + 2));
  EXPECT_EQ(packed.Get_Seek(), length + 2);
  EXPECT_EQ(log.Count(), 0u);
}

TEST(StreamCompress, DamagedOrTruncatedInputFails) {
  StreamMemory input(RandomBytes(3000, 6)), packed;
  ASSERT_TRUE(input.Func_Compress(packed));
  const String good = packed.Get_Data();
  struct Case {
    const char* what;
    String bytes;
  };
  String checksum = good;
  checksum.back() ^= 1;
  String body = good;
  body[good.size() / 2] ^= 0x55;
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() - 5)},
      {"wrong checksum", checksum},
      {"damaged body", body},
      {"not a zlib stream", "garbage!"},
  };
  for (const Case& c : cases) {
    StreamMemory damaged(c.bytes), output;
    LogCapture log;
    EXPECT_FALSE(damaged.Func_Decompress(output)) << c.what;
    EXPECT_TRUE(log.Has(TAV::Level::Warning, "Zlib: inflate() failed.")) << c.what;
  }
}

// The check value is zlib's for every length around the sixteen-byte steps
// and the reduction bound, from any start, carried over a split anywhere.
TEST(StreamCompress, CheckValuesAreZlibs) {
  const String bytes = RandomBytes(20000, 7) + String(12000, '\xff');
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  for (size_t size : {0, 1, 15, 16, 17, 31, 255, 5551, 5552, 5553, 11104, 11120, 20000, 32000}) {
    for (size_t offset : {0, 1, 7}) {
      const uLong expected = adler32(1, data + offset, static_cast<uInt>(size));
      EXPECT_EQ(Root::Adler32(1, data + offset, size), expected) << size << " from " << offset;
      const size_t split = size / 3;
      EXPECT_EQ(Root::Adler32(Root::Adler32(1, data + offset, split), data + offset + split, size - split), expected)
          << size << " split at " << split;
    }
  }
  EXPECT_EQ(Root::Adler32(0xfff0fff0u % 65521, data, 5553), adler32(0xfff0fff0u % 65521, data, 5553));
}

// The check value is read from the last four bytes zlib takes, also when
// they straddle two chunks of input: a stream of stored blocks whose end
// lies one to three bytes past the first chunk inflates, and fails with a
// changed byte on either side of the chunk's end.
TEST(StreamCompress, TheCheckValueIsReadAcrossTheChunkEnd) {
  const String data = RandomBytes(0x20100, 8);
  int found = 0;
  for (size_t size = 0x20000 - 64; size < 0x20000 && found < 3; ++size) {
    uLongf packedSize = compressBound(static_cast<uLong>(size));
    std::vector<Bytef> packed(packedSize);
    ASSERT_EQ(compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(data.data()), size, 0), Z_OK);
    const size_t past = packedSize - 0x20000;
    if (packedSize <= 0x20000 || past > 3) continue;
    ++found;
    const String good(reinterpret_cast<const char*>(packed.data()), packedSize);
    StreamMemory whole(good), output;
    LogCapture log;
    ASSERT_TRUE(whole.Func_Decompress(output)) << past;
    EXPECT_TRUE(output.Get_Data() == data.substr(0, size)) << past;
    for (size_t changed : {packedSize - 4, packedSize - 1}) {
      String bad = good;
      bad[changed] ^= 0x10;
      StreamMemory damaged(bad), rest;
      LogCapture failure;
      EXPECT_FALSE(damaged.Func_Decompress(rest)) << past << " " << changed;
      EXPECT_TRUE(failure.Has(TAV::Level::Warning, "Zlib: inflate() failed.")) << past << " " << changed;
    }
  }
  EXPECT_EQ(found, 3);
}

// A stream that gives no raw bytes (a failed file read) ends the call with
// a message; zlib is never handed a null input.
TEST(StreamCompress, InputWithoutRawBytesFails) {
  Root::StreamVariants variants;
  variants.Func_WriteInt(1);
  variants.Set_Seek(0);
  StreamMemory output;
  LogCapture log;
  EXPECT_FALSE(variants.Func_Compress(output));
  EXPECT_FALSE(variants.Func_Decompress(output));
  EXPECT_EQ(log.Messages(),
            (std::vector<std::string>{
                "StreamVariants does not support raw data access.", "Zlib: Could not read input bytes from stream.",
                "StreamVariants does not support raw data access.", "Zlib: Could not read input bytes from stream."}));
  EXPECT_EQ(output.Get_Size(), 0);
}

// Output that a stream does not take, and a stream compressed into itself,
// fail with a message instead of stopping the program.
TEST(StreamCompress, OutputsThatCannotTakeTheBytesFail) {
  StreamMemory input(String(100, 'x'));
  Root::StreamVariants variants;
  LogCapture log;
  EXPECT_FALSE(input.Func_Compress(variants));
  EXPECT_FALSE(input.Func_Compress(input));
  // A memory stream positioned near its limit by a script.
  StreamMemory far;
  far.Set_Seek(0xfffffffe);
  input.Set_Seek(0);
  EXPECT_FALSE(input.Func_Compress(far));
  EXPECT_EQ(far.Get_Size(), 0);
  EXPECT_EQ(log.Messages(),
            (std::vector<std::string>{
                "StreamVariants does not support raw data access.", "Zlib: Could not write output bytes to stream.",
                "Zlib: Cannot compress a stream into itself.", "Zlib: Could not write output bytes to stream."}));
}

TEST(StreamCompress, BoundedDecompressionStopsBeforeTheBound) {
  StreamMemory input(String(0x30000, ' ')), packed, output;
  ASSERT_TRUE(input.Func_Compress(packed));
  packed.Set_Seek(0);
  LogCapture log;
  bool tooLarge = false;
  EXPECT_FALSE(packed.DecompressBounded(output, -1, 0x20000, tooLarge));
  EXPECT_TRUE(tooLarge);
  EXPECT_EQ(output.Get_Size(), 0x20000);
  EXPECT_EQ(log.Count(), 0u);
}

// zlib's own compression of the bytes at the level, header included.
String Deflated(const String& data, int level) {
  String packed(compressBound(data.size()), '\0');
  uLongf size = packed.size();
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                      data.size(), level),
            Z_OK);
  packed.resize(size);
  return packed;
}

// Decompression bombs: no run inflates past 1000 times its compressed size.
// Runs of one byte at level 9 pass that ratio (about 1:1009 for 1 MiB,
// 1:1028 for 16 MiB) and are refused before their output passes the bound;
// ordinary and merely compressible data inflate whole, the same data at
// level 1 (about 1:228) too.
TEST(StreamCompress, RunsInflatingPastTheRatioLimitAreRefused) {
  struct Case {
    const char* what;
    String data;
    int level;
    bool refused;
  };
  const Case cases[] = {
      {"1 MiB of zeros, level 9", String(1 << 20, '\0'), 9, true},
      {"16 MiB of zeros, level 9", String(16 << 20, '\0'), 9, true},
      {"random bytes, then 1 MiB of zeros", RandomBytes(4096, 7) + String(1 << 20, '\0'), 9, false},
      {"1 MiB of zeros, level 1", String(1 << 20, '\0'), 1, false},
      {"random bytes", RandomBytes(0x20000, 8), 6, false},
  };
  for (const Case& c : cases) {
    const String packed = Deflated(c.data, c.level);
    const uint64_t bound = packed.size() * Root::Stream::kMaxInflateRatio;
    StreamMemory input(packed), output;
    LogCapture log;
    EXPECT_EQ(input.Func_Decompress(output), !c.refused) << c.what;
    if (c.refused) {
      EXPECT_EQ(log.Messages(), std::vector<std::string>{"Zlib: Inflated data passes 1000 times its compressed size of " +
                                                         std::to_string(packed.size()) + " bytes."})
          << c.what;
      EXPECT_LE(static_cast<uint64_t>(output.Get_Size()), bound) << c.what;
    } else {
      EXPECT_EQ(log.Count(), 0u) << c.what;
      EXPECT_TRUE(output.Get_Data() == c.data) << c.what;
    }
  }
}

// A bomb of 4 MB that inflates to 4 GiB (at about 1:1028) is refused as
// its output first runs past the ratio, within a few megabytes, not at the
// 4 GB that its whole size would allow.
TEST(StreamCompress, ABombIsRefusedAsItsOutputGrows) {
  StreamMemory input(ZerosStream(256)), output;
  const int64_t packed = input.Get_Size();
  PeakGrowth peak;
  LogCapture log;
  EXPECT_FALSE(input.Func_Decompress(output));
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Zlib: Inflated data passes 1000 times its compressed size of " +
                                                     std::to_string(packed) + " bytes."});
  EXPECT_LT(output.Get_Size(), 32 << 20);
  EXPECT_LT(peak.Bytes(), 100u << 20);
}

}  // namespace
}  // namespace tavtest
