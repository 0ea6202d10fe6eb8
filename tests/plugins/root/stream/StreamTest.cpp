// Root.Stream and Root.StreamMemory: the byte layout, the reading limits,
// pointers by index and by instance identifier, resources and URIs, nested
// streams and objects, copies and the stream's own record.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/AbstractMeta.h"
#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialBinary.h"
#include "kit/LogCapture.h"
#include "model/project/Plugin.h"
#include "model/project/Project.h"
#include "model/resource/ObjectResource.h"
#include "model/script/Script.h"
#include "model/stream/StreamMemory.h"
#include "plugins/root/timer/Timer.h"
#include "kit/RootAPIFixture.h"

namespace tavtest {
namespace {

using Root::StreamMemory;
using Flags = Root::StreamMemory::Enum_StreamMemoryFlags;

// Taking ints lets callers write values such as 0xfe, which a braced list of char could reject as
// narrowing. Zero bytes are kept, since the string grows by push_back and not from a C string.
String Bytes(std::initializer_list<int> bytes) {
  String result;
  for (int byte : bytes) result.push_back(static_cast<char>(byte));
  return result;
}

// The loop variable must be unsigned: a negative char shifted right would index in front of the
// digits. The byte 0xfe gives the digits 15 and 14, so "fe", and a space separates it from the
// byte before.
String Hex(const String& bytes) {
  static const char* digits = "0123456789abcdef";
  String text;
  for (unsigned char byte : bytes) {
    if (!text.empty()) text += ' ';
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

// ---- byte layout ----

TEST(StreamMemory, ValuesHaveTheirByteLayout) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*write)(StreamMemory&);
    String bytes;
  };
  const Case cases[] = {
      {"Int 7", [](StreamMemory& s) { s.Func_WriteInt(7); }, Bytes({7, 0, 0, 0})},
      {"String abc", [](StreamMemory& s) { s.Func_WriteString("abc"); }, Bytes({3, 0, 0, 0, 'a', 'b', 'c'})},
      {"Bool array",
       [](StreamMemory& s) {
         s.Func_WriteArrayBool({true, false, true});
       },
       Bytes({3, 0, 0, 0, 1, 0, 1})},
      {"Short array",
       [](StreamMemory& s) {
         // An element takes two bytes with the low byte first, so -2, which is 0xfffe, appears as
         // fe ff after the four bytes of the count.
         s.Func_WriteArrayShort({1, -2});
       },
       Bytes({2, 0, 0, 0, 1, 0, 0xfe, 0xff})},
      {"String array",
       [](StreamMemory& s) {
         // The empty string still stores its own count of zero: 4 bytes for the array count, 4 + 1
         // for "a" and 4 for "" make 13.
         s.Func_WriteArrayString({"a", ""});
       },
       Bytes({2, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 0})},
      {"Long", [](StreamMemory& s) { s.Func_WriteLong(-2); }, Bytes({0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff})},
      {"Float 1", [](StreamMemory& s) { s.Func_WriteFloat(1.f); }, Bytes({0, 0, 0x80, 0x3f})},
      {"empty nested stream",
       [](StreamMemory& s) {
         StreamMemory empty;
         s.Func_WriteStream(empty);
       },
       Bytes({0, 0, 0, 0})},
      {"nested stream",
       [](StreamMemory& s) {
         StreamMemory inner(String("xy"));
         // The position of the inner stream must not matter: both bytes are expected although it
         // stands at 1.
         inner.Set_Seek(1);
         s.Func_WriteStream(inner);
       },
       Bytes({2, 0, 0, 0, 'x', 'y'})},
      {"empty object", [](StreamMemory& s) { s.Func_WriteObject(nullptr); }, Bytes({0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    StreamMemory stream;
    c.write(stream);
    // Comparing as hex text keeps a failure readable, as the data is full of zero bytes and
    // unprintable characters.
    EXPECT_EQ(Hex(stream.Get_Data()), Hex(c.bytes)) << c.what;
    EXPECT_EQ(stream.Get_Seek(), stream.Get_Size()) << c.what;
  }
}

TEST(StreamMemory, ValuesReadBackInOrder) {
  StreamMemory stream;
  stream.Func_WriteInt(7);
  stream.Func_WriteString("abc");
  stream.Func_WriteArrayDouble({0.5, -1});
  stream.Func_WriteArrayString({"x", "yz"});
  stream.Func_WriteBool(true);
  // Reads and writes share one position, which the writes have left at the end. Without the rewind
  // the first read would overrun.
  stream.Set_Seek(0);
  LogCapture log;
  EXPECT_EQ(stream.Func_ReadInt(), 7);
  EXPECT_EQ(stream.Func_ReadString(), "abc");
  EXPECT_EQ(stream.Func_ReadArrayDouble(), (TAV::Array<double>{0.5, -1}));
  EXPECT_EQ(stream.Func_ReadArrayString(), (TAV::StringArray{"x", "yz"}));
  EXPECT_TRUE(stream.Func_ReadBool());
  EXPECT_EQ(log.Count(), 0u);
}

TEST(StreamMemory, NestedStreamsAndEmptyObjectsReadBack) {
  // The first four zeros are the size of an empty nested stream, the next four the length of an
  // empty type name, and then comes a nested stream of size 2. The reads therefore end at 4, 8 and
  // 14.
  StreamMemory stream(Bytes({0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 'h', 'i'}));
  LogCapture log;
  StreamMemory empty = stream.Func_ReadStream();
  EXPECT_EQ(empty.Get_Size(), 0);
  // An empty object is the empty type name and nothing more.
  EXPECT_FALSE(stream.Func_ReadObject());
  EXPECT_EQ(stream.Get_Seek(), 8);
  StreamMemory nested = stream.Func_ReadStream();
  EXPECT_EQ(nested.Get_Data(), "hi");
  EXPECT_EQ(nested.Get_Seek(), 0);
  EXPECT_EQ(log.Count(), 0u);
}

// ---- reading limits ----

TEST(StreamMemory, ReadingPastTheEndIsSaidAndLeavesThePosition) {
  StreamMemory stream;
  LogCapture log;
  // A failed read returns zero and does not move, so the Short below is tried from position 0
  // again and its message says 2 where the first says 4.
  EXPECT_EQ(stream.Func_ReadInt(), 0);
  EXPECT_EQ(stream.Get_Seek(), 0);
  // Each read is reported, not only the first.
  EXPECT_EQ(stream.Func_ReadShort(), 0);
  EXPECT_EQ(log.Messages(),
            (std::vector<std::string>{"Stream buffer read overrun 0 of 4", "Stream buffer read overrun 0 of 2"}));
}

TEST(StreamMemory, PositionsBeyondTheEndAndResizing) {
  StreamMemory stream;
  // A position may lie past the end. The next write fills the gap with zero bytes, here ten of
  // them, and puts its own byte at index 10.
  stream.Set_Seek(10);
  stream.Func_WriteByte(1);
  EXPECT_EQ(stream.Get_Data(), String(10, '\0') + "\x01");

  StreamMemory ten(String(10, 'x'));
  ten.Set_Seek(8);
  // Shrinking below the position pulls it back to the new end, from 8 to 3.
  ten.Set_Size(3);
  EXPECT_EQ(ten.Get_Seek(), 3);
  EXPECT_EQ(ten.Get_Data(), "xxx");
  // The low 32 bits of a position.
  ten.Set_Seek((int64_t{1} << 32) + 2);
  EXPECT_EQ(ten.Get_Seek(), 2);
}

// Raw bytes written at the end, over the middle and from the stream's own
// bytes; room filled in place and trimmed; the front dropped in place or
// into a store of the rest's size, the position moving with the rest.
TEST(StreamMemory, RawRunsAppendOverwriteAndDropTheirFront) {
  StreamMemory stream;
  stream.WriteRaw("abcdef", 6);
  stream.Set_Seek(2);
  stream.WriteRaw("XY", 2);
  EXPECT_EQ(stream.Get_Data(), "abXYef");
  EXPECT_EQ(stream.Get_Seek(), 4);
  stream.Set_Seek(6);
  // The source lies in the stream's own store, which has to grow from 6 to 12 bytes during this
  // call. The bytes must survive a move of that store.
  stream.WriteRaw(stream.Get_Data().data(), 6);
  EXPECT_EQ(stream.Get_Data(), "abXYefabXYef");
  // The same with the stream as its own argument: the position is 12, so the twelve bytes are
  // appended and give 24.
  stream.Func_WriteRawStream(stream);
  EXPECT_EQ(stream.Get_Data(), String("abXYefabXYef") + "abXYefabXYef");

  stream.Set_Seek(4);
  // The room ends the data: of the 24 bytes only the four before the position and the four of the
  // room remain, and the position moves behind them. The caller fills the room through the pointer
  // and trims what it did not use, here all but the 'Z'. The pointer is used before the resize,
  // since a change of the store could invalidate it.
  uint8_t* room = stream.WriteSpace(4);
  EXPECT_EQ(stream.Get_Size(), 8);
  EXPECT_EQ(stream.Get_Seek(), 8);
  room[0] = 'Z';
  stream.Set_Size(5);
  EXPECT_EQ(stream.Get_Data(), "abXYZ");
  EXPECT_EQ(stream.Get_Seek(), 5);

  for (bool release : {false, true}) {
    SCOPED_TRACE(release);
    StreamMemory big(String(1 << 20, 'x') + "rest");
    big.Set_Seek(1 << 20);
    big.DropFront(1 << 20, release);
    EXPECT_EQ(big.Get_Data(), "rest");
    EXPECT_EQ(big.Get_Seek(), 0);
    // Checked in both directions: without release the store of about 1 MiB is kept for reuse, with
    // release it is replaced by a small one.
    EXPECT_EQ(big.Get_Data().capacity() < 1024, release);
    // The position was at the start of "rest" and followed it to 0, so this write replaces the
    // 'r'.
    big.WriteRaw("R", 1);
    EXPECT_EQ(big.Get_Data(), "Rest");
  }
}

// -1 once asked for 4 GiB through its low 32 bits: sizes past the positions
// are said and leave the stream as it was, before anything is allocated.
TEST(StreamMemory, SizesPastThePositionsAreRefused) {
  // The low 32 bits of the third size are 3, the size the stream already has. If the value were
  // cut to 32 bits, the data would look right, and only the missing message would show it.
  for (const int64_t size : {int64_t{-1}, int64_t{1} << 32, (int64_t{1} << 32) + 3, INT64_MIN}) {
    StreamMemory stream(String("abc"));
    stream.Set_Seek(2);
    LogCapture log;
    stream.Set_Size(size);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"StreamMemory cannot access that much data."}) << size;
    EXPECT_EQ(stream.Get_Data(), "abc") << size;
    EXPECT_EQ(stream.Get_Seek(), 2) << size;
  }
}

TEST(StreamMemory, CountsAboveTheBoundAreRefused) {
  {
    // Low byte first, these four bytes are 0x04000001, or 67108865, one above the largest accepted
    // count. The count is consumed, which leaves the position at 4, and the 'a' behind it stays
    // unread.
    StreamMemory stream(Bytes({0x01, 0, 0, 0x04, 'a'}));
    LogCapture log;
    EXPECT_EQ(stream.Func_ReadString(), "");
    EXPECT_EQ(stream.Get_Seek(), 4);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Invalid count value for : 67108865"});
  }
  struct Case {
    uint32_t stored;
    int size;
    std::vector<std::string> messages;
  };
  // The bound itself is accepted and one more is refused. The last case is stored as the int -1
  // but judged as unsigned, so the message names 4294967295 and not a negative number.
  const Case cases[] = {
      {0x4000000, 0x4000000, {}},
      {0x4000001, -1, {"Invalid number of elements in stream: 67108865"}},
      {0xffffffff, -1, {"Invalid number of elements in stream: 4294967295"}},
  };
  for (const Case& c : cases) {
    StreamMemory stream;
    stream.Func_WriteInt(static_cast<int>(c.stored));
    stream.Set_Seek(0);
    LogCapture log;
    EXPECT_EQ(stream.Func_ReadSize(), c.size) << c.stored;
    EXPECT_EQ(log.Messages(), c.messages) << c.stored;
    // The array readers must treat the refused count of -1 as an empty array and go no further
    // than the four bytes of the count.
    if (c.size < 0) {
      stream.Set_Seek(0);
      EXPECT_TRUE(stream.Func_ReadArrayString().empty());
      EXPECT_TRUE(stream.Func_ReadArrayPointer().empty());
      EXPECT_EQ(stream.Get_Seek(), 4);
    }
  }
}

// A count the stream cannot hold ends the array at the first read that
// finds nothing, instead of one failed read (and message) per element.
TEST(StreamMemory, CountedArraysStopAtTheEndOfTheData) {
  StreamMemory stream;
  // The count is the largest one allowed, so the bound does not stop it. The data ends at 4 + 4 +
  // 3 = 11 bytes, and the count of a second string would reach to 15, which is the one overrun
  // reported.
  stream.Func_WriteInt(0x4000000);
  stream.Func_WriteString("one");
  stream.Set_Seek(0);
  LogCapture log;
  EXPECT_EQ(stream.Func_ReadArrayString(), TAV::StringArray{"one"});
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Stream buffer read overrun 11 of 15"});
}

// ---- pointers by index ----

TEST(StreamMemory, PointersTravelAsIndicesIntoTheStreamsTable) {
  TAV::StrongPtr<TAV::Abstract> object = TAV::NewPtr<TAV::Abstract>();
  StreamMemory stream;
  // Indices are given in the order of first writing, and null takes a place like an object does.
  // Null becomes 0, the object 1, and writing the object again reuses 1, so the table ends with
  // two entries.
  stream.Func_WritePointer(nullptr);
  stream.Func_WritePointer(object);
  stream.Func_WritePointer(object);
  EXPECT_EQ(Hex(stream.Get_Data()), Hex(Bytes({0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0})));
  ASSERT_EQ(stream.m_StrongPointers.size(), 2);
  stream.Set_Seek(0);
  LogCapture log;
  EXPECT_FALSE(stream.Func_ReadPointer());
  EXPECT_EQ(stream.Func_ReadPointer(), object);
  EXPECT_EQ(log.Count(), 0u);

  StreamMemory five;
  // No null is written here, so the five objects take the indices 0 to 4 in 20 bytes. The 5 stored
  // behind them is the first index past the table.
  for (int i = 0; i < 5; ++i) five.Func_WritePointer(TAV::NewPtr<TAV::Abstract>());
  five.Func_WriteInt(5);
  five.Set_Seek(20);
  EXPECT_FALSE(five.Func_ReadPointer());
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Invalid pointer index."});
}

// ---- copies, the stream record ----

TEST(StreamMemory, CopiesWorkOnTheirOwnBytes) {
  TAV::StrongPtr<TAV::Abstract> domain = TAV::NewPtr<TAV::Abstract>();
  StreamMemory source(String("abc"));
  source.Set_Seek(1);
  // Written at position 1, the four bytes of the index replace "bc" and extend the data, so both
  // size and position become 5 while the 'a' stays.
  source.Func_WritePointer(domain);
  source.Domain = domain;
  source.LastResource = domain;
  source.Error = "old";
  source.Set_Flags(Flags::E_PointerSwizzle);

  // A new copy starts without the domain and last resource but takes over the error text,
  // position, pointer table and flags. Without the table the copied indices would mean nothing.
  StreamMemory copy(source);
  EXPECT_TRUE(copy.Domain.expired());
  EXPECT_TRUE(copy.LastResource.expired());
  EXPECT_EQ(copy.Error, "old");
  EXPECT_EQ(copy.Get_Seek(), 5);
  EXPECT_EQ(copy.m_StrongPointers, source.m_StrongPointers);
  EXPECT_EQ(copy.Get_Flags(), Flags::E_PointerSwizzle);
  copy.Func_WriteString("more");
  copy.Set_Seek(0);
  EXPECT_EQ(copy.Func_ReadByte(), 'a');
  EXPECT_EQ(source.Get_Data().size(), 5u);
  EXPECT_EQ(source.Get_Seek(), 5);

  // Assignment keeps the target's own links; moving empties the source.
  StreamMemory target;
  TAV::StrongPtr<TAV::Abstract> own = TAV::NewPtr<TAV::Abstract>();
  target.Domain = own;
  // Unlike the copy above, the target already has a domain, and this must neither clear it nor
  // replace it with the source's.
  target = source;
  EXPECT_EQ(target.Domain.lock(), own);
  EXPECT_EQ(target.Get_Data(), source.Get_Data());
  StreamMemory moved(std::move(target));
  EXPECT_EQ(moved.Get_Data(), source.Get_Data());
  EXPECT_EQ(moved.Get_Seek(), 5);
  EXPECT_EQ(target.Get_Size(), 0);
  moved.Func_WriteByte(9);
  EXPECT_EQ(moved.Get_Size(), 6);
  // The source of the move stays usable, and its position has to be reset along with its bytes.
  // Had it stayed at 5, this write would have put five zero bytes in front.
  target.Func_WriteByte(1);
  EXPECT_EQ(target.Get_Data(), "\x01");
}

TEST(StreamMemory, ClearKeepsFlagsAndTheTextFormStartsAtZero) {
  StreamMemory stream(String("abc"));
  EXPECT_EQ(stream.Get_Size(), 3);
  EXPECT_EQ(stream.Get_Seek(), 0);
  stream.Set_Flags(Flags::E_PointerSwizzle);
  stream.Set_Seek(2);
  // Clearing drops the bytes and the position only. The flags decide how pointers are stored, so a
  // stream that is reused keeps its format.
  stream.Func_Clear();
  EXPECT_EQ(stream.Get_Size(), 0);
  EXPECT_EQ(stream.Get_Seek(), 0);
  EXPECT_EQ(stream.Get_Flags(), Flags::E_PointerSwizzle);
}

TEST(Stream, EqualityAndTheLinkReset) {
  StreamMemory a, b;
  EXPECT_TRUE(a == b);
  a.Error = "broken";
  EXPECT_FALSE(a == b);
  b.Error = "broken";
  TAV::StrongPtr<TAV::Abstract> project = TAV::NewPtr<TAV::Abstract>();
  a.Domain = project;
  // The qualified call compares the base part alone. The error texts are equal at this point, so
  // the domain is what makes the difference.
  EXPECT_FALSE(a.Root::Stream::operator==(b));
  b.Domain = project;
  EXPECT_TRUE(a == b);
  // An expired link counts as empty.
  {
    TAV::StrongPtr<TAV::Abstract> gone = TAV::NewPtr<TAV::Abstract>();
    // The block's pointer is the only owner, so the object is gone at the closing brace, and the
    // link in a must then compare equal to the one in b that was never set.
    a.LastResource = gone;
  }
  EXPECT_TRUE(a == b);
  a.ResetLinks();
  EXPECT_TRUE(a.Domain.expired());
  EXPECT_EQ(a.Get_Error(), "broken");
  // The memory stream adds its bytes and flags.
  b.ResetLinks();
  b.Set_Flags(Flags::E_PointerSwizzle);
  EXPECT_FALSE(a == b);
}

TEST(StreamMemory, VariantsAreRefusedWithoutStopping) {
  StreamMemory stream;
  LogCapture log;
  // Neither call touches the bytes: the write stores nothing, the read returns an empty variant,
  // and together they log two messages.
  stream.Func_WriteVariant(Root::Variant(3));
  EXPECT_TRUE(stream.Func_ReadVariant() == Root::Variant());
  EXPECT_EQ(stream.Get_Size(), 0);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "StreamMemory does not support Variant access."));
  EXPECT_EQ(log.Count(), 2u);
}

