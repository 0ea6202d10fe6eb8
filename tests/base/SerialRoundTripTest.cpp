// Values written by the XML and binary serialisers and read back, through
// the printed text and through a saved file: each comes back as it went.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include "base/serial/SerialBinary.h"
#include "base/serial/SerialXML.h"

namespace {

using TAV::Array;

// The printed text without the printer's closing zero.
String PrintedText(TAV::SerialXMLWrite& writer) {
  String text = writer.GetText();
  // The buffer ends in a zero byte that counts towards the text's length, and the parser should
  // get only the markup. The check for empty comes first because pop_back on an empty string is
  // undefined.
  if (!text.empty()) text.pop_back();
  return text;
}

// Writes `value` as the member "V" and reads it back: through the text, the
// file and the binary form.
template <class T, class Write>
void ReadBack(const Write& write, T (&back)[3]) {
  {
    TAV::SerialXMLWrite writer;
    write(writer);
    TAV::SerialXMLRead reader;
    reader.Parse(PrintedText(writer));
    // A failed ASSERT leaves only this function. The entries of `back` not yet read keep what the
    // caller put there, and the caller's comparisons still run on them.
    ASSERT_FALSE(reader.HasError()) << reader.GetError();
    write.Read(reader, back[0]);
  }
  {
    const std::string path = std::filesystem::temp_directory_path() / "tav-serial-round-trip.xml";
    TAV::SerialXMLWrite writer;
    write(writer);
    ASSERT_TRUE(writer.SaveFile(path));
    TAV::SerialXMLRead reader(path);
    // The reader has taken the file in its constructor, so the file can go now. Removing it before
    // the assertion means that a parse error leaves nothing behind.
    std::filesystem::remove(path);
    ASSERT_FALSE(reader.HasError()) << reader.GetError();
    write.Read(reader, back[1]);
  }
  {
    String bytes;
    TAV::SerialBinaryWrite writer(&bytes);
    write(writer);
    TAV::SerialBinaryRead reader(&bytes);
    write.Read(reader, back[2]);
  }
}

// ReadBack calls operator() to write and Read to fetch. Both use the same name and default, which
// matters because the XML form leaves out a value equal to its default.
template <class T> struct Member {
  T value;
  T defaultValue;
  void operator()(TAV::Serial& serial) const {
    // Serialize takes the value by reference, for reading and writing alike, so this const method
    // hands it a copy.
    T v = value;
    serial.Serialize("V", v, defaultValue);
  }
  void Read(TAV::Serial& serial, T& back) const {
    back = defaultValue;
    serial.Serialize("V", back, defaultValue);
  }
};

String Hex(const String& text) {
  static const char kDigits[] = "0123456789abcdef";
  String out;
  // The unsigned type keeps bytes from 0x80 up from turning into negative indices. The byte 0xe9
  // gives 'e' (14) and then '9'.
  for (unsigned char c : text) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
    out += ' ';
  }
  return out;
}

TEST(SerialRoundTrip, Texts) {
  String allBytes;
  // Starts at 1 because XML has no way to hold a zero character, not even as a reference.
  for (int c = 1; c < 256; ++c) allBytes.push_back(static_cast<char>(c));
  const struct {
    const char* what;
    String text;
  } cases[] = {
      {"carriage return", "a\rb"},
      {"CR LF", "line\r\nnext\r\n"},
      {"LF CR", "a\n\rb"},
      {"lone LF", "a\nb"},
      {"tabs", "\ta\tb\t"},
      {"leading and trailing blanks", "  a b  "},
      {"only blanks", "   "},
      {"control characters", "\x01\x02\x07\x08\x0b\x0c\x1b\x1f\x7f"},
      {"markup", "<a href=\"x\">&amp; 'y' </a> &#65; &unknown;"},
      {"UTF-8", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"bytes that are not UTF-8", "\x80\xff\xfe\xc3"},
      {"every byte but zero", allBytes},
  };
  for (const auto& c : cases) {
    String back[3];
    ReadBack(Member<String>{c.text, String()}, back);
    // Form 0 is the printed text, 1 the saved file and 2 the binary form, in the order ReadBack
    // fills them.
    for (int form = 0; form < 3; ++form)
      EXPECT_EQ(Hex(back[form]), Hex(c.text)) << c.what << " form " << form;
  }
}

