// Root.StreamVariants: values by position, overruns, conversions, raw access
// refused without a stop, the stored "Variants" with its limit and moves,
// copies and equality.
#include <gtest/gtest.h>

#include "base/SerialMembers.h"
#include "base/serial/SerialVariant.h"
#include "base/serial/SerialXML.h"
#include "kit/LogCapture.h"
#include "model/stream/StreamMemory.h"
#include "model/stream/StreamVariants.h"
#include "plugins/root/timer/Timer.h"
#include "kit/RootAPIFixture.h"

namespace tavtest {
namespace {

using Root::StreamVariants;
using Root::Variant;

// Gives the tests two helpers that work on the stored values themselves, so contents can be
// checked or changed without moving the stream's position.
class VariantStream : public RootAPI {
 protected:
  // Writes each value as its number and each empty one as "_", so "1__" means a 1 followed by two
  // empty values. Numbers are not separated, which is why the tests store single digits.
  static String Ints(StreamVariants& stream) {
    String text;
    for (const Variant& value : stream.m_Variants) text += value.Get_IsEmpty() ? "_" : std::to_string(value.Get_Int());
    return text;
  }
  // Sends one change to the "Variants" member through Serialize, the way a stored property is
  // changed, and returns whether it was taken. With flags 0 the value is a new count; with
  // kChangeMove it is a pair of indices, from and to.
  static bool Change(StreamVariants& stream, const Variant& value, int flags) {
    TAV::SerialVariantRead changer({"Variants"}, {-1}, value);
    changer.mChangeFlags = flags;
    stream.Serialize(&changer);
    return changer.mChanged;
  }
};

TEST_F(VariantStream, AWriteDropsWhatFollowsIt) {
  StreamVariants stream;
  for (int value : {1, 2, 3}) stream.Func_WriteInt(value);
  // Position 1 is the second value: writing 9 there replaces the 2 and drops the 3, which leaves
  // the position at the new end.
  stream.Set_Seek(1);
  stream.Func_WriteInt(9);
  EXPECT_EQ(Ints(stream), "19");
  EXPECT_EQ(stream.m_RawSeek, 2);

  StreamVariants gap;
  // Seeking past the end is allowed. The write then fills indices 0 to 4 with empty values and
  // lands at index 5, so the size becomes 6.
  gap.Set_Seek(5);
  gap.Func_WriteInt(1);
  EXPECT_EQ(Ints(gap), "_____1");
  EXPECT_EQ(gap.Get_Size(), 6);
  gap.Func_Clear();
  EXPECT_EQ(gap.Get_Size(), 0);
  EXPECT_EQ(gap.Get_Seek(), 0);
}

TEST_F(VariantStream, ReadsPastTheEndGiveEmptyValuesAndStay) {
  StreamVariants stream;
  stream.Func_WriteInt(1);
  stream.Func_WriteInt(2);
  LogCapture log;
  // Two writes left the position at the end, 2, so each of the five reads fails, logs its own
  // error and returns the empty value of its type.
  EXPECT_EQ(stream.Func_ReadInt(), 0);
  EXPECT_EQ(stream.Func_ReadString(), "");
  EXPECT_FALSE(stream.Func_ReadPointer());
  EXPECT_TRUE(stream.Func_ReadArrayDouble().empty());
  EXPECT_TRUE(stream.Func_ReadVariant().Get_IsEmpty());
  EXPECT_EQ(log.Count(), 5u);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Stream buffer read overrun 2 of 2"));
  EXPECT_EQ(stream.m_RawSeek, 2);
  stream.Set_Seek(-1);
  stream.Func_ReadBool();
  // The message gives the size first and the position second, so the size of 2 stays while the
  // position shows as -1.
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Stream buffer read overrun 2 of -1"));
}

TEST_F(VariantStream, ReadsConvertTheVariantTheyFind) {
  StreamVariants stream;
  stream.Func_WriteFloat(1.5f);
  stream.Func_WriteString("12");
  stream.Func_WriteArrayInt({4, 5});
  TAV::StrongPtr<Root::Timer> timer = Root::Timer::Func__New();
  stream.Func_WritePointer(timer);
  stream.Set_Seek(0);
  // The expected number comes from the variant's own conversion, so the test does not fix how 1.5
  // is rounded.
  EXPECT_EQ(stream.Func_ReadInt(), Variant(1.5f).Get_Int());
  EXPECT_EQ(stream.Func_ReadLong(), 12);
  EXPECT_EQ(stream.Func_ReadArrayInt(), (TAV::Array<int>{4, 5}));
  EXPECT_EQ(stream.Func_ReadPointer(), timer);
  // An array read of a variant that holds no array of that element type.
  stream.Set_Seek(0);
  EXPECT_TRUE(stream.Func_ReadArrayInt().empty());
  // Index 2 holds the int array, which is not converted element by element to floats.
  stream.Set_Seek(2);
  EXPECT_TRUE(stream.Func_ReadArrayFloat().empty());
  EXPECT_TRUE(stream.Func_ReadArrayString().empty());
}

// Scripts reach raw access through nested streams and compression: said at
// Error, and nothing more is read or written.
TEST_F(VariantStream, RawAccessIsRefusedWithoutAStop) {
  StreamVariants stream;
  Root::StreamMemory nested(String("abc"));
  LogCapture log;
  stream.Func_WriteStream(nested);
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"StreamVariants does not support raw data access."}));
  EXPECT_EQ(log.Entries()[0].Level, TAV::Level::Error);
  // The length goes in as an ordinary int value before the raw bytes are refused, so the three
  // bytes of "abc" leave a single variant, 3.
  ASSERT_EQ(stream.Get_Size(), 1);
  EXPECT_EQ(stream.m_Variants[0].Get_Int(), 3);
  EXPECT_EQ(stream.ReadRaw(1), nullptr);
  EXPECT_EQ(stream.ReadRawAt(0, 1), nullptr);
  stream.WriteRaw("x", 1);
  EXPECT_EQ(stream.Get_Size(), 1);
}