TEST(StreamMemory, RawAccessReadsInPlace) {
  StreamMemory stream(String("abcdef"));
  stream.Set_Seek(2);
  // ReadRaw returns a pointer into the stream's bytes with no terminator behind the run, so the
  // length must be passed on. It also moves the position from 2 to 5.
  EXPECT_EQ(String(reinterpret_cast<const char*>(stream.ReadRaw(3)), 3), "cde");
  EXPECT_EQ(stream.Get_Seek(), 5);
  // At position 5 the first byte replaces the 'f' and the other two extend the data to 8 bytes.
  stream.WriteRaw("XYZ", 3);
  EXPECT_EQ(stream.Get_Data(), "abcdeXYZ");
  stream.Set_Seek(1);
  // Source and target overlap, shifted by one. The eight bytes must arrive as they were before the
  // call; a forward copy in place would spread the leading 'a' over the rest.
  stream.Func_WriteRawStream(stream);
  EXPECT_EQ(stream.Get_Data(), "aabcdeXYZ");
  EXPECT_EQ(stream.Get_Seek(), 9);
}

TEST(StreamMemoryDeathTest, OutOfBoundsRawAccessAndTheBaseSizeAndSeekStop) {
  StreamMemory stream(String("abc"));
  // EXPECT_DEATH runs its statement in a child process, so the stream here is unchanged for the
  // checks that follow. The first range ends at 2 + 2 = 4, past the three bytes.
  EXPECT_DEATH(stream.ReadRawAt(2, 2), "StreamMemory raw data access out of bounds\\.");
  EXPECT_DEATH(stream.ReadRawAt(-1, 1), "StreamMemory raw data access out of bounds\\.");
  EXPECT_DEATH(stream.ReadRawAt(0, int64_t{1} << 32), "StreamMemory cannot access that much data\\.");
  // Setting the position is accepted, as it still fits in 32 bits. Two more bytes would bring it
  // to 0x100000000, which does not.
  stream.Set_Seek(0xfffffffe);
  EXPECT_DEATH(stream.WriteRaw("ab", 2), "StreamMemory cannot access that much data\\.");
  // The qualified name calls the base method directly, past the memory stream's own version.
  EXPECT_DEATH(stream.Root::Stream::Set_Size(1), "Size not defined for stream\\.");
  EXPECT_DEATH(stream.Root::Stream::Set_Seek(1), "Seek not defined for stream\\.");
  // Zero is accepted.
  stream.Root::Stream::Set_Size(0);
  stream.Root::Stream::Set_Seek(0);
}

