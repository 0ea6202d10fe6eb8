// The value forms of the XML and binary serialisers, byte for byte.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialBinary.h"
#include "base/serial/SerialXML.h"
#include "engine/Files.h"
#include "kit/LogCapture.h"

namespace {

using TAV::Array;
using TAV::Level::Error;
using TAV::Level::Verbose;
using TAV::Level::Warning;

// Takes ints so that values above 127, such as 0xff, can be listed without a narrowing error; the
// cast keeps the low eight bits.
String Bytes(std::initializer_list<int> values) {
  String bytes;
  for (int v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

TEST(SerialBinary, GoldenBytes) {
  struct Case {
    const char* what;
    // Serves in both directions: Serialize takes its values by reference, so the same call stores
    // them with a writer and overwrites them with a reader.
    std::function<void(TAV::Serial&)> write;
    String bytes;
  };
  const Case cases[] = {
      {"int 1",
       [](TAV::Serial& s) {
         // Numbers are stored with the lowest byte first, so 1 gives 1, 0, 0, 0.
         int v = 1;
         s.Serialize("v", v, 0);
       },
       Bytes({1, 0, 0, 0})},
      {"String abc",
       [](TAV::Serial& s) {
         // A text is its length in four bytes followed by its characters, with no closing zero.
         String v = "abc";
         s.Serialize("v", v, String());
       },
       Bytes({3, 0, 0, 0, 'a', 'b', 'c'})},
      {"empty String",
       [](TAV::Serial& s) {
         // The value equals its default and is stored all the same. The binary form has no names,
         // so a value left out would shift every later one.
         String v;
         s.Serialize("v", v, String());
       },
       Bytes({0, 0, 0, 0})},
      {"String array",
       [](TAV::Serial& s) {
         // The array's count comes first, then each text with a length of its own: 4 + 4 + 3 = 11
         // bytes.
         Array<String> v = {"abc"};
         s.Serialize("v", v);
       },
       Bytes({1, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'})},
      {"bool, short, byte",
       [](TAV::Serial& s) {
         // The values follow each other without padding: one byte, two bytes, one byte. As a
         // short, -2 is 0xfffe and so gives fe, ff.
         bool b = true;
         short h = -2;
         uint8_t c = 200;
         s.Serialize("b", b, false);
         s.Serialize("h", h, short(0));
         s.Serialize("c", c, uint8_t(0));
       },
       Bytes({1, 0xfe, 0xff, 200})},
      {"int64 and flags",
       [](TAV::Serial& s) {
         int64_t l = 0x0102030405060708;
         int64_t f = 5;
         s.Serialize("l", l, int64_t(0));
         // Flags are stored as a plain number in the width of their variable, here eight bytes, so
         // the list of names may be empty.
         s.SerializeFlags("f", {}, f, int64_t(0));
       },
       Bytes({8, 7, 6, 5, 4, 3, 2, 1, 5, 0, 0, 0, 0, 0, 0, 0})},
      {"bool array",
       [](TAV::Serial& s) {
         Array<bool> v = {true, false};
         s.Serialize("v", v);
       },
       Bytes({2, 0, 0, 0, 1, 0})},
      {"float",
       [](TAV::Serial& s) {
         // 1.0f has the bit pattern 0x3f800000, again stored from its lowest byte.
         float v = 1.0f;
         s.Serialize("v", v, 0.0f);
       },
       Bytes({0, 0, 0x80, 0x3f})},
      {"enumeration",
       [](TAV::Serial& s) {
         // Only the index is stored, not the name "C". Reordering the names of an enumeration
         // would therefore change the meaning of stored data.
         int v = 2;
         s.Serialize("v", TAV::StringArray{"A", "B", "C"}, v, 0);
       },
       Bytes({2, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    String buffer;
    TAV::SerialBinaryWrite writer(&buffer);
    c.write(writer);
    EXPECT_EQ(buffer, c.bytes) << c.what;
    // Reading the same calls back leaves the position at the end.
    String copy = buffer;
    TAV::SerialBinaryRead reader(&copy);
    c.write(reader);
    // The reader must use up exactly the bytes the writer made. A kind read in another width would
    // end short of this position or beyond it.
    EXPECT_EQ(reader.GetSeek(), static_cast<int>(buffer.size())) << c.what;
  }
}

TEST(SerialBinary, RoundTripOfEveryKind) {
  String buffer;
  bool b = true;
  double d = 2.5;
  float f = -1.25f;
  int64_t l = -7;
  int i = 123456;
  short h = 321;
  uint8_t c = 9;
  String text = "tav";
  Array<double> doubles = {1.5, -2.5};
  Array<int> ints = {1, 2, 3};
  Array<String> texts = {"a", "", "c"};
  Array<bool> bools = {true, false, true};
  // Captures by reference, so the one list of calls first writes the variables and later refills
  // them. The order of calls is the format: both passes must make the same ones.
  auto run = [&](TAV::Serial& s) {
    s.Serialize("b", b, false);
    s.Serialize("d", d, 0.0);
    s.Serialize("f", f, 0.0f);
    s.Serialize("l", l, int64_t(0));
    s.Serialize("i", i, 0);
    s.Serialize("h", h, short(0));
    s.Serialize("c", c, uint8_t(0));
    s.Serialize("t", text, String());
    s.Serialize("ds", doubles);
    s.Serialize("is", ints);
    s.Serialize("ts", texts);
    s.Serialize("bs", bools);
  };
  TAV::SerialBinaryWrite writer(&buffer);
  run(writer);
  // Copies taken before the variables are cleared below, since the reader fills those same
  // variables.
  const auto expectedDoubles = doubles;
  const auto expectedTexts = texts;
  const auto expectedBools = bools;
  b = false, d = 0, f = 0, l = 0, i = 0, h = 0, c = 0, text.clear();
  // `ints` gets five elements where three are stored, so the read has to shrink the array as well
  // as fill it.
  doubles.clear(), ints = {9, 9, 9, 9, 9}, texts.clear(), bools.clear();
  TAV::SerialBinaryRead reader(&buffer);
  run(reader);
  EXPECT_TRUE(b);
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(f, -1.25f);
  EXPECT_EQ(l, -7);
  EXPECT_EQ(i, 123456);
  EXPECT_EQ(h, 321);
  EXPECT_EQ(c, 9);
  EXPECT_EQ(text, "tav");
  EXPECT_EQ(doubles, expectedDoubles);
  EXPECT_EQ(ints, (Array<int>{1, 2, 3}));
  EXPECT_EQ(texts, expectedTexts);
  EXPECT_EQ(bools, expectedBools);
  EXPECT_FALSE(reader.HasError());
}

TEST(SerialBinary, WriterOverwritesInsideAndGrowsExactly) {
  String buffer = Bytes({9, 9, 9, 9, 9, 9});
  TAV::SerialBinaryWrite writer(&buffer);
  // Four bytes from position 4 in a buffer of six: two are overwritten and two appended, which
  // leaves exactly eight.
  writer.SetSeek(4);
  int v = 0x01020304;
  writer.Serialize("v", v, 0);
  EXPECT_EQ(buffer, Bytes({9, 9, 9, 9, 4, 3, 2, 1}));
}

// The writer appends at the end of its buffer, overwrites inside it, and
// fills a gap after a seek beyond the end with zeros.
TEST(SerialBinary, WriterPositions) {
  struct Case {
    String start;
    int seek;
    String expected;
  };
  // In the last case the buffer holds one byte and the seek goes to 3, so positions 1 and 2 become
  // zeros before the value starts.
  const Case cases[] = {
      {String(), 0, Bytes({4, 3, 2, 1})},
      {Bytes({9, 9}), 2, Bytes({9, 9, 4, 3, 2, 1})},
      {Bytes({9, 9, 9, 9, 9, 9}), 1, Bytes({9, 4, 3, 2, 1, 9})},
      {Bytes({9}), 3, Bytes({9, 0, 0, 4, 3, 2, 1})},
  };
  for (const Case& c : cases) {
    String buffer = c.start;
    TAV::SerialBinaryWrite writer(&buffer);
    writer.SetSeek(c.seek);
    int v = 0x01020304;
    writer.Serialize("v", v, 0);
    EXPECT_EQ(buffer, c.expected) << c.seek;
    // The position counts from the start of the buffer, not from its old end: a seek to 1 and an
    // int leave it at 5, inside a buffer of six.
    EXPECT_EQ(writer.Position(), c.seek + 4);
  }
}

TEST(SerialBinary, OverrunsAndCountLimits) {
  struct Case {
    const char* what;
    String bytes;
    std::function<void(TAV::Serial&)> read;
    std::string message;
    // Where the reader stands after the refusal: 0 if the first read already failed, 4 if the
    // length or count was taken and what follows was not.
    int position;
  };
  String text = "unchanged";
  int number = 77;
  Array<int> ints = {5};
  Array<String> texts = {"x"};
  // An overrun message gives the buffer's size and the position the read would have reached. The
  // text of length 5 would end at 4 + 5 = 9, but there are only 6 bytes.
  const Case cases[] = {
      {"short int", Bytes({1, 2}), [&](TAV::Serial& s) { s.Serialize("v", number, 0); },
       "Stream buffer read overrun 2 of 4", 0},
      {"String longer than the rest", Bytes({5, 0, 0, 0, 'a', 'b'}),
       [&](TAV::Serial& s) { s.Serialize("v", text, String()); }, "Stream buffer read overrun 6 of 9", 4},
      {"count over the bound", Bytes({1, 0, 0, 4}), [&](TAV::Serial& s) { s.Serialize("Values", ints); },
       "Invalid count value for Values: 67108865", 4},
      {"negative count", Bytes({0xff, 0xff, 0xff, 0xff}), [&](TAV::Serial& s) { s.Serialize("Values", ints); },
       "Invalid count value for Values: -1", 4},
      {"String elements over the bound", Bytes({0xab, 0xaa, 0x2a, 0}),
       [&](TAV::Serial& s) { s.Serialize("Names", texts); }, "Invalid number of elements for Names: 2796203", 4},
  };
  for (const Case& c : cases) {
    String buffer = c.bytes;
    TAV::SerialBinaryRead reader(&buffer);
    // Set up before the read, so that the messages of the read reach it.
    tavtest::LogCapture log;
    c.read(reader);
    EXPECT_TRUE(log.Has(Error, c.message)) << c.what << ": " << testing::PrintToString(log.Messages());
    EXPECT_EQ(reader.GetSeek(), c.position) << c.what;
    EXPECT_EQ(reader.mDepth, 0) << c.what << ": the member is closed again";
  }
  EXPECT_EQ(number, 77);         // a failed read leaves the value
  EXPECT_EQ(text, "unchanged");  // and so does a text whose bytes are missing
  // Unlike the number and the text, an array whose count is refused does not keep its old element:
  // it held a 5 and is now empty.
  EXPECT_EQ(ints.size(), 0);

  // 2,796,202 String elements pass the element check (and then run out of data).
  String buffer = Bytes({0xaa, 0xaa, 0x2a, 0});
  TAV::SerialBinaryRead reader(&buffer);
  tavtest::LogCapture log;
  Array<String> many;
  int count = 0;
  // Calls BeginMember alone, so the count check can be seen without the read of the elements that
  // would follow it. The count comes back through the reference.
  reader.BeginMember("Names", count, true, false);
  EXPECT_EQ(count, 2796202);
  EXPECT_FALSE(log.Contains("Invalid"));
}

// A structure that serialises itself, used as an array element. It stores four bytes, yet the size
// check can count on only one for each element, as it knows nothing of the content.
struct Pair {
  int a = 0;
  void Serialize(TAV::Serial* serial) { serial->Serialize("A", a, 0); }
  bool operator==(const Pair&) const = default;
};

// Reads a fresh array and answers the bytes it has reserved.
template <class E> size_t ReservedByArray(TAV::Serial& serial) {
  Array<E> value;
  serial.Serialize("v", value);
  // Capacity is counted in elements, so it is turned into bytes to compare all kinds against one
  // limit.
  return static_cast<size_t>(value.capacity()) * sizeof(E);
}

// A stored count that the remaining bytes cannot hold is refused before the
// target is sized to it: a few bytes never claim megabytes.
TEST(SerialBinary, CountsBeyondTheRemainingBytesAreRefusedBeforeSizing) {
  struct Case {
    const char* what;
    String bytes;
    // Reads into a fresh target and answers the bytes it has reserved.
    size_t (*read)(TAV::Serial&);
    std::string message;
  };
  // 0x4000000 (64 MiB), the largest count the reader takes, and 0x800000 (8 Mi).
  const String most = Bytes({0, 0, 0, 4, 'a', 'b'});
  // 8,388,608 doubles of 8 bytes are 67,108,864 bytes; with the 4 of the count the read would end
  // at 67,108,868.
  const String mebi8 = Bytes({0, 0, 0x80, 0, 1, 2, 3, 4});
  // The count is 1,048,576. At one byte for each structure the read would end at 1,048,580.
  const String mebi1 = Bytes({0, 0, 0x10, 0, 1, 2, 3, 4});
  const Case cases[] = {
      {"text of 64 MiB", most,
       [](TAV::Serial& s) {
         String v;
         s.Serialize("v", v, String());
         return v.capacity();
       },
       "Stream buffer read overrun 6 of 67108868"},
      {"64 MiB of bytes", most, &ReservedByArray<uint8_t>, "Stream buffer read overrun 6 of 67108868"},
      {"64 MiB of bools", most, &ReservedByArray<bool>, "Stream buffer read overrun 6 of 67108868"},
      {"8 Mi doubles", mebi8, &ReservedByArray<double>, "Stream buffer read overrun 8 of 67108868"},
      // 2,796,202 texts pass the element bound, but each needs its 4-byte length.
      {"2,796,202 texts", Bytes({0xaa, 0xaa, 0x2a, 0, 0, 0, 0, 0}), &ReservedByArray<String>,
       "Stream buffer read overrun 8 of 11184812"},
      // Every structure stores at least one byte, every reference its URI's length.
      {"1 Mi structures", mebi1, &ReservedByArray<Pair>, "Stream buffer read overrun 8 of 1048580"},
      {"1 Mi node references", mebi1,
       [](TAV::Serial& s) {
         // Each reference needs at least the 4 bytes of its length, so the read would end at
         // 1,048,576 * 4 + 4 = 4,194,308.
         Array<TAV::WeakPtr<Root::APINode>> v;
         s.SerializeAPINode("v", v);
         return static_cast<size_t>(v.capacity()) * sizeof(v[0]);
       },
       "Stream buffer read overrun 8 of 4194308"},
  };
  for (const Case& c : cases) {
    String buffer = c.bytes;
    TAV::SerialBinaryRead reader(&buffer);
    tavtest::LogCapture log;
    // The limit is a few bytes and not zero, which leaves room for a small reserve that an empty
    // target may have. Sizing to the stored count would pass it by far.
    EXPECT_LT(c.read(reader), 64u) << c.what;
    // Compares the whole list, so the refusal must log this message once and nothing else.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message}) << c.what;
    EXPECT_EQ(reader.GetSeek(), 4) << c.what << ": only the count is taken";
    EXPECT_EQ(reader.mDepth, 0) << c.what;
  }

  // What the bytes do hold is read: a text and an array that fill the buffer.
  String buffer = Bytes({2, 0, 0, 0, 'o', 'k', 1, 0, 0, 0, 7});
  // The two members take 4 + 2 and 4 + 1 bytes, all 11 of the buffer. The check must let through a
  // read that ends exactly at the end.
  TAV::SerialBinaryRead reader(&buffer);
  tavtest::LogCapture log;
  String text = "old";
  Array<uint8_t> bytes = {1, 2, 3};
  reader.Serialize("t", text, String());
  reader.Serialize("b", bytes);
  EXPECT_EQ(text, "ok");
  EXPECT_EQ(bytes, (Array<uint8_t>{7}));
  EXPECT_EQ(log.Count(), 0u);
}

TEST(SerialBinary, NonArrayMemberWithCountTwoReadsAsAbsent) {
  String buffer = Bytes({2, 0, 0, 0});
  TAV::SerialBinaryRead reader(&buffer);
  tavtest::LogCapture log;
  // The reader replaces this count with the stored one. The 1 put in shows that the 0 expected
  // below was set by the call.
  int count = 1;
  reader.BeginMember("Child", count, false, false);
  // With a count of 0 a caller goes on as if the member were not there, and does not read one
  // child out of data that claims two.
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(log.Has(Error, "Invalid count value for Child: 2"));
}

// ---- XML ----

String XMLOf(const std::function<void(TAV::Serial&)>& write) {
  TAV::SerialXMLWrite writer;
  write(writer);
  String text = writer.GetText();
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\0');  // the printer's whole buffer
  text.pop_back();
  return text;
}

// An array and not a pointer, because ErrorsAndFiles works out the text's length with sizeof.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

TEST(SerialXML, AttributeForms) {
  struct Case {
    const char* what;
    std::function<void(TAV::Serial&)> write;
    // The root element alone; the comparison adds the declaration before it and the line end after
    // it.
    const char* root;
  };
  const TAV::StringArray kinds = {"None", "Class", "Function"};
  const TAV::StringArray flags = {"static", "pointer", "weak"};
  const Case cases[] = {
      {"defaults are omitted",
       [](TAV::Serial& s) {
         int v = 3;
         bool b = false;
         s.Serialize("V", v, 3);
         s.Serialize("B", b, false);
       },
       "<Root/>"},
      {"plain values",
       [](TAV::Serial& s) {
         // The double is printed with 17 significant digits, enough to read back the same bits,
         // while the float gets by with 0.1.
         int v = -3;
         bool b = true;
         double d = 0.1;
         float f = 0.1f;
         uint8_t c = 255;
         String t = "a<b";
         s.Serialize("V", v, 0);
         s.Serialize("B", b, false);
         s.Serialize("D", d, 0.0);
         s.Serialize("F", f, 0.0f);
         s.Serialize("C", c, uint8_t(0));
         s.Serialize("T", t, String());
       },
       "<Root V=\"-3\" B=\"true\" D=\"0.10000000000000001\" F=\"0.1\" C=\"255\" T=\"a&lt;b\"/>"},
      {"a carriage return as a character reference, which reads back as itself",
       [](TAV::Serial& s) {
         // An XML parser turns a raw CR LF, or a CR alone, into one LF, so a CR has to be written
         // as a reference. The LF can stand as it is.
         String t = "a\r\nb\r";
         s.Serialize("T", t, String());
       },
       "<Root T=\"a&#xD;\nb&#xD;\"/>"},
      {"a zero of the other sign than its default",
       [](TAV::Serial& s) {
         // -0.0 equals 0.0, so a plain comparison with the default would drop F and D. Only G,
         // which has the sign of its default, is left out.
         float f = -0.0f, g = 0.0f;
         double d = -0.0;
         s.Serialize("F", f, 0.0f);
         s.Serialize("G", g, 0.0f);
         s.Serialize("D", d, 0.0);
       },
       "<Root F=\"-0\" D=\"-0\"/>"},
      {"enumeration and flags",
       [&](TAV::Serial& s) {
         // Names are stored here, not numbers. The index 2 is "Function"; the flags 5 = 1 + 4 set
         // bits 0 and 2, the first and third names.
         int e = 2, f = 5;
         s.Serialize("NodeType", kinds, e, 0);
         s.SerializeFlags("Flags", flags, f, 0);
       },
       "<Root NodeType=\"Function\" Flags=\"static,weak\"/>"},
      {"indexed arrays",
       [](TAV::Serial& s) {
         // XML has no arrays of attributes, so each element becomes an attribute whose name is the
         // member's with the index added.
         Array<int> values = {4, 5};
         Array<String> names = {"x", "y"};
         s.Serialize("Values", values);
         s.Serialize("Names", names);
       },
       "<Root Values0=\"4\" Values1=\"5\" Names0=\"x\" Names1=\"y\"/>"},
      {"base64 bytes",
       [](TAV::Serial& s) {
         // Four bytes make eight base64 characters, the last two of them padding. The empty array
         // leaves no attribute.
         Array<uint8_t> bytes = {'t', 'a', 'v', '!'};
         Array<uint8_t> none;
         s.Serialize("Data", bytes);
         s.Serialize("None", none);
       },
       "<Root Data=\"dGF2IQ==\"/>"},
      {"arrays the XML form does not store",
       [](TAV::Serial& s) {
         // These calls add nothing to the XML and report nothing in its text, though the binary
         // form stores both kinds.
         Array<double> d = {1.0};
         Array<bool> b = {true};
         s.Serialize("D", d);
         s.Serialize("B", b);
       },
       "<Root/>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XMLOf(c.write), String(kDeclaration) + c.root + "\n") << c.what;
  }
}

// tinyxml2 places a new attribute only after walking the element's list for
// its name, so an array set attribute by attribute would cost the square of
// its length. The writer's element gains one attribute per array however
// long it is; the printed text still names every index.
TEST(SerialXML, IndexedArraysAddOneAttributeToTheElement) {
  // Long enough for the index to reach four digits, so the printed names are checked at every
  // length from one digit to four.
  const int n = 2000;
  Array<String> names;
  Array<int> values;
  std::string expected = "<Root Before=\"1\"";
  // Appended piece by piece: GCC 12 misreads "literal" + std::to_string as
  // an oversized copy in optimised builds.
  for (int i = 0; i < n; ++i) names.push_back(String("n").append(std::to_string(i)));
  for (int i = 0; i < n; ++i) values.push_back(-i);
  for (int i = 0; i < n; ++i)
    expected.append(" Names").append(std::to_string(i)).append("=\"n").append(std::to_string(i)).append("\"");
  for (int i = 0; i < n; ++i)
    expected.append(" Values").append(std::to_string(i)).append("=\"").append(std::to_string(-i)).append("\"");
  expected += " After=\"2\"/>\n";

  TAV::SerialXMLWrite writer;
  // Single attributes before and after the arrays show that the printed order is still the order
  // of the calls.
  int before = 1, after = 2;
  writer.Serialize("Before", before, 0);
  writer.Serialize("Names", names);
  writer.Serialize("Values", values);
  writer.Serialize("After", after, 0);
  int attributes = 0;
  // Walks the element itself, not the printed text: Before, one for Names, one for Values and
  // After make four.
  for (const tinyxml2::XMLAttribute* a = writer.GetCurrentElement()->FirstAttribute(); a; a = a->Next()) ++attributes;
  EXPECT_EQ(attributes, 4);

  String text = writer.GetText();
  text.pop_back();
  EXPECT_EQ(text, kDeclaration + expected);
  TAV::SerialXMLRead reader;
  // A reader must see the 4,002 attributes as ordinary ones, with no trace of how the writer kept
  // them.
  reader.Parse(text);
  Array<String> namesBack;
  Array<int> valuesBack;
  reader.Serialize("Names", namesBack);
  reader.Serialize("Values", valuesBack);
  EXPECT_EQ(namesBack, names);
  EXPECT_EQ(valuesBack, values);

  // A file holds the same text, and a removed style element takes its arrays along.
  int count = 1;
  // Builds a child element with an array of its own. BeginMember opens it, NextElement completes
  // it, and EndMember returns to the root.
  writer.BeginMember("Border", count, false, false);
  Array<String> inner = {"a", "b"};
  writer.Serialize("Inner", inner);
  writer.NextElement("Border", false, false);
  writer.EndMember("Border", false);
  bool overridden = false;
  // With the flag false the writer takes the "Border" element out again, so this call has to come
  // after the member is written.
  writer.SerializeOverride("Border", overridden);
  const std::string path = std::filesystem::temp_directory_path() / "tav-serial-xml-runs.xml";
  ASSERT_TRUE(writer.SaveFile(path));
  const String saved = TAV::ReadFile(path);
  std::filesystem::remove(path);
  EXPECT_EQ(saved.find("Border"), String::npos);
  EXPECT_EQ(saved.find("Inner"), String::npos);
  // Checks the seam between the arrays: the last of Names is followed directly by the first of
  // Values.
  EXPECT_NE(saved.find(" Names1999=\"n1999\" Values0=\"0\" Values1=\"-1\""), String::npos);
}

TEST(SerialXML, ReadingValues) {
  TAV::SerialXMLRead reader;
  reader.Parse(
      "<Root V=\"12\" B=\"1\" Bad=\"x\" F=\"static,weak\" G=\"static, weak\" H=\",weak,,pointer,\" E=\"Class\" U=\"Nope\""
      " Values0=\"1\" Values1=\"2\" Values3=\"4\" Data=\"dGF2IQ==\" Junk=\"***\" S0=\"a\" S1=\"b\"/>");
  ASSERT_FALSE(reader.HasError());
  const TAV::StringArray kinds = {"None", "Class", "Function"};
  const TAV::StringArray flags = {"static", "pointer", "weak"};
  int v = 0, bad = 0, missing = 0, f = 0, g = 0, h = 0, e = 0, u = 0;
  bool b = false;
  uint8_t small = 0;
  Array<int> values;
  // `junk` starts with two elements, so the empty result expected below has to come from the read.
  Array<uint8_t> data, junk = {1, 2};
  Array<String> strings;
  tavtest::LogCapture log;
  reader.Serialize("V", v, 0);
  reader.Serialize("B", b, false);
  // The attribute exists but is not a number, and the result is the default, the same as for the
  // missing attribute in the next call.
  reader.Serialize("Bad", bad, 42);
  reader.Serialize("Missing", missing, 7);
  // Reads the same attribute in another width: the text does not fix a type, and reading does not
  // use the attribute up.
  reader.Serialize("V", small, uint8_t(0));
  reader.SerializeFlags("F", flags, f, 0);
  reader.SerializeFlags("G", flags, g, 0);
  reader.SerializeFlags("H", flags, h, 0);
  reader.Serialize("E", kinds, e, 0);
  reader.Serialize("U", kinds, u, 1);
  reader.Serialize("Values", values);
  reader.Serialize("Data", data);
  reader.Serialize("Junk", junk);
  reader.Serialize("S", strings);
  EXPECT_EQ(v, 12);
  EXPECT_TRUE(b);
  EXPECT_EQ(bad, 42);
  EXPECT_EQ(missing, 7);
  EXPECT_EQ(small, 12);
  // "static" is bit 0 and "weak" bit 2, so 1 + 4 = 5.
  EXPECT_EQ(f, 5);
  EXPECT_EQ(g, 1);  // " weak" is not a constant
  EXPECT_TRUE(log.Has(Verbose, "Unknown XML flag constant for 'G':  weak."));
  // Empty names between, before and after the commas are each unknown.
  EXPECT_EQ(h, 6);
  const std::vector<std::string> messages = log.Messages();
  // ",weak,,pointer," splits into five parts, of which the first, the third and the last are
  // empty.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "Unknown XML flag constant for 'H': ."), 3);
  EXPECT_EQ(e, 1);
  // "Nope" is no constant, so this 1 is the default that was passed in, not a match with "Class".
  EXPECT_EQ(u, 1);
  EXPECT_TRUE(log.Has(Warning, "Unknown XML enum constant for 'U': Nope."));
  EXPECT_EQ(values, (Array<int>{1, 2}));  // stops at the missing index 2
  EXPECT_EQ(data, (Array<uint8_t>{'t', 'a', 'v', '!'}));
  // Text that is not base64 leaves an empty array and not the old elements.
  EXPECT_EQ(junk.size(), 0);
  EXPECT_EQ(strings, (TAV::StringArray{"a", "b"}));
}

// Numbers in the writer's plain form are converted without tinyxml2's
// sscanf; every text, plain or not, must read as tinyxml2's own query reads
// it, and as the default where tinyxml2 refuses it.
TEST(SerialXML, NumbersReadAsTinyxml2ReadsThem) {
  const char* texts[] = {"0",
                         "12",
                         "-5",
                         "007",
                         "-0",
                         "+3",
                         " 4",
                         "4 ",
                         "0x1F",
                         "12abc",
                         "2147483647",
                         "-2147483648",
                         "999999999",
                         "1000000000",
                         "99999999999",
                         "123456789012345678",
                         "-",
                         "",
                         "1.5",
                         "-0.25",
                         "1e5",
                         "2.5e-05",
                         "1E+20",
                         ".5",
                         "5.",
                         "1e",
                         "inf",
                         "nan",
                         "1e400",
                         "4.9e-324",
                         "0.1000000000000000055511151231257827",
                         "3.4028235e38",
                         // Exact decimals (digits and power of ten both held
                         // exactly) and those just past what either kind holds.
                         "0.1",
                         "0.3",
                         "-3.75",
                         "3.14159",
                         "123.456e-10",
                         "1e10",
                         "1e11",
                         "1e22",
                         "1e23",
                         "5e-22",
                         "5e-23",
                         "16777216",
                         "16777217",
                         "0.16777217",
                         "9007199254740992",
                         "9007199254740993",
                         "0.9007199254740993",
                         "1234567890123456789",
                         "12345678901234567890",
                         "1e0001",
                         "1e00001",
                         "2.5e-0022",
                         "0.12345678901234567890123",
                         "1.00000000000000000000000000000000000000001e-3",
                         "true"};
  // For each text tinyxml2's own answer is worked out first and then compared with the reader's.
  // No expected numbers are written down, so a new text needs only a line in the list.
  for (const char* text : texts) {
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("Root");
    document.InsertEndChild(element);
    element->SetAttribute("N", text);
    const tinyxml2::XMLAttribute* attribute = element->FindAttribute("N");
    // -7 stands for "refused" on both sides, here as the starting value and below as the default.
    // No text in the list may therefore read as -7.
    int wantInt = -7;
    int64_t wantLong = -7;
    double wantDouble = -7;
    float wantFloat = -7;
    if (attribute->QueryIntValue(&wantInt) != tinyxml2::XML_SUCCESS) wantInt = -7;
    if (attribute->QueryInt64Value(&wantLong) != tinyxml2::XML_SUCCESS) wantLong = -7;
    if (attribute->QueryDoubleValue(&wantDouble) != tinyxml2::XML_SUCCESS) wantDouble = -7;
    if (attribute->QueryFloatValue(&wantFloat) != tinyxml2::XML_SUCCESS) wantFloat = -7;

    TAV::SerialXMLRead reader;
    // The same text is given twice: N is read as a single value, and N0 is element 0 of the array
    // "N", which is read by a call of its own.
    reader.Parse(String("<Root N=\"") + text + "\" N0=\"" + text + "\"/>");
    ASSERT_FALSE(reader.HasError()) << text;
    int gotInt = 0;
    int64_t gotLong = 0;
    double gotDouble = 0;
    float gotFloat = 0;
    Array<int> gotInts;
    reader.Serialize("N", gotInt, -7);
    reader.Serialize("N", gotLong, int64_t(-7));
    reader.Serialize("N", gotDouble, -7.0);
    reader.Serialize("N", gotFloat, -7.0f);
    reader.Serialize("N", gotInts);
    EXPECT_EQ(gotInt, wantInt) << text;
    EXPECT_EQ(gotLong, wantLong) << text;
    // Compared bit for bit: a different rounding would be a different value.
    EXPECT_EQ(std::memcmp(&gotDouble, &wantDouble, sizeof(double)), 0) << text << ": " << gotDouble;
    // Comparing bytes also lets a NaN match and tells -0 from 0, neither of which == would do.
    EXPECT_EQ(std::memcmp(&gotFloat, &wantFloat, sizeof(float)), 0) << text << ": " << gotFloat;
    // A text that is refused as an int ends the array at index 0, so the array is empty instead of
    // holding a default.
    EXPECT_EQ(gotInts, wantInt == -7 ? Array<int>{} : Array<int>{wantInt}) << text;
  }
}

// Indexed arrays are read by index whatever order the attributes stand in;
// the first missing index ends the array.
TEST(SerialXML, IndexedArraysReadInAnyAttributeOrder) {
  struct Case {
    const char* attributes;
    // The two expectations differ where a text is no number: with T1="x" the ints stop after index
    // 0, while the texts go on to index 2.
    Array<int> ints;
    TAV::StringArray texts;
  };
  // Only the exact index counts. T01 and T00 are not T1 and T0, and T10 is not reached because T1
  // is missing.
  const Case cases[] = {
      {"T0=\"1\" T1=\"2\" T2=\"3\"", {1, 2, 3}, {"1", "2", "3"}},
      {"T2=\"3\" T0=\"1\" T1=\"2\"", {1, 2, 3}, {"1", "2", "3"}},
      {"T0=\"1\" X=\"0\" T1=\"2\"", {1, 2}, {"1", "2"}},
      {"T0=\"1\" T2=\"3\"", {1}, {"1"}},
      {"T1=\"2\"", {}, {}},
      {"T0=\"1\" T01=\"2\" T10=\"3\"", {1}, {"1"}},
      {"T0=\"1\" T1=\"x\" T2=\"3\"", {1}, {"1", "x", "3"}},
      {"T0=\"1\" Tx=\"2\" T1=\"4\"", {1, 4}, {"1", "4"}},
      {"T0=\"1\" T00=\"2\" T1=\"3\"", {1, 3}, {"1", "3"}},
      {"T0=\"1\" T=\"2\" T1=\"3\" T2x=\"4\"", {1, 3}, {"1", "3"}},
  };
  for (const Case& c : cases) {
    TAV::SerialXMLRead reader;
    reader.Parse(String("<Root ") + c.attributes + "/>");
    // Both targets start with an old element, so the case without T0 also shows that a read
    // empties its target.
    Array<int> ints = {9};
    TAV::StringArray texts = {"9"};
    reader.Serialize("T", ints);
    reader.Serialize("T", texts);
    EXPECT_EQ(ints, c.ints) << c.attributes;
    EXPECT_EQ(texts, c.texts) << c.attributes;
  }
  // A name longer than the reader puts together on its stack, out of order.
  const String name(90, 'L');
  // The attributes stand in the order 1, 0, 2 with another between, so each index has to be looked
  // up by its full name of 91 characters.
  TAV::SerialXMLRead reader;
  reader.Parse("<Root " + name + "1=\"2\" X=\"0\" " + name + "0=\"1\" " + name + "2=\"3\"/>");
  Array<int> ints;
  reader.Serialize(name.c_str(), ints);
  EXPECT_EQ(ints, (Array<int>{1, 2, 3}));
}

// An element with many attributes reads as one with few. tinyxml2 compares
// each attribute it reads with all before it on its element, so an int
// array of 100,000 entries took time in the square of that; such elements
// are read through a table by hash. The indexed cases above with a hundred
// more attributes, the large array, values with entities, both quotes and
// '>' inside, a child element, a name given twice (still an error) and the
// marker's own name in the input (a plain attribute there).
TEST(SerialXML, ElementsWithManyAttributesReadAsFewAndInLinearTime) {
  String padding;
  // A hundred further attributes, none with a name starting in T, so the expected arrays stay
  // those of the short elements.
  for (int i = 0; i < 100; ++i) padding += " Pad" + std::to_string(i) + "=\"p\"";
  const std::pair<const char*, Array<int>> indexed[] = {
      {"T0=\"1\" T1=\"2\" T2=\"3\"", {1, 2, 3}},  {"T2=\"3\" T0=\"1\" T1=\"2\"", {1, 2, 3}},
      {"T0=\"1\" X=\"0\" T1=\"2\"", {1, 2}},      {"T0=\"1\" T2=\"3\"", {1}},
      {"T1=\"2\"", {}},                            {"T0=\"1\" Tx=\"2\" T1=\"4\"", {1, 4}},
  };
  for (const auto& [attributes, ints] : indexed) {
    TAV::SerialXMLRead reader;
    reader.Parse(String("<Root ") + attributes + padding + "/>");
    ASSERT_FALSE(reader.HasError()) << attributes;
    Array<int> read = {9};
    reader.Serialize("T", read);
    EXPECT_EQ(read, ints) << attributes;
  }

  // A scan for the end of the tag must not stop at the '>' inside Q, nor end Q at the double
  // quotes within its single ones. The line break before E is ordinary space.
  String big = "<Root\n E=\"a &amp; b &lt;c&gt; &#65;&#10;\" Q='say \"hi\" >' tav-side-attributes=\"0:0\"";
  constexpr int kEntries = 100000;
  for (int i = 0; i < kEntries; ++i) big += " A" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  big += ">\n<Child V=\"3\"/>\n</Root>";
  TAV::SerialXMLRead reader;
  reader.Parse(big);
  ASSERT_FALSE(reader.HasError()) << reader.GetError();
  Array<int> values;
  reader.Serialize("A", values);
  ASSERT_EQ(values.size(), kEntries);
  // ASSERT stops at the first wrong element; EXPECT could report a hundred thousand.
  for (int i = 0; i < kEntries; ++i) ASSERT_EQ(values[i], i);
  String e, q, marker, missing = "kept";
  int single = 0;
  reader.Serialize("E", e, String());
  reader.Serialize("Q", q, String());
  reader.Serialize("tav-side-attributes", marker, String());
  // A missing attribute gives the default here too, replacing the "kept" the variable started
  // with.
  reader.Serialize("None", missing, String("default"));
  // The last of the entries, read by its own name and not as part of the array.
  reader.Serialize("A99999", single, 0);
  EXPECT_EQ(e, "a & b <c> A\n");
  EXPECT_EQ(q, "say \"hi\" >");
  EXPECT_EQ(marker, "0:0");
  EXPECT_EQ(missing, "default");
  EXPECT_EQ(single, 99999);
  int count = 0, v = 0;
  // Moves the reader into the child, so the V read next is the child's attribute. The element with
  // many attributes must not hide what stands inside it.
  reader.BeginMember("Child", count, false, false);
  ASSERT_EQ(count, 1);
  reader.Serialize("V", v, 0);
  EXPECT_EQ(v, 3);

  TAV::SerialXMLRead twice;
  // The two D attributes stand a hundred apart, so the repeat must be found across the whole
  // element and not just between neighbours.
  twice.Parse("<Root D=\"1\"" + padding + " D=\"2\"/>");
  EXPECT_TRUE(twice.HasError());
  // rfind with position 0 looks only at the start of the text, so this asks whether the message
  // begins with the name. The detail after it is left open.
  EXPECT_EQ(twice.GetError().rfind("XML_ERROR_PARSING_ATTRIBUTE", 0), 0u) << twice.GetError();
}

TEST(SerialXML, ErrorsAndFiles) {
  TAV::SerialXMLRead broken;
  broken.Parse("<Root><Open></Root>");
  EXPECT_TRUE(broken.HasError());
  EXPECT_EQ(broken.GetError().rfind("XML_ERROR_", 0), 0u) << broken.GetError();

  TAV::SerialXMLRead missing("/no/such/file.xml");
  EXPECT_TRUE(missing.HasError());
  // A file that cannot be opened has no further detail, so the message ends after the colon and
  // the blank.
  EXPECT_EQ(missing.GetError(), "XML_ERROR_FILE_COULD_NOT_BE_OPENED: ");

  std::string path = std::filesystem::temp_directory_path() / "tav-serial-xml-test.xml";
  TAV::SerialXMLWrite writer;
  int v = 1;
  writer.Serialize("V", v, 0);
  ASSERT_TRUE(writer.SaveFile(path));
  // The saved file ends its lines with CR LF where the printed text has LF alone. sizeof counts
  // the closing zero, so taking off 2 drops that and the LF, and the CR LF is put in their place.
  EXPECT_EQ(TAV::ReadFile(path), String(kDeclaration).substr(0, sizeof(kDeclaration) - 2) + "\r\n<Root V=\"1\"/>\r\n");
  TAV::SerialXMLRead reader(path);
  int back = 0;
  reader.Serialize("V", back, 0);
  EXPECT_EQ(back, 1);
  std::filesystem::remove(path);
  // SaveFile does not create the missing folder. The failure shows in its result and stays
  // readable through HasError.
  EXPECT_FALSE(writer.SaveFile("/no/such/folder/x.xml"));
  EXPECT_TRUE(writer.HasError());
}

TEST(SerialXML, StyleOverrides) {
  TAV::SerialXMLWrite writer;
  int color = 5, size = 7;
  bool overridden = true, plain = false;
  // Each value is written first and its override flag after it. A true flag keeps the attribute; a
  // false one takes it out again, though 7 differs from the default.
  writer.Serialize("Color", color, 0);
  writer.SerializeOverride("Color", overridden);
  writer.Serialize("Size", size, 0);
  writer.SerializeOverride("Size", plain);
  String text = writer.GetText();
  EXPECT_NE(text.find("Color=\"5\""), String::npos);
  EXPECT_EQ(text.find("Size"), String::npos);

  TAV::SerialXMLRead reader;
  reader.Parse("<Root Color=\"1\"><Border/></Root>");
  bool a = false, b = false, c = true;
  // When reading, the flag says whether the name is present, as an attribute like Color or as a
  // child element like Border.
  reader.SerializeOverride("Color", a);
  reader.SerializeOverride("Border", b);
  // `c` starts as true, so an absent name has to set the flag to false and not just leave it
  // alone.
  reader.SerializeOverride("Size", c);
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);
  EXPECT_FALSE(c);
}

TEST(SerialXML, NestedMemberFrames) {
  // Writing: two elements of an array member, then a single member.
  TAV::SerialXMLWrite writer;
  int count = 2;
  // The count is given before any element is written. NextElement follows the content of each
  // element, and EndMember closes the member once after the last.
  writer.BeginMember("Item", count, true, false);
  for (int i = 0; i < 2; ++i) {
    // The default is -1 because index 0 would equal a default of 0 and be left out of the text.
    writer.Serialize("Index", i, -1);
    writer.NextElement("Item", false, false);
  }
  writer.EndMember("Item", false);
  int one = 1;
  writer.BeginMember("Single", one, false, false);
  String tag;
  int x = 3;
  writer.Serialize("X", x, 0);
  writer.NextElement("Single", false, false);
  writer.EndMember("Single", false);
  String text = writer.GetText();
  EXPECT_NE(text.find("<Item Index=\"0\"/>\n    <Item Index=\"1\"/>\n    <Single X=\"3\"/>"), String::npos) << text;
  // Every BeginMember has been matched by an EndMember, so the depth is back where it started.
  EXPECT_EQ(writer.mDepth, 0);

  // Reading skips other siblings in between and counts elements by name.
  TAV::SerialXMLRead reader;
  reader.Parse("<Root><Item Index=\"0\"/><Other/><Item Index=\"1\"/><Single/><Single/></Root>");
  int items = 0;
  reader.BeginMember("Item", items, true, false);
  ASSERT_EQ(items, 2);
  int indices[2] = {};
  for (int& index : indices) {
    reader.Serialize("Index", index, -1);
    // Goes to the next element named "Item", past the <Other/> between them. Without that skip the
    // second Index would come back as -1.
    reader.NextElement("Item", false, false);
  }
  reader.EndMember("Item", false);
  EXPECT_EQ(indices[1], 1);
  tavtest::LogCapture log;
  int singles = 1;
  // Two elements of a name that is asked for as a single member are an error. The count comes back
  // as 0, so neither of them is read.
  reader.BeginMember("Single", singles, false, false);
  EXPECT_EQ(singles, 0);
  EXPECT_TRUE(log.Has(Error, "Invalid count value for Single: 2"));
  // EndMember is called even though the count was 0: the check below expects the reader to be at
  // the root after it.
  reader.EndMember("Single", false);
  EXPECT_STREQ(reader.GetCurrentElement()->Name(), "Root");
}

// Each block runs in a process of its own, since the calls end the program. The exit code must be
// 1, and the error output must match the pattern.
TEST(SerialXMLDeathTest, FatalForms) {
  EXPECT_EXIT(
      {
        TAV::SerialXMLWrite writer;
        int f = 1;
        writer.SerializeFlags(nullptr, {}, f, 0);
      },
      testing::ExitedWithCode(1), "Failed assertion: attribute");
  // The empty text equals its default, but without a name the call ends the program and is not
  // skipped.
  EXPECT_EXIT(
      {
        TAV::SerialXMLWrite writer;
        String empty;
        writer.Serialize(nullptr, empty, String());
      },
      testing::ExitedWithCode(1), "Cannot write empty value\\.");
  // The element is begun and then completed with nothing written into it, which is fatal for a
  // member without a name.
  EXPECT_EXIT(
      {
        TAV::SerialXMLWrite writer;
        int one = 1;
        writer.BeginMember(nullptr, one, false, false);
        writer.NextElement(nullptr, false, false);
      },
      testing::ExitedWithCode(1), "Left empty XML element\\.");
}

}  // namespace
