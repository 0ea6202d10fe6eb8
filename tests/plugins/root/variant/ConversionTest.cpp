// The conversions and tests of variants.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "VariantFixture.h"
#include "base/Abstract.h"

namespace tavtest {
namespace {

using TAV::Level::Error;

// == is false for two NaNs, so they are matched separately; all else must be exactly equal.
bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// Every source kind read as every numeric kind.
TEST_F(VariantTest, NumericConversionMatrix) {
  // As a source, NaN is true as a Bool, since it is not 0, but 0 as each integer kind.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // -1e300 is beyond the range of a float and becomes minus infinity there, while 1e20 still fits.
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // A double or text too large for an int stops at this value, and the smaller kinds then take its
  // low bits. These are all ones, hence 255 as a Byte and -1 as a Short.
  constexpr int kMaxInt = std::numeric_limits<int>::max();
  // The low bits of this value are all zeros, hence 0 as a Byte and as a Short.
  constexpr int kMinInt = std::numeric_limits<int>::min();
  struct Row {
    const char* what;
    Variant value;
    bool b;
    // Held as int, wider than the kinds they stand for, so a wrong sign shows: -2 as a Byte must
    // read 254.
    int byte, shortValue, intValue;
    int64_t longValue;
    double floatValue, doubleValue;
  };
  // Integers are cut to their low bits, not clamped: 70000 - 65536 = 4464 as a Short, and 4464 -
  // 17 * 256 = 112 as a Byte. Long 2^32+5 likewise gives Int 5. Fractions are cut toward zero, so
  // -3.7 gives -3. Text is read up to the first character that does not fit: "12abc" gives 12,
  // "true" gives 0.
  const Row rows[] = {
      {"Bool", Variant(true), true, 1, 1, 1, 1, 1, 1},
      {"Byte 200", Variant(uint8_t(200)), true, 200, 200, 200, 200, 200, 200},
      {"Short -2", Variant(short(-2)), true, 254, -2, -2, -2, -2, -2},
      {"Int 300", Variant(300), true, 44, 300, 300, 300, 300, 300},
      {"Int 70000", Variant(70000), true, 112, 4464, 70000, 70000, 70000, 70000},
      {"Long 2^32+5", Variant(int64_t(4294967301)), true, 5, 5, 5, 4294967301, 4294967301.0f, 4294967301.0},
      {"Float 2.9", Variant(2.9f), true, 2, 2, 2, 2, 2.9f, double(2.9f)},
      {"Double -3.7", Variant(-3.7), true, 253, -3, -3, -3, -3.7f, -3.7},
      {"Double 1e20 saturates", Variant(1e20), true, 255, -1, kMaxInt, std::numeric_limits<int64_t>::max(), 1e20f,
       1e20},
      {"Double -1e300 saturates", Variant(-1e300), true, 0, 0, kMinInt, std::numeric_limits<int64_t>::min(), -kInf,
       -1e300},
      {"Double NaN", Variant(kNaN), true, 0, 0, 0, 0, kNaN, kNaN},
      {"String '12abc'", Variant("12abc"), true, 12, 12, 12, 12, 12, 12},
      {"String 'true'", Variant("true"), false, 0, 0, 0, 0, 0, 0},
      {"String '2'", Variant("2"), true, 2, 2, 2, 2, 2, 2},
      {"String beyond 32 bits", Variant("99999999999"), true, 255, -1, kMaxInt, 99999999999, 99999999999.0f,
       99999999999.0},
      {"String ''", Variant(""), false, 0, 0, 0, 0, 0, 0},
      {"empty", Variant(), false, 0, 0, 0, 0, 0, 0},
      {"nested Int", Variant(static_cast<void*>(new Variant(5)), mVariantClass), true, 5, 5, 5, 5, 5, 5},
  };
  // One log spans all rows: none of these conversions may leave a message, not even those that
  // clamp, cut or read an empty value.
  LogCapture log;
  for (const Row& r : rows) {
    EXPECT_EQ(r.value.Get_Bool(), r.b) << r.what;
    EXPECT_EQ(r.value.Get_Byte(), r.byte) << r.what;
    EXPECT_EQ(r.value.Get_Short(), r.shortValue) << r.what;
    EXPECT_EQ(r.value.Get_Int(), r.intValue) << r.what;
    EXPECT_EQ(r.value.Get_Long(), r.longValue) << r.what;
    // The expected value is narrowed as well: 2^32+5 has no exact float and is compared as
    // 4294967296.
    EXPECT_TRUE(Same(r.value.Get_Float(), static_cast<float>(r.floatValue))) << r.what;
    EXPECT_TRUE(Same(r.value.Get_Double(), r.doubleValue)) << r.what;
  }
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(VariantTest, ValuesWithoutANumberLogAndGiveZero) {
  Root::MapStringVariant map;
  struct Case {
    const char* what;
    Variant value;
    const char* message;
  };
  const Case cases[] = {
      {"array", Variant(TAV::Array<int>{1}), "Cannot convert variant array to numeric type."},
      {"pointer", Variant(TAV::Abstract::Func__New()), "Cannot convert variant to numeric type."},
      {"dictionary", Variant(map), "Cannot convert variant to numeric type."},
  };
  // A fresh log for each case, so that the count below covers its three conversions alone.
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(c.value.Get_Int(), 0) << c.what;
    EXPECT_EQ(c.value.Get_Double(), 0) << c.what;
    EXPECT_FALSE(c.value.Get_Bool()) << c.what;
    EXPECT_TRUE(log.Has(Error, c.message)) << c.what;
    // One message for each of the three reads; Get_Bool logs as well.
    EXPECT_EQ(log.Count(), 3u) << c.what;
  }
  Variant pointer(TAV::Abstract::Func__New());
  LogCapture log;
  EXPECT_EQ(pointer.Get_SafeInt(), 0);  // not numeric: no conversion, no message
  EXPECT_EQ(log.Count(), 0u);

  Variant mood(1);
  mood.Set_Type(mMood);  // an enumeration is numeric but has no numeric conversion
  EXPECT_TRUE(mood.Get_IsNumeric());
  // The enumeration passes the numeric test, so the Safe form goes on to convert it and logs,
  // where the pointer above stayed silent.
  EXPECT_EQ(mood.Get_SafeInt(), 0);
  EXPECT_TRUE(log.Has(Error, "Cannot convert variant to numeric type."));

  // In server mode the same failure is logged as Verbose, not Error. The mode is set through a
  // static call, so this stands after the checks that expect Error.
  Root::SystemInfo::Set_LaunchMode(Root::Enum_SystemLaunchMode::E_Server);
  log.Reset();
  pointer.Get_Int();
  EXPECT_TRUE(log.Has(TAV::Level::Verbose, "Cannot convert variant to numeric type."));
}

TEST_F(VariantTest, TextConversions) {
  ObjectPtr node = Node("Game.Actor");
  ObjectPtr plain = TAV::Abstract::Func__New();
  Variant weakGone;
  // The temporary holds the only strong reference, so the object is gone once this statement ends.
  weakGone.Set_Weak(TAV::Abstract::Func__New());
  Variant weakNode;
  // The local variable node keeps this one alive through the loop.
  weakNode.Set_Weak(node);
  struct Case {
    const char* what;
    Variant value;
    // Null where Get_String is left unchecked and only the Safe form is tested.
    const char* text;
    const char* safe;
  };
  // Fractions print without trailing zeros, so 2.0 gives "2", and 0.0000001 is too small for the
  // digits kept and gives "0". A node gives its full name. The Safe form describes what has no
  // such text: another object by its class, an array by its size.
  const Case cases[] = {
      {"Bool", Variant(true), "1", "1"},
      {"Byte", Variant(uint8_t(200)), "200", "200"},
      {"Int", Variant(-5), "-5", "-5"},
      {"Long", Variant(int64_t(-9000000000)), "-9000000000", "-9000000000"},
      {"Float 0.1", Variant(0.1f), "0.1", "0.1"},
      {"Double 2", Variant(2.0), "2", "2"},
      {"Double 0.0000001", Variant(0.0000001), "0", "0"},
      {"String", Variant("text"), "text", "text"},
      {"empty", Variant(), "", ""},
      {"node pointer", Variant(node), "Game.Actor", "Game.Actor"},
      {"plain object", Variant(plain), nullptr, "<Root.Abstract>"},
      {"null pointer", Variant(ObjectPtr()), "", ""},
      {"weak to a node", weakNode, "Game.Actor", "Game.Actor"},
      {"weak to nothing", weakGone, "", ""},
      {"nested", Variant(static_cast<void*>(new Variant("in")), mVariantClass), "in", "in"},
      {"array of 5", Variant(TAV::Array<int>{1, 2, 3, 4, 5}), nullptr, "<array(5)>"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    if (c.text) {
      EXPECT_EQ(c.value.Get_String(), c.text) << c.what;
    }
    EXPECT_EQ(c.value.Get_SafeString(), c.safe) << c.what;
    // The Safe form may not log, even for an array.
    EXPECT_EQ(log.Count(), 0u) << c.what;
  }
  LogCapture log;
  // Without the Safe form, a dictionary or an array logs an error and gives empty text.
  EXPECT_EQ(Variant(Root::MapStringVariant()).Get_String(), "");
  EXPECT_TRUE(log.Has(Error, "Cannot convert variant to string type."));
  EXPECT_EQ(Variant(TAV::Array<int>{1}).Get_String(), "");
  EXPECT_TRUE(log.Has(Error, "Cannot convert variant array to string."));
}

TEST_F(VariantTest, PointerConversions) {
  ObjectPtr object = TAV::Abstract::Func__New();
  Variant weak;
  weak.Set_Weak(object);
  EXPECT_EQ(weak.Get_Pointer(), object);
  EXPECT_EQ(Variant(object).Get_Weak().lock(), object);
  // The raw pointer is the address of the object itself, from a strong variant or a weak one.
  EXPECT_EQ(Variant(object).Get_VoidPointer(), object.Ptr());
  EXPECT_EQ(weak.Get_VoidPointer(), object.Ptr());

  struct Case {
    const char* what;
    Variant value;
    const char* pointerMessage;  // null: no message
    const char* voidMessage;
  };
  // Empty text counts as no pointer and raises no error, unlike "x". A structure is not an object,
  // so only its raw address can be had.
  const Case cases[] = {
      {"empty", Variant(), nullptr, nullptr},
      {"empty String", Variant(""), nullptr, nullptr},
      {"Int", Variant(3), "Cannot convert variant numeric type to pointer: 3",
       "Cannot convert variant numeric type to void pointer."},
      {"String", Variant("x"), "Cannot convert variant string type to pointer: x",
       "Cannot convert variant string type to void pointer."},
      {"structure", Point(1, 2), "Cannot convert variant void pointer type to pointer.", nullptr},
      {"array", Variant(TAV::Array<int>{}), "Cannot convert variant array to pointer.",
       "Cannot convert variant array to void pointer."},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_FALSE(c.value.Get_Pointer()) << c.what;
    // With a message given, that message must be there; with null, the log must be empty.
    EXPECT_EQ(c.pointerMessage ? log.Has(Error, c.pointerMessage) : log.Count() == 0, true) << c.what;
    // Cleared so that the second conversion is judged by its own messages.
    log.Reset();
    void* raw = c.value.Get_VoidPointer();
    EXPECT_EQ(c.voidMessage ? log.Has(Error, c.voidMessage) : log.Count() == 0, true) << c.what;
    // Without a message the pointer is left unchecked, since a structure rightly gives the address
    // of its data.
    if (c.voidMessage) {
      EXPECT_EQ(raw, nullptr) << c.what;
    }
  }
}

TEST_F(VariantTest, DictionaryVariantAndArrayConversions) {
  Root::MapStringVariant map;
  map.Func_Set("k", Variant(1));
  Variant dictionary(map);
  EXPECT_EQ(dictionary.Get_Dictionary(), map);
  EXPECT_EQ(dictionary.Get_SafeDictionary(), map);
  // The tests and Get_Dictionary look through the outer variant to the map inside; Get_Variant
  // takes off the one layer.
  Variant nested(static_cast<void*>(new Variant(map)), mVariantClass);
  EXPECT_TRUE(nested.Get_IsVariant());
  EXPECT_TRUE(nested.Get_IsDictionary());
  EXPECT_EQ(nested.Get_Dictionary(), map);
  EXPECT_TRUE(nested.Get_Variant().Get_IsDictionary());

  LogCapture log;
  Variant array(TAV::Array<int>{1, 2});
  Variant fromArray = array.Get_Variant();
  EXPECT_TRUE(log.Has(Error, "Cannot convert variant array to variant."));
  // The two failures give different results: an array comes back as a variant holding a
  // dictionary, while the Int below gives an empty variant.
  EXPECT_TRUE(fromArray.Get_IsDictionary());
  EXPECT_EQ(array.Get_Dictionary().Get_Size(), 0);
  EXPECT_TRUE(log.Has(Error, "Cannot convert variant array to dictionary."));
  EXPECT_TRUE(Variant(1).Get_Variant().Get_IsEmpty());
  EXPECT_TRUE(log.Has(Error, "Cannot convert variant to variant."));
  EXPECT_EQ(Variant(1).Get_Dictionary().Get_Size(), 0);
  EXPECT_TRUE(log.Has(Error, "Cannot convert variant to dictionary."));
  EXPECT_EQ(Variant(1).Get_Array().size(), 0);
  EXPECT_TRUE(log.Has(Error, "Cannot convert variant to array."));
  // The messages so far come from the plain forms. The Safe forms give the same empty results
  // without logging.
  log.Reset();
  EXPECT_EQ(Variant(1).Get_SafeArray().size(), 0);
  EXPECT_EQ(Variant(1).Get_SafeDictionary().Get_Size(), 0);
  EXPECT_EQ(log.Count(), 0u);

  // Each int becomes a variant of its own.
  TAV::Array<Variant> elements = array.Get_Array();
  ASSERT_EQ(elements.size(), 2);
  EXPECT_EQ(elements[1].Get_Int(), 2);
  EXPECT_EQ(array.Get_SafeArray().size(), 2);
}

TEST_F(VariantTest, Tests) {
  Variant weak;
  // The object is gone after this statement, yet the row below expects a pointer that is not
  // empty: the tests go by the variant's kind, not by whether its target still lives.
  weak.Set_Weak(TAV::Abstract::Func__New());
  struct Row {
    const char* what;
    Variant value;
    // The string column tells whether the value can be read as text, not whether it is text:
    // numbers, pointers and the empty variant pass, while arrays, dictionaries and structures do
    // not.
    bool empty, numeric, string, pointer, dictionary, array;
  };
  // Text is numeric only if it is a number to its very end: " 12" passes, "12 " and "12a" do not.
  // Empty text is numeric too, and unlike Variant() it is not empty. Nested variants answer for
  // the value inside.
  const Row rows[] = {
      {"empty", Variant(), true, false, true, false, false, false},
      {"Int", Variant(1), false, true, true, false, false, false},
      {"String '12'", Variant("12"), false, true, true, false, false, false},
      {"String ''", Variant(""), false, true, true, false, false, false},
      {"String ' 12'", Variant(" 12"), false, true, true, false, false, false},
      {"String '12a'", Variant("12a"), false, false, true, false, false, false},
      {"String '12 '", Variant("12 "), false, false, true, false, false, false},
      {"pointer", Variant(TAV::Abstract::Func__New()), false, false, true, true, false, false},
      {"weak", weak, false, false, true, true, false, false},
      {"array", Variant(TAV::Array<int>{1}), false, false, false, false, false, true},
      {"dictionary", Variant(Root::MapStringVariant()), false, false, false, false, true, false},
      {"structure", Point(0, 0), false, false, false, false, false, false},
      {"nested array", Variant(static_cast<void*>(new Variant(TAV::Array<int>{1})), mVariantClass), false, false, false,
       false, false, true},
      {"nested empty", Variant(static_cast<void*>(new Variant()), mVariantClass), true, false, true, false, false,
       false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.value.Get_IsEmpty(), r.empty) << r.what;
    EXPECT_EQ(r.value.Get_IsNumeric(), r.numeric) << r.what;
    EXPECT_EQ(r.value.Get_IsString(), r.string) << r.what;
    EXPECT_EQ(r.value.Get_IsPointer(), r.pointer) << r.what;
    EXPECT_EQ(r.value.Get_IsDictionary(), r.dictionary) << r.what;
    EXPECT_EQ(r.value.Get_IsArray(), r.array) << r.what;
  }
  EXPECT_EQ(Variant("2.5").Get_SafeDouble(), 2.5);
  // The Safe form wants the whole text to be a number, so "2.5x" gives 0, although a plain
  // conversion reads the leading digits, as "12abc" gives 12 above.
  EXPECT_EQ(Variant("2.5x").Get_SafeDouble(), 0);
  EXPECT_EQ(Variant(int64_t(5)).Get_SafeLong(), 5);
  EXPECT_EQ(Variant(1.5).Get_SafeFloat(), 1.5f);
}

}  // namespace
}  // namespace tavtest