// A nested stream larger than the position can take comes from a script's
// arguments: said, without effect.
TEST(StreamMemory, RawStreamsPastThePositionLimitAreRefused) {
  StreamMemory stream, other(String("abc"));
  // Three bytes from here would pass the 32-bit range. The size of 0 checked below shows that
  // neither the far position nor the refused write has filled the gap with zeros.
  stream.Set_Seek(0xfffffffe);
  LogCapture log;
  stream.Func_WriteRawStream(other);
  EXPECT_EQ(stream.Get_Size(), 0);
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"StreamMemory cannot access that much data."});
}

// ---- with the Root description: objects, resources, URIs, instances ----

class StreamAPI : public RootAPI {};

TEST_F(StreamAPI, ObjectsTravelWithTheirTypeAndMembers) {
  TAV::Array<TAV::StrongPtr<TAV::Abstract>> timers;
  for (int i = 0; i < 3; ++i) {
    TAV::StrongPtr<Root::Timer> timer = Root::Timer::Func__New();
    timer->m_Limit = 10 + i;
    timers.push_back(timer);
  }
  StreamMemory stream;
  stream.Func_WriteArrayObject(timers);
  stream.Set_Seek(0);
  // A look at the layout before the real read: the count of objects comes first, then the type
  // name of the first object, which its members follow.
  EXPECT_EQ(stream.Func_ReadInt(), 3);
  EXPECT_EQ(stream.Func_ReadString(), "Root.Timer");
  stream.Set_Seek(0);
  LogCapture log;
  TAV::Array<TAV::StrongPtr<TAV::Abstract>> read = stream.Func_ReadArrayObject();
  ASSERT_EQ(read.size(), 3);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(TAV::IsOfClass(*read[i], Root::Timer::sType));
    EXPECT_EQ(TAV::StaticCast<Root::Timer>(read[i])->m_Limit, 10 + i);
  }
  // Stopping exactly at the end shows that the reader consumed as many bytes as the writer
  // produced.
  EXPECT_EQ(stream.Get_Seek(), stream.Get_Size());
  EXPECT_EQ(log.Count(), 0u);
}

