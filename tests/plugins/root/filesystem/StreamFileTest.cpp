// Root.StreamFile: the byte layout in a file, positions and sizes, copies and
// moves, and what a file stream refuses.
#include <functional>
#include <utility>

#include "FilesystemFixture.h"
#include "model/stream/StreamFile.h"
#include "model/stream/StreamMemory.h"
#include "plugins/root/timer/Timer.h"

namespace tavtest {
namespace {

using Root::StreamFile;

// Exercises a file stream from C++, mostly on relative names that land under the fixture's
// application root. A stream is opened by its constructor or by Func_Open, with true for writing,
// and reads and writes share one position, so a test that reads back what it wrote first moves it
// with Set_Seek. Most failures are reported by a log entry and an empty value, which is why
// LogCapture stands beside so many calls; sizes out of range end the process instead. Inner blocks
// close a stream before its bytes are fetched with Get.
TEST_F(Files, AStringIsItsLengthAndItsBytes) {
  {
    StreamFile stream("abc.bin", true);
    ASSERT_TRUE(stream.Get_IsOpen());
    stream.Func_WriteString("abc");
  }
  // The length 3 takes four bytes, low byte first. The literal is split because \x00 followed by
  // abc would be read as one long hex escape, and the count 7 keeps the zero bytes.
  EXPECT_EQ(Get("app/abc.bin"), String("\x03\x00\x00\x00"
                                       "abc",
                                       7));
}

TEST_F(Files, ReadingAtTheEndLogsAndGivesZero) {
  StreamFile stream("int.bin", true);
  stream.Func_WriteInt(7);
  stream.Set_Seek(0);
  EXPECT_EQ(stream.Func_ReadInt(), 7);
  LogCapture log;
  EXPECT_EQ(stream.Func_ReadInt(), 0);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not read from file."));
  // The array's length cannot be read either and counts as 0, so the result is empty.
  EXPECT_EQ(stream.Func_ReadArrayInt().size(), 0);
  // The stream stays usable: a write after the failed read lands at the end.
  stream.Func_WriteShort(9);
  // 4 bytes of the integer plus 2 of the short.
  EXPECT_EQ(stream.Get_Size(), 6);
}

TEST_F(Files, ClearAndSizeKeepThePosition) {
  StreamFile stream("sized.bin", true);
  stream.Func_WriteLong(1);
  stream.Func_WriteLong(2);
  // Position 5 lies inside the first of the two 8-byte values, so it differs from both the start
  // and the end.
  stream.Set_Seek(5);
  EXPECT_EQ(stream.Get_Size(), 16);
  EXPECT_EQ(stream.Get_Seek(), 5);
  stream.Func_Clear();
  EXPECT_EQ(stream.Get_Size(), 0);
  // The position may stand beyond the end: it stays 5 while the size is 0 and then 3.
  EXPECT_EQ(stream.Get_Seek(), 5);
  stream.Set_Size(3);
  EXPECT_EQ(stream.Get_Seek(), 5);
  EXPECT_EQ(stream.Get_Size(), 3);
}

TEST_F(Files, SizeTakesTheFull64Bits) {
  StreamFile stream("sparse.bin", true);
  // 5 << 30 is 5368709120, more than 32 bits can hold. The shift starts from an int64_t because it
  // would overflow an int.
  const int64_t size = int64_t{5} << 30;
  stream.Set_Size(size);
  EXPECT_EQ(stream.Get_Size(), size);
  EXPECT_EQ(std::filesystem::file_size(mRoots.app + "/sparse.bin"), static_cast<uintmax_t>(size));
  // The last byte was never written; growing the file makes it read as 0, and reaching it needs a
  // 64-bit position.
  stream.Set_Seek(size - 1);
  EXPECT_EQ(stream.Func_ReadByte(), 0);
  // Gives the size back at once instead of leaving a file of 5 GiB behind.
  stream.Func_Clear();
}

TEST_F(Files, ACopyHasNoFileAndClosingItLeavesTheSource) {
  StreamFile source("copied.bin", true);
  source.Func_WriteInt(1);
  source.Set_Error("kept");
  source.Buffer = "buffer";
  // The copy takes over the error text and the buffer but not the open file, so there is never a
  // second owner that could close it.
  StreamFile copy(source);
  EXPECT_FALSE(copy.Get_IsOpen());
  EXPECT_EQ(copy.Get_Error(), "kept");
  EXPECT_EQ(copy.Buffer, "buffer");
  copy.Func_Close();
  // Works only if closing the copy has left the source's file open. Both integers are read back to
  // show that the position was not disturbed either.
  source.Func_WriteInt(2);
  source.Set_Seek(0);
  EXPECT_EQ(source.Func_ReadInt(), 1);
  EXPECT_EQ(source.Func_ReadInt(), 2);
  // Assignment closes the target's own file first; a move takes the file.
  StreamFile target("other.bin", true);
  // The source has a file open, yet the target ends up with none: assignment follows the same rule
  // as copying.
  target = source;
  EXPECT_FALSE(target.Get_IsOpen());
  // The source is read again below on purpose: after the move it has to report that it holds no
  // file.
  StreamFile moved(std::move(source));
  EXPECT_TRUE(moved.Get_IsOpen());
  EXPECT_FALSE(source.Get_IsOpen());
  EXPECT_EQ(moved.Get_Size(), 8);
  EXPECT_NE(moved, target);
}

TEST_F(Files, ASecondOpenIsRefusedAndTheFirstFileStays) {
  Put("app/first.bin", String("\x05\x00\x00\x00", 4));
  StreamFile stream("first.bin", false);
  LogCapture log;
  // The name and mode would be fine on their own; it is the file already held that makes this
  // fail, before second.bin can be created.
  EXPECT_FALSE(stream.Func_Open("second.bin", true));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: !m_Handle"));
  EXPECT_FALSE(std::filesystem::exists(mRoots.app + "/second.bin"));
  EXPECT_EQ(stream.Func_ReadInt(), 5);
  // Read-only: writes log their message.
  stream.Func_WriteInt(1);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not write to file."));
}

TEST_F(Files, OpeningNeedsAnAllowedExistingPath) {
  LogCapture log;
  StreamFile missing;
  // Opened for reading only, a file that does not exist is not created.
  EXPECT_FALSE(missing.Func_Open("missing.bin", false));
  StreamFile refused;
  EXPECT_FALSE(refused.Func_Open("/etc/passwd", false));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unsafe file access outside of app root: /etc/passwd"));
}

TEST_F(Files, RefusedOperationsLogAndGiveTheEmptyValue) {
  StreamFile stream("refusals.bin", true);
  LogCapture log;
  EXPECT_FALSE(stream.Func_ReadPointer());
  stream.Func_WritePointer(Root::Timer::Func__New());
  EXPECT_TRUE(stream.Func_ReadVariant().Get_IsEmpty());
  stream.Func_WriteVariant(Root::Variant(3));
  Root::StreamMemory other;
  other.Func_WriteInt(1);
  stream.Func_WriteRawStream(other);
  // Compares the whole list, so a missing, additional or reordered message fails, not just a wrong
  // text.
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                "StreamFile does not support pointer access.",
                                "StreamFile does not support pointer access.",
                                "StreamFile does not support Variant access.",
                                "StreamFile does not support Variant access.",
                                "StreamFile does not support this yet.",
                            }));
  for (const Root::LogEntry& entry : log.Entries()) EXPECT_EQ(entry.Level, TAV::Level::Error);
  // None of the refused writes has left a byte behind.
  EXPECT_EQ(stream.Get_Size(), 0);
}

