// Memory streams beside their floor: typed Int and String writes and reads
// through Root::StreamMemory beside the same bytes appended to and read from
// a plain byte vector, and compression of 16 MiB between memory streams
// beside zlib's compress2 and uncompress on the same buffer. Each pair's
// ratio is printed.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "BenchTimes.h"
#include "model/stream/StreamMemory.h"

namespace {

// The number of rounds both typed benchmarks make; sharing it keeps the two sides of their ratio
// on the same amount of data.
constexpr int kValues = 100000;
const String kText = "a text of some length";

using tavbench::Measure;

void StreamTyped(benchmark::State& state) {
  Measure(state, "stream typed", [] {
    Root::StreamMemory stream;
    for (int i = 0; i < kValues; ++i) {
      stream.Func_WriteInt(i);
      stream.Func_WriteString(kText);
    }
    // The writes leave the position behind the last text, so the stream is rewound to let the
    // reads meet the values in the order they were written.
    stream.Set_Seek(0);
    // Needs 64 bits: the values 0 to 99,999 alone add up to 4,999,950,000, past the range of a
    // 32-bit int.
    int64_t sum = 0;
    for (int i = 0; i < kValues; ++i) {
      sum += stream.Func_ReadInt();
      sum += static_cast<int64_t>(stream.Func_ReadString().size());
    }
    benchmark::DoNotOptimize(sum);
  });
}

void VectorBytes(benchmark::State& state) {
  Measure(state, "byte vector", [] {
    std::vector<char> bytes;
    auto append = [&](const void* data, size_t size) {
      const char* from = static_cast<const char*>(data);
      bytes.insert(bytes.end(), from, from + size);
    };
    // Each round appends a four-byte value, a four-byte length and the 21 bytes of text, 29 bytes
    // in all, so the vector grows to 2,900,000 bytes.
    for (int i = 0; i < kValues; ++i) {
      append(&i, 4);
      const int length = static_cast<int>(kText.size());
      append(&length, 4);
      append(kText.data(), kText.size());
    }
    size_t at = 0;
    int64_t sum = 0;
    for (int i = 0; i < kValues; ++i) {
      int value = 0, length = 0;
      std::memcpy(&value, bytes.data() + at, 4);
      std::memcpy(&length, bytes.data() + at + 4, 4);
      // Only the size is used below, but building the String puts the cost of making one per
      // record into the floor too.
      String text(bytes.data() + at + 8, static_cast<size_t>(length));
      at += 8 + static_cast<size_t>(length);
      sum += value + static_cast<int64_t>(text.size());
    }
    benchmark::DoNotOptimize(sum);
  });
}

// 16 MiB that compress about as well as ordinary data: words from a small
// vocabulary in random order.
const String& Data() {
  // Built on the first call and kept. The generator's fixed seed gives the same text in each
  // process, so timings of separate runs compare like with like.
  static const String data = [] {
    const char* words[] = {"stream ", "memory ", "value ", "object ", "pointer ", "resource ", "chunk ", "zlib "};
    std::mt19937 random(16);
    String text;
    while (text.size() < (16u << 20)) text += words[random() % 8];
    // The last word may overshoot by up to eight bytes; the cut leaves exactly 16,777,216.
    text.resize(16u << 20);
    return text;
  }();
  return data;
}

void StreamCompress(benchmark::State& state) {
  Measure(state, "stream compress+decompress", [] {
    Root::StreamMemory input(Data()), packed, output;
    input.Func_Compress(packed);
    packed.Set_Seek(0);
    packed.Func_Decompress(output);
    benchmark::DoNotOptimize(output.Get_Size());
  });
}

void ZlibCompress(benchmark::State& state) {
  Measure(state, "zlib compress2+uncompress", [] {
    const String& data = Data();
    // compressBound gives the worst-case packed size, so the output always fits. size goes in as
    // that capacity and comes back as the bytes actually written, which uncompress then takes as
    // its input length.
    String packed(compressBound(data.size()), '\0');
    uLongf size = packed.size();
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(data.data()), data.size(),
              Z_DEFAULT_COMPRESSION);
    String output(data.size(), '\0');
    uLongf length = output.size();
    uncompress(reinterpret_cast<Bytef*>(output.data()), &length, reinterpret_cast<const Bytef*>(packed.data()), size);
    benchmark::DoNotOptimize(length);
  });
}

BENCHMARK(StreamTyped)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(StreamCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibCompress)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Data();  // made before any measurement
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The last two arguments are the names given to Measure above and must match them exactly.
  tavbench::PrintRatio("stream Int+String write+read / byte vector", "stream typed", "byte vector");
  tavbench::PrintRatio("stream compress+decompress 16 MiB / zlib compress2+uncompress", "stream compress+decompress",
                       "zlib compress2+uncompress");
  return 0;
}