// The members of an object of an unknown class cannot be skipped: the
// stream says so in its error text.
TEST_F(StreamAPI, ObjectsOfUnknownOrAbstractClassesGiveNothingAndAnError) {
  for (const char* type : {"Root.NoSuchClass", "Root.Vector2", "Root.Stream"}) {
    StreamMemory stream;
    // The type name alone is enough data, since the read gives up before it reaches any members.
    stream.Func_WriteString(type);
    stream.Set_Seek(0);
    LogCapture log;
    EXPECT_FALSE(stream.Func_ReadObject()) << type;
    const String message = String("Could not create an object of type '") + type + "' read from stream.";
    EXPECT_EQ(stream.Get_Error(), message);
    EXPECT_TRUE(log.Has(TAV::Level::Error, message)) << type;
  }
}

// An array of objects ends at an object whose class cannot be made: what
// follows it are that object's members, not further objects.
TEST_F(StreamAPI, ObjectArraysEndAtAnObjectThatCannotBeRead) {
  StreamMemory stream;
  // The array is laid out by hand. The timer is complete, the second entry names a class that
  // cannot be made, and the last name would look like another timer to a reader that went on. The
  // single message expected below shows that it did not.
  stream.Func_WriteInt(3);
  stream.Func_WriteObject(Root::Timer::Func__New());
  stream.Func_WriteString("Root.NoSuchClass");
  stream.Func_WriteString("Root.Timer");
  stream.Set_Seek(0);
  LogCapture log;
  TAV::Array<TAV::StrongPtr<TAV::Abstract>> read = stream.Func_ReadArrayObject();
  ASSERT_EQ(read.size(), 1);
  EXPECT_TRUE(TAV::IsOfClass(*read[0], Root::Timer::sType));
  EXPECT_EQ(log.Messages(),
            std::vector<std::string>{"Could not create an object of type 'Root.NoSuchClass' read from stream."});
}