// A refused write leaves the file's bytes and the position as they were,
// wherever the position stands: nothing of it is written, not even the size
// in front of a nested stream.
TEST_F(Files, ARefusedWriteLeavesTheFileAsItWas) {
  Root::StreamMemory nested(String("abc"));
  // An empty nested stream has no content to write, but its size would still go in front, so it
  // must be refused as well.
  Root::StreamMemory empty;
  // The lambdas keep references to nested and empty, which therefore have to be declared before
  // this table and outlive it.
  const std::pair<const char*, std::function<void(StreamFile&)>> writes[] = {
      {"WritePointer", [](StreamFile& stream) { stream.Func_WritePointer(Root::Timer::Func__New()); }},
      {"WriteVariant", [](StreamFile& stream) { stream.Func_WriteVariant(Root::Variant(3)); }},
      {"WriteRawStream", [&nested](StreamFile& stream) { stream.Func_WriteRawStream(nested); }},
      {"WriteStream", [&nested](StreamFile& stream) { stream.Func_WriteStream(nested); }},
      {"WriteStream of an empty stream", [&empty](StreamFile& stream) { stream.Func_WriteStream(empty); }},
  };
  // What 0x0807060504030201 looks like in the file, low byte first.
  const String bytes("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  for (const auto& [name, write] : writes) {
    // At 0 and 3 a stray write would overwrite bytes, at 8 it would lengthen the file; each shows
    // in the comparison with the eight bytes.
    for (int64_t position : {0, 3, 8}) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(position));
      {
        StreamFile stream("kept.bin", true);
        stream.Func_WriteLong(0x0807060504030201);
        stream.Set_Seek(position);
        // Capturing starts after the set-up, so the single entry expected below comes from the
        // refused write.
        LogCapture log;
        write(stream);
        EXPECT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(stream.Get_Seek(), position);
      }
      EXPECT_EQ(Get("app/kept.bin"), bytes);
    }
  }
}

