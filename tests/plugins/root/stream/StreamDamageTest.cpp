// Damaged memory streams: a valid stream of every kind of value, mutated at
// random and read back in the same order, never crashes (the sanitizer
// build runs it) and never stops the program.
#include <gtest/gtest.h>

#include <random>

#include "kit/Iterations.h"
#include "kit/LogCapture.h"
#include "model/stream/StreamMemory.h"
#include "plugins/root/timer/Timer.h"
#include "kit/RootAPIFixture.h"

namespace tavtest {
namespace {

using Root::StreamMemory;

// The values of the stream, written or read in one order.
void Values(StreamMemory& stream, bool write) {
  TAV::Array<TAV::StrongPtr<TAV::Abstract>> timers;
  for (int i = 0; i < 2; ++i) {
    TAV::StrongPtr<Root::Timer> timer = Root::Timer::Func__New();
    timer->m_Limit = i;
    timers.push_back(timer);
  }
  StreamMemory nested(String("nested bytes"));
  if (write) {
    stream.Func_WriteString("text");
    stream.Func_WriteArrayInt({1, 2, 3});
    stream.Func_WriteArrayString({"a", "bc"});
    stream.Func_WriteArrayBool({true, false});
    stream.Func_WriteArrayObject(timers);
    stream.Func_WritePointer(timers[0]);
    stream.Func_WriteStream(nested);
    // The run of 300 equal bytes gives the compressor something to shrink. The packed bytes go in
    // twice: first as a nested stream with its length in front, then raw, so that the last read
    // can decompress straight from the outer stream at its current position.
    StreamMemory plain(String(300, 'p') + "end"), packed;
    plain.Func_Compress(packed);
    stream.Func_WriteStream(packed);
    stream.Func_WriteRawStream(packed);
    return;
  }
  stream.Func_ReadString();
  stream.Func_ReadArrayInt();
  stream.Func_ReadArrayString();
  stream.Func_ReadArrayBool();
  stream.Func_ReadArrayObject();
  stream.Func_ReadPointer();
  stream.Func_ReadStream();
  StreamMemory packed = stream.Func_ReadStream(), output;
  packed.Func_Decompress(output);
  StreamMemory rest;
  stream.Func_Decompress(rest);
}

class StreamDamage : public RootAPI {};

TEST_F(StreamDamage, MutatedStreamsReadWithoutStopping) {
  StreamMemory original;
  Values(original, true);
  const String bytes = original.Get_Data();
  // A fixed seed makes the mutations the same on each run, so a failing iteration can be repeated.
  std::mt19937 random(26);
  const int iterations = Iterations(3000);
  for (int i = 0; i < iterations; ++i) {
    String damaged = bytes;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int c = 0; c < changes; ++c) {
      // The modulo needs a string that is not empty. A cut at position 0 leaves nothing, which is
      // why a zero byte is put back after each change.
      const size_t at = random() % damaged.size();
      switch (random() % 4) {
        case 0:
          damaged[at] = static_cast<char>(random());
          break;
        case 1:
          damaged[at] = static_cast<char>(0xff);
          break;
        case 2:
          damaged.resize(at);
          break;
        default:
          damaged.insert(at, 1, static_cast<char>(random()));
          break;
      }
      if (damaged.empty()) damaged.push_back('\0');
    }
    StreamMemory stream(damaged);
    // A pointer travels as an index, and the table it points into is not part of the bytes. With
    // an empty table even the undamaged index would be refused, and the lookup would go untested.
    stream.m_StrongPointers = original.m_StrongPointers;
    LogCapture log;
    Values(stream, false);
    // Errors and warnings are expected from damaged bytes; only an entry at Fatal or above fails
    // the test.
    for (const Root::LogEntry& entry : log.Entries()) ASSERT_LT(entry.Level, TAV::Level::Fatal) << entry.Message;
  }
}

}  // namespace
}  // namespace tavtest