// A stream from a peer must not attach that peer's scripts to objects: its
// event scripts nor its property scripts, which an object read without a
// meta record otherwise gets one for.
TEST_F(StreamAPI, TheReaderCanDropEventScripts) {
  TAV::StrongPtr<Root::Timer> timer = Root::Timer::Func__New();
  timer->m_Event_Ticked = Root::Script::Func__New();
  timer->m_Event_Ticked->m_Code = "print('peer code')";
  timer->GetMeta().mPropertyScripts[TAV::PropertyPath{{"Interval"}, {-1}}] = Root::Script::Func__New();
  StreamMemory stream;
  stream.Func_WriteObject(timer);
  stream.Func_WriteInt(77);
  // The number behind the object takes four bytes, so this is where the object ends. Both passes
  // must stop there: a dropped script still has to be read past, or the 77 would come out wrong.
  const int64_t end = stream.Get_Size() - 4;
  for (bool drop : {false, true}) {
    stream.Set_Seek(0);
    // The type name is taken off by hand, because Serialize on an existing timer reads the members
    // only.
    EXPECT_EQ(stream.Func_ReadString(), "Root.Timer");
    TAV::StrongPtr<Root::Timer> read = Root::Timer::Func__New();
    TAV::SerialStreamRead reader(&stream);
    // This must come before Serialize, which reads the scripts through this reader.
    reader.SetDropScripts(drop);
    read->Serialize(&reader);
    EXPECT_EQ(stream.Get_Seek(), end) << drop;
    EXPECT_EQ(bool(read->m_Event_Ticked), !drop);
    EXPECT_EQ(read->mMeta != nullptr, !drop);
    if (read->mMeta) {
      EXPECT_EQ(read->mMeta->mPropertyScripts.size(), 1u);
    }
    EXPECT_EQ(stream.Func_ReadInt(), 77);
  }
}