TEST_F(Files, WithoutAFileEachOperationLogsAndGivesZero) {
  StreamFile stream;
  LogCapture log;
  EXPECT_EQ(stream.Func_ReadDouble(), 0.0);
  stream.Func_WriteInt(1);
  EXPECT_EQ(stream.ReadRaw(4), nullptr);
  const uint8_t bytes[2] = {1, 2};
  stream.WriteRaw(bytes, 2);
  EXPECT_EQ(stream.Get_Size(), 0);
  EXPECT_EQ(stream.Get_Seek(), 0);
  stream.Set_Size(10);
  stream.Func_Close();
  // Eight calls on the stream but five messages: asking for size or position and closing are
  // silent without a file.
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Could not read from file.", "Could not write to file.",
                                                      "Could not read raw data from file.",
                                                      "Could not write raw data to file.", "Could not resize file."}));
}

TEST_F(Files, RawBytesGoThroughTheBuffer) {
  StreamFile stream("raw.bin", true);
  const uint8_t bytes[5] = {1, 2, 3, 4, 5};
  stream.WriteRaw(bytes, 5);
  stream.Set_Seek(1);
  // Two bytes from position 3 are 4 and 5. The position of 1 set before is left alone, unlike with
  // ReadRaw.
  const uint8_t* at = stream.ReadRawAt(3, 2);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(at[0], 4);
  EXPECT_EQ(stream.Get_Seek(), 1);
  // Continues at 1 and gives 2 and 3. The earlier result is checked before this call because both
  // go through the stream's one buffer.
  const uint8_t* next = stream.ReadRaw(2);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next[1], 3);
  LogCapture log;
  // Only two bytes are left after position 3, so the read fails, yet it moves the position to the
  // end at 5. The buffer has still grown to the four bytes asked for.
  EXPECT_EQ(stream.ReadRaw(4), nullptr);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not read raw data from file."));
  EXPECT_EQ(stream.Get_Seek(), 5);
  EXPECT_GE(stream.Buffer.size(), 4u);
}