template <class T> void ExpectNumbers(std::initializer_list<T> values, T defaultValue) {
  for (T value : values) {
    T back[3];
    ReadBack(Member<T>{value, defaultValue}, back);
    for (int form = 0; form < 3; ++form) {
      // NaN is unequal even to itself, so it is tested by kind and not by value.
      if (std::isnan(static_cast<double>(value))) {
        EXPECT_TRUE(std::isnan(static_cast<double>(back[form]))) << form;
      } else {
        EXPECT_EQ(back[form], value) << value << " form " << form;
        // -0.0 == 0.0 holds, so the line above would accept a lost sign. The cast lets the integer
        // kinds share this check.
        EXPECT_EQ(std::signbit(static_cast<double>(back[form])), std::signbit(static_cast<double>(value)))
            << value << " form " << form;
      }
    }
  }
}

TEST(SerialRoundTrip, Numbers) {
  using F = std::numeric_limits<float>;
  using D = std::numeric_limits<double>;
  ExpectNumbers<float>({F::quiet_NaN(), F::infinity(), -F::infinity(), -0.0f, F::max(), F::lowest(), F::min(),
                        F::denorm_min(), 0.1f, 1e-30f},
                       0.0f);
  ExpectNumbers<double>({D::quiet_NaN(), D::infinity(), -D::infinity(), -0.0, D::max(), D::lowest(), D::min(),
                         D::denorm_min(), 0.1, 1e300},
                        0.0);
  ExpectNumbers<int>({std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), -1}, 0);
  ExpectNumbers<int64_t>({std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}, int64_t(0));
  ExpectNumbers<short>({std::numeric_limits<short>::min(), std::numeric_limits<short>::max()}, short(0));
  // With 1 as the default, the 0 differs from it and has to be stored; a default of 0 would let it
  // pass by being left out.
  ExpectNumbers<uint8_t>({uint8_t(0), uint8_t(255)}, uint8_t(1));
  ExpectNumbers<bool>({true, false}, true);
}

// Arrays of the kinds the XML form stores, empty, of one element and with
// edge elements.
template <class T> struct ArrayMember {
  Array<T> value;
  void operator()(TAV::Serial& serial) const {
    Array<T> v = value;
    serial.Serialize("V", v);
  }
  // Arrays have no default to fall back on: an empty one must come back empty from a member that
  // the XML form did not write at all.
  void Read(TAV::Serial& serial, Array<T>& back) const { serial.Serialize("V", back); }
};

TEST(SerialRoundTrip, Arrays) {
  const Array<int> ints[] = {{}, {0}, {std::numeric_limits<int>::min()}, {-1, std::numeric_limits<int>::max(), 0}};
  for (const Array<int>& value : ints) {
    Array<int> back[3];
    ReadBack(ArrayMember<int>{value}, back);
    for (int form = 0; form < 3; ++form) EXPECT_EQ(back[form], value) << value.size() << " form " << form;
  }
  // No element and one empty text are different values, so the count has to survive even where the
  // content is empty.
  const Array<String> texts[] = {{}, {""}, {"a\r\nb"}, {"", " x ", "\t<&>\"'"}};
  for (const Array<String>& value : texts) {
    Array<String> back[3];
    ReadBack(ArrayMember<String>{value}, back);
    for (int form = 0; form < 3; ++form) EXPECT_EQ(back[form], value) << value.size() << " form " << form;
  }
  // Holds bytes that would be changed or escaped as plain text, among them zero, CR, LF and '<'.
  const Array<uint8_t> bytes[] = {{}, {0}, {0, 255, '\r', '\n', '<'}};
  for (const Array<uint8_t>& value : bytes) {
    Array<uint8_t> back[3];
    ReadBack(ArrayMember<uint8_t>{value}, back);
    for (int form = 0; form < 3; ++form) EXPECT_EQ(back[form], value) << value.size() << " form " << form;
  }
}

}  // namespace