// A memory stream marked as a peer's drops the scripts of the objects read
// from it, and stays in step; the mark is the object's own: a copy is
// unmarked, an assignment keeps the target's mark.
TEST_F(StreamAPI, APeerStreamReadsObjectsWithoutScripts) {
  TAV::StrongPtr<Root::Timer> timer = Root::Timer::Func__New();
  timer->m_Event_Ticked = Root::Script::Func__New();
  timer->m_Event_Ticked->m_Code = "print('peer code')";
  StreamMemory written;
  written.Func_WriteObject(timer);
  written.Func_WriteInt(77);
  for (bool drop : {false, true}) {
    // A fresh stream over the same bytes starts at position 0 and unmarked, so the passes do not
    // affect each other.
    StreamMemory stream(written.Get_Data());
    stream.SetDropScripts(drop);
    TAV::StrongPtr<TAV::Abstract> read = stream.Func_ReadObject();
    ASSERT_TRUE(read && TAV::IsOfClass(*read, Root::Timer::sType));
    EXPECT_EQ(bool(TAV::StaticCast<Root::Timer>(read)->m_Event_Ticked), !drop);
    EXPECT_EQ(stream.Func_ReadInt(), 77);
  }
  StreamMemory marked;
  marked.SetDropScripts(true);
  EXPECT_FALSE(StreamMemory(marked).DropsScripts());
  StreamMemory target;
  target.SetDropScripts(true);
  // One assignment takes a temporary and the one below a named stream; in both the target's mark
  // must outlast an unmarked source. Otherwise assigning new bytes to a peer's stream would let
  // its scripts in.
  target = StreamMemory(written.Get_Data());
  EXPECT_TRUE(target.DropsScripts());
  marked = written;
  EXPECT_TRUE(marked.DropsScripts());
}