TEST_F(VariantStream, SizesAboveTheLimitAreRefused) {
  StreamVariants stream;
  stream.Func_WriteInt(1);
  LogCapture log;
  // The count is reported as unsigned 32 bits, so -1 shows as 2^32 - 1 = 4294967295.
  stream.Set_Size(-1);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid count value for Variants: 4294967295"));
  stream.Set_Size(StreamVariants::kMaxVariants + 1);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid count value for Variants: 1048577"));
  EXPECT_EQ(Ints(stream), "1");
  // Growing appends empty values and leaves the position where the first write put it. The refused
  // sizes before it changed nothing.
  stream.Set_Size(3);
  EXPECT_EQ(Ints(stream), "1__");
  EXPECT_EQ(stream.m_RawSeek, 1);
}

TEST_F(VariantStream, StoredCountsAreBoundedAtOneMebivariant) {
  StreamVariants stream;
  stream.Func_WriteInt(1);
  LogCapture log;
  Change(stream, Variant(1048577), 0);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid count value for Variants: 1048577"));
  EXPECT_EQ(Ints(stream), "1");
  // Exactly 1048576 is the largest count taken; one more was refused above with the contents kept.
  Change(stream, Variant(1048576), 0);
  EXPECT_EQ(stream.Get_Size(), 1048576);
}

TEST_F(VariantStream, MovesKeepTheOrderOfTheOthers) {
  const struct {
    int from, to;
    const char* after;
  } cases[] = {{0, 2, "231"}, {2, 0, "312"}, {1, 1, "123"}};
  // The element is taken out first and then put in at the target index: moving 0 to 2 takes the 1
  // out of "123", leaves "23" and gives "231". Moving an element onto itself still counts as a
  // change.
  for (const auto& c : cases) {
    StreamVariants stream;
    for (int value : {1, 2, 3}) stream.Func_WriteInt(value);
    EXPECT_TRUE(Change(stream, Variant(TAV::Array<int>{c.from, c.to}), TAV::kChangeMove));
    EXPECT_EQ(Ints(stream), c.after) << c.from << " to " << c.to;
  }
  StreamVariants stream;
  stream.Func_WriteInt(1);
  LogCapture log;
  // With one value only index 0 exists, so a target of 1 is already out of range although it
  // equals the count.
  Change(stream, Variant(TAV::Array<int>{0, 1}), TAV::kChangeMove);
  EXPECT_TRUE(log.Contains("Invalid move values for Variants: 0, 1"));
  EXPECT_EQ(Ints(stream), "1");
}

TEST_F(VariantStream, StoredFormHoldsTheVariantsNotThePosition) {
  StreamVariants stream;
  stream.Func_WriteInt(4);
  stream.Func_WriteString("x");
  TAV::SerialXMLWrite writer;
  stream.Serialize(&writer);
  StreamVariants read;
  TAV::SerialXMLRead reader;
  reader.Parse(writer.GetText());
  read.Serialize(&reader);
  EXPECT_EQ(read.m_Variants, stream.m_Variants) << writer.GetText();
  // The written stream stood at position 2, so a 0 here shows that the position was not stored.
  EXPECT_EQ(read.m_RawSeek, 0);
}

TEST_F(VariantStream, CopiesTakeEverythingAndCompareByIt) {
  StreamVariants stream;
  stream.Func_WriteInt(4);
  stream.Error = "e";
  TAV::StrongPtr<Root::Timer> timer = Root::Timer::Func__New();
  stream.LastResource = timer;
  stream.Domain = timer;
  StreamVariants copy(stream);
  EXPECT_EQ(copy.Error, "e");
  EXPECT_TRUE(copy.LastResource == timer);
  EXPECT_TRUE(copy.Domain == timer);
  EXPECT_TRUE(copy == stream);
  copy.Set_Seek(0);
  EXPECT_FALSE(copy == stream);
  // Back to the copied position, so that the next inequality can come only from the changed value.
  copy.Set_Seek(1);
  copy.m_Variants[0] = Variant(5);
  EXPECT_FALSE(copy == stream);
}

}  // namespace
}  // namespace tavtest
