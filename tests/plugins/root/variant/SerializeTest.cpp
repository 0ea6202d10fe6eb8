// The serialised form of variants.
#include <gtest/gtest.h>

#include <cstring>

#include "VariantFixture.h"
#include "base/Abstract.h"
#include "base/serial/SerialBinary.h"
#include "base/serial/SerialXML.h"

namespace tavtest {
namespace {

using TAV::Level::Warning;

// The variant written with the binary serialiser and read into a new one.
Variant BinaryRoundTrip(Variant& source, String* bytes = nullptr) {
  String buffer;
  TAV::SerialBinaryWrite writer(&buffer);
  source.Serialize(&writer);
  // The target starts with a text so that a read which left the old value in place would be
  // noticed.
  Variant read(String("previous value"));
  TAV::SerialBinaryRead reader(&buffer);
  read.Serialize(&reader);
  // The reader must stop exactly at the end of the value, or whatever follows in a stream would be
  // read from the wrong position.
  EXPECT_EQ(reader.GetSeek(), static_cast<int>(buffer.size()));
  if (bytes) *bytes = buffer;
  return read;
}

TEST_F(VariantTest, BinaryFormKeepsValues) {
  Variant cases[] = {
      Variant(TAV::Array<int>{1, -2, 3}),
      Variant("text"),
      Variant(TAV::Array<double>{0.5, -1}),
      Variant(uint8_t(200)),
      Variant(true),
      Variant(int64_t(-9000000000)),
      Variant(TAV::Array<String>{"a", ""}),
      Variant(),
      Variant(TAV::Array<bool>{true, false}),
  };
  for (Variant& value : cases) {
    Variant read = BinaryRoundTrip(value);
    // Type and flags are compared on their own because variant equality converts between kinds and
    // would accept an int read back as a double.
    EXPECT_EQ(read.m_Type.lock(), value.m_Type.lock()) << value.Get_SafeString();
    EXPECT_EQ(read.m_Flags, value.m_Flags) << value.Get_SafeString();
    EXPECT_TRUE(read == value) << value.Get_SafeString();
  }
  Variant pointer(TAV::Abstract::Func__New());
  Variant read = BinaryRoundTrip(pointer);
  EXPECT_TRUE(read.Get_Pointer());
  // The object itself is written and a new one is created on reading, so the addresses must
  // differ.
  EXPECT_NE(read.Get_Pointer(), pointer.Get_Pointer());
  EXPECT_EQ(read.m_Type.lock(), mAPI->mTypeAbstract);
  Variant objects(TAV::Array<ObjectPtr>{TAV::Abstract::Func__New(), nullptr});
  Variant readObjects = BinaryRoundTrip(objects);
  // A null element still takes its place, so two elements come back.
  ASSERT_EQ(readObjects.Func__Size_Array(), 2);
  EXPECT_TRUE(readObjects.Func__GetAt_Array(0).Get_Pointer());
}

// Kinds without a serialised value are reported and read back empty.
TEST_F(VariantTest, KindsWithoutASerialisedValueReadBackEmpty) {
  ObjectPtr object = TAV::Abstract::Func__New();
  Variant weak;
  weak.Set_Weak(object);
  Variant mood(1);
  mood.Set_Type(mMood);
  struct Case {
    const char* what;
    Variant value;
    const char* message;
  };
  // An enumeration value holds a plain number, yet its type link is not int, so it is refused like
  // the structures. In an array the element type decides, with a message of its own.
  const Case cases[] = {
      {"weak", weak, "Could not serialize variant of type: Root.Abstract"},
      {"structure", Point(1, 2), "Could not serialize variant of type: Game.Point"},
      {"dictionary", Variant(Root::MapStringVariant()), "Could not serialize variant of type: Root.MapStringVariant"},
      {"nested", Variant(static_cast<void*>(new Variant(1)), mVariantClass),
       "Could not serialize variant of type: Root.Variant"},
      {"enumeration", mood, "Could not serialize variant of type: Game.Mood"},
      {"structure array", Variant(TAV::Array<void*>{new TestPoint{}}, mPoint),
       "Could not serialize variant array of type: Game.Point"},
  };
  for (const Case& c : cases) {
    // A new capture for each row keeps a message of an earlier row from satisfying this one.
    LogCapture log;
    // Serialize handles both writing and reading and needs a variant it may change, while the
    // table is const.
    Variant value = c.value;
    Variant read = BinaryRoundTrip(value);
    EXPECT_TRUE(log.Has(Warning, c.message)) << c.what;
    EXPECT_TRUE(read.Get_IsEmpty()) << c.what;
    EXPECT_EQ(read.Get_VoidPointer(), nullptr) << c.what;
  }
}

TEST_F(VariantTest, AWrongEndPositionIsResynchronised) {
  Variant value(7);
  String bytes;
  BinaryRoundTrip(value, &bytes);
  int64_t end = 0;
  // The first eight bytes hold the position where the variant ends. It was written at offset 0, so
  // this equals the buffer's size. Copying the bytes avoids reading an integer from an address
  // that may not be aligned.
  std::memcpy(&end, bytes.data(), sizeof(end));
  EXPECT_EQ(end, static_cast<int64_t>(bytes.size()));
  bytes.append("tail");
  // The stored end now lies four bytes behind the real one: the value is read up to size - 4 while
  // the header promises size.
  end += 4;
  std::memcpy(bytes.data(), &end, sizeof(end));
  LogCapture log;
  Variant read;
  TAV::SerialBinaryRead reader(&bytes);
  read.Serialize(&reader);
  EXPECT_TRUE(log.Has(Warning, "Variant of type 'int' could not be streamed properly: " +
                                   std::to_string(bytes.size() - 4) + ", expected: " + std::to_string(end)));
  // The reader moves on to the stored end, so later data is read from the right place, and the
  // doubtful value is dropped in favour of an empty variant.
  EXPECT_EQ(reader.GetSeek(), static_cast<int>(end));
  EXPECT_TRUE(read.Get_IsEmpty());
}

TEST_F(VariantTest, XMLFormNamesTypeFlagsAndValue) {
  Variant value(TAV::Array<String>{"a", "b"});
  TAV::SerialXMLWrite writer;
  value.Serialize(&writer);
  String text = writer.GetText();
  // The type and the flags are written by name, and each array element gets an attribute numbered
  // from 0.
  EXPECT_NE(text.find(R"(Type="String" Flags="array" ValueArrayString0="a" ValueArrayString1="b")"), String::npos)
      << text;
  TAV::SerialXMLRead reader;
  reader.Parse(text);
  Variant read;
  read.Serialize(&reader);
  EXPECT_EQ(read, value) << text;
}

}  // namespace
}  // namespace tavtest