TEST_F(StreamAPI, ResourcesAreFoundByIdentifierInTheDomain) {
  TAV::StrongPtr<Root::Project> project = Root::Project::Func__New();
  TAV::StrongPtr<Root::ObjectResource> resource = Root::ObjectResource::Func__New();
  resource->m_ID = 42;
  project->m_Resources.push_back(resource);

  StreamMemory stream;
  // Only the identifier is stored, 42 in four bytes; null is stored as -1, the four ff bytes. A
  // write also updates LastResource, and writing null clears it.
  stream.Func_WriteResource(resource);
  EXPECT_EQ(stream.LastResource.lock(), resource);
  stream.Func_WriteResource(nullptr);
  EXPECT_TRUE(stream.LastResource.expired());
  stream.Func_WriteInt(7);
  EXPECT_EQ(Hex(stream.Get_Data()), Hex(Bytes({42, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 7, 0, 0, 0})));

  stream.Set_Seek(0);
  LogCapture log;
  // Without a domain there is nowhere to search, but the identifier is consumed all the same, so
  // later reads stay in step.
  EXPECT_FALSE(stream.Func_ReadResource());
  EXPECT_EQ(stream.Get_Seek(), 4);
  EXPECT_TRUE(stream.LastResource.expired());
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Could not locate resource without stream domain."});
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Could not locate resource without stream domain."));

  log.Reset();
  stream.Domain = project;
  stream.Set_Seek(0);
  EXPECT_EQ(stream.Func_ReadResource(), resource);
  EXPECT_EQ(stream.LastResource.lock(), resource);
  // No resource reads back as none, without a message.
  EXPECT_FALSE(stream.Func_ReadResource());
  EXPECT_TRUE(stream.LastResource.expired());
  EXPECT_EQ(log.Count(), 0u);
  // The plain 7 is taken as an identifier that no resource of the project has, which is reported,
  // unlike the stored -1 before it.
  EXPECT_FALSE(stream.Func_ReadResource());
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Could not locate received resource identifier: 7"});
}

TEST_F(StreamAPI, URIsAreResolvedByTheirType) {
  // Index 1 needs the fixture to have at least two plugins loaded.
  const TAV::StrongPtr<TAV::Abstract> game = Root::g_Plugins[1];
  StreamMemory stream;
  stream.Func_WriteURI(game);
  EXPECT_EQ(stream.LastResource.lock(), game);
  stream.Func_WriteURI(nullptr);
  EXPECT_TRUE(stream.LastResource.expired());
  stream.Set_Seek(0);
  LogCapture log;
  EXPECT_EQ(stream.Func_ReadURI(Node("Root.Plugin")), game);
  EXPECT_EQ(stream.LastResource.lock(), game);
  EXPECT_EQ(log.Count(), 0u);

  stream.Set_Seek(0);
  // Without a type the text cannot be resolved, but it is still read past: four bytes of length
  // and the text itself. LastResource keeps the plugin from the read before.
  EXPECT_FALSE(stream.Func_ReadURI(nullptr));
  EXPECT_EQ(stream.Get_Seek(), 4 + static_cast<int64_t>(game->Func_GetURI().size()));
  EXPECT_EQ(stream.LastResource.lock(), game);
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Invalid type to read URI."});
}