TEST_F(Files, ShortArraysAndStringsAreFilledWithZeros) {
  {
    // Six bytes: 03 00 00 00 07 00. Both reads below take the first four as the length 3 and find
    // too little behind it.
    StreamFile stream("short.bin", true);
    stream.Func_WriteInt(3);
    stream.Func_WriteShort(7);
  }
  StreamFile stream("short.bin", false);
  LogCapture log;
  // Two bytes make one short, 7; the two that are missing become 0.
  EXPECT_EQ(stream.Func_ReadArrayShort(), (TAV::Array<short>{7, 0, 0}));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not read array from file."));
  stream.Set_Seek(0);
  // Read as text, the same bytes give 07 and 00, and the missing third is filled with 0.
  EXPECT_EQ(stream.Func_ReadString(), String("\x07\x00\x00", 3));
}

TEST_F(Files, FileAndMemoryStreamsShareOneLayout) {
  // Takes the base class, so that both kinds of stream go through exactly the same calls.
  auto writeAll = [](Root::Stream& stream) {
    stream.Func_WriteBool(true);
    stream.Func_WriteByte(200);
    stream.Func_WriteShort(-2);
    stream.Func_WriteInt(-70000);
    stream.Func_WriteLong(int64_t{1} << 40);
    stream.Func_WriteFloat(1.5f);
    stream.Func_WriteDouble(-0.25);
    stream.Func_WriteString("text");
    stream.Func_WriteArrayBool({true, false, true});
    stream.Func_WriteArrayInt({1, -1});
    stream.Func_WriteArrayDouble({2.5});
    stream.Func_WriteArrayString({"a", "bc"});
  };
  // Must follow the order of writeAll, since each read starts where the one before stopped.
  auto readAll = [](Root::Stream& stream) {
    EXPECT_TRUE(stream.Func_ReadBool());
    EXPECT_EQ(stream.Func_ReadByte(), 200);
    EXPECT_EQ(stream.Func_ReadShort(), -2);
    EXPECT_EQ(stream.Func_ReadInt(), -70000);
    EXPECT_EQ(stream.Func_ReadLong(), int64_t{1} << 40);
    EXPECT_EQ(stream.Func_ReadFloat(), 1.5f);
    EXPECT_EQ(stream.Func_ReadDouble(), -0.25);
    EXPECT_EQ(stream.Func_ReadString(), "text");
    EXPECT_EQ(stream.Func_ReadArrayBool(), (TAV::Array<bool>{true, false, true}));
    EXPECT_EQ(stream.Func_ReadArrayInt(), (TAV::Array<int>{1, -1}));
    EXPECT_EQ(stream.Func_ReadArrayDouble(), (TAV::Array<double>{2.5}));
    EXPECT_EQ(stream.Func_ReadArrayString(), (TAV::StringArray{"a", "bc"}));
  };
  LogCapture log;
  {
    StreamFile file("layout.bin", true);
    writeAll(file);
  }
  // Written by the file stream and read from memory; further down the direction is reversed, so a
  // mistake that one class made in both writing and reading would still show.
  Root::StreamMemory fromFile(Get("app/layout.bin"));
  readAll(fromFile);

  Root::StreamMemory memory;
  writeAll(memory);
  EXPECT_EQ(memory.Get_Data(), Get("app/layout.bin"));
  Put("app/memory.bin", memory.Get_Data());
  StreamFile toFile("memory.bin", false);
  readAll(toFile);
  EXPECT_EQ(log.Count(), 0u);
}

using FilesDeathTest = Files;

TEST_F(FilesDeathTest, RawSizesBeyond32BitsStop) {
  StreamFile stream("huge.bin", true);
  // 4294967296 is the first size that no longer fits in 32 bits. A death test runs its statement
  // in a child process, so the stream can be used again on the next line.
  EXPECT_DEATH(stream.ReadRaw(int64_t{1} << 32), "StreamFile cannot read that much data.");
  // A negative size stops the process with its own message, before the null pointer could matter.
  EXPECT_DEATH(stream.WriteRaw(nullptr, -1), "StreamFile cannot write that much data.");
  EXPECT_DEATH(stream.WriteFromFile(nullptr, 0, 1), "StreamFile does not support this yet.");
}

}  // namespace
}  // namespace tavtest