// An object resource whose instances are a fixed list, walked in order.
class ListedResource : public Root::ObjectResource {
 public:
  // Null asks for the first entry, and otherwise the one behind current is returned. With the list
  // {A, B} the calls give A, B and then null, which ends the walk. An instance that is not in the
  // list leaves next past the end and also gives null.
  TAV::StrongPtr<Root::Instance> Func_GetNextInstance(const TAV::StrongPtr<TAV::Abstract>& root,
                                                      const TAV::StrongPtr<Root::Instance>& current) override {
    size_t next = 0;
    if (current) {
      while (next < mList.size() && mList[next] != current) ++next;
      ++next;
    }
    return next < mList.size() ? mList[next] : nullptr;
  }
  // Counts the calls, so that the test can tell how often the stream primes the resource.
  void Func_PrimeObject(bool refresh) override { ++mPrimed; }
  std::vector<TAV::StrongPtr<Root::Instance>> mList;
  int mPrimed = 0;
};

TEST_F(StreamAPI, SwizzledPointersAreInstanceIdentifiers) {
  StreamMemory stream;
  stream.Set_Flags(Flags::E_PointerSwizzle);
  TAV::StrongPtr<Root::Instance> instance = Root::Instance::Func__New();
  {
    LogCapture log;
    // No resource has been streamed, so the instance cannot be identified. The write still stores
    // -1 in four bytes, which keeps the layout whole and reads back as null.
    stream.Func_WritePointer(instance);
    stream.Set_Seek(0);
    EXPECT_FALSE(stream.Func_ReadPointer());
    EXPECT_EQ(Hex(stream.Get_Data()), Hex(Bytes({0xff, 0xff, 0xff, 0xff})));
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"No cumulative resource streamed previously to stream pointer.",
                                        "No cumulative data resource streamed previously to stream pointer."}));
  }
  {
    LogCapture log;
    stream.LastResource = instance;
    stream.Func_WritePointer(instance);
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{
                  "Cumulative resource streamed previously was not an ObjectResource which handles instances."});
  }

  TAV::StrongPtr<ListedResource> resource = TAV::NewObject<ListedResource>();
  TAV::StrongPtr<Root::Instance> other = Root::Instance::Func__New();
  instance->m_ID = 1;
  other->m_ID = 5;
  other->m_RemoteID = 9;
  // The table is indexed by identifier: slot 1 holds the first instance and slot 0 is empty.
  // Identifier 5 lies outside it, so the other instance can only be found by walking the list.
  resource->m_IDTable = {TAV::WeakPtr<Root::Instance>(), TAV::WeakPtr<Root::Instance>(instance)};
  resource->mList = {instance, other};
  stream.Func_Clear();
  stream.LastResource = resource;
  LogCapture log;
  stream.Func_WritePointer(instance);
  stream.Func_WritePointer(nullptr);
  // These plain numbers stand in the stream as pointer identifiers: 9 is the RemoteID of the other
  // instance, 5 its ID, and 3 belongs to neither, which gives the one message expected.
  stream.Func_WriteInt(9);
  stream.Func_WriteInt(5);
  stream.Func_WriteInt(3);
  stream.Set_Seek(0);
  EXPECT_EQ(stream.Func_ReadPointer(), instance);  // through the table
  EXPECT_FALSE(stream.Func_ReadPointer());
  EXPECT_EQ(stream.Func_ReadPointer(), other);  // its RemoteID, by the walk
  EXPECT_EQ(stream.Func_ReadPointer(), other);  // its ID, by the walk
  EXPECT_FALSE(stream.Func_ReadPointer());
  // The counter is not reset in between, so the 4 covers the two pointer writes and the five reads
  // together.
  EXPECT_EQ(resource->mPrimed, 4);
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Invalid instance identifier streamed."});

  log.Reset();
  // An instance with this ID could not be told from a null pointer in the stream, so writing it is
  // reported.
  instance->m_ID = -1;
  stream.Func_WritePointer(instance);
  stream.Func_WritePointer(TAV::NewPtr<TAV::Abstract>());
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                "Instance does not have ID defined.",
                                "Cannot stream pointers that are not instances when serializing pointers by ID."}));
}

TEST_F(StreamAPI, StreamsSerialiseTheirBytesAndFlags) {
  StreamMemory stream(String("data"));
  stream.Set_Flags(Flags::E_PointerSwizzle);
  // The stream still stands at 0, so the pointer is written over the start of "data". The check
  // below therefore compares with the stream's current bytes and not with that text.
  stream.Func_WritePointer(nullptr);
  StreamMemory carrier;
  TAV::SerialStreamWrite writer(&carrier);
  stream.Serialize(&writer);
  // The writer has left the carrier at its end, and the reader starts from the carrier's position.
  carrier.Set_Seek(0);
  StreamMemory read;
  TAV::SerialStreamRead reader(&carrier);
  read.Serialize(&reader);
  EXPECT_EQ(read.Get_Data(), stream.Get_Data());
  EXPECT_EQ(read.Get_Flags(), Flags::E_PointerSwizzle);
  // The pointer table is not part of the record, so the stream that was read has none.
  EXPECT_EQ(read.m_StrongPointers.size(), 0);
}

}  // namespace
}  // namespace tavtest
