// JSON text to dictionaries of variants and back.
#include <gtest/gtest.h>

#include "VariantFixture.h"
#include "model/text/Text.h"

namespace tavtest {
namespace {

using Root::MapStringVariant;
using Root::Text;

TEST_F(VariantTest, ReadingJSON) {
  // The text has eight items but "n" occurs twice, so the map ends up with seven.
  MapStringVariant map = Text::Func_ReadJSONDictionary(
      R"({"n": 3, "s": "text", "t": true, "f": false, "z": null, "o": {"k": 1.5}, "a": [1, "two"], "n": 4})");
  EXPECT_EQ(map.Get_Size(), 7);
  Variant number = map.Func_Get("n");  // the later item wins
  // Numbers are read as double even when they are written without a fraction.
  EXPECT_EQ(number.m_Type.lock(), Double());
  EXPECT_EQ(number.Get_Double(), 4);
  EXPECT_EQ(map.Func_Get("s"), Variant("text"));
  EXPECT_EQ(map.Func_Get("t").m_Type.lock(), mAPI->mTypeBool);
  EXPECT_TRUE(map.Func_Get("t").Get_Bool());
  EXPECT_FALSE(map.Func_Get("f").Get_Bool());
  // A JSON null keeps its key and gives an empty variant, so Func_Exists is needed to tell it from
  // a missing key.
  EXPECT_TRUE(map.Func_Exists("z"));
  EXPECT_TRUE(map.Func_Get("z").Get_IsEmpty());
  EXPECT_EQ(map.Func_Get("o").Get_Dictionary().Func_Get("k").Get_Double(), 1.5);
  Variant array = map.Func_Get("a");
  // JSON elements may differ in kind, so the array's type is the variant class and each element
  // carries its own type.
  EXPECT_EQ(array.m_Type.lock(), mVariantClass);
  ASSERT_EQ(array.Func__Size_Array(), 2);
  EXPECT_EQ(array.Func__GetAt_Array(0).Get_Double(), 1);
  EXPECT_EQ(array.Func__GetAt_Array(1).Get_String(), "two");

  // Only an object at the top level gives items. Valid JSON of another shape, broken text and
  // empty text answer an empty map.
  for (const char* text : {"12", "\"text\"", "[1, 2]", "{not json", ""})
    EXPECT_EQ(Text::Func_ReadJSONDictionary(text).Get_Size(), 0) << text;
}

TEST_F(VariantTest, WritingJSON) {
  MapStringVariant map;
  map.Func_Set("int", Variant(3));
  // 2^40 does not fit an int but is below 2^53, so it passes through a double without loss.
  map.Func_Set("long", Variant(int64_t(1) << 40));
  map.Func_Set("text", Variant("a \"quote\""));
  map.Func_Set("list", Variant(TAV::Array<short>{1, -2}));
  MapStringVariant inner;
  inner.Func_Set("yes", Variant(true));
  map.Func_Set("inner", Variant(inner));
  Variant mood(2);
  mood.Set_Type(mMood);
  map.Func_Set("mood", mood);

  // The map is checked by reading its text back, because the trip changes types: ints return as
  // doubles, and the enumeration value returns as its number 2.
  MapStringVariant back = Text::Func_ReadJSONDictionary(Text::Func_WriteJSONDictionary(map));
  EXPECT_EQ(back.Func_Get("int").m_Type.lock(), Double());
  EXPECT_EQ(back.Func_Get("int").Get_Int(), 3);
  EXPECT_EQ(back.Func_Get("long").Get_Long(), int64_t(1) << 40);
  EXPECT_EQ(back.Func_Get("text").Get_String(), "a \"quote\"");
  EXPECT_EQ(back.Func_Get("list").Func__GetAt_Array(1).Get_Int(), -2);
  EXPECT_TRUE(back.Func_Get("inner").Get_Dictionary().Func_Get("yes").Get_Bool());
  EXPECT_EQ(back.Func_Get("mood").Get_Int(), 2);
  EXPECT_EQ(Text::Func_ReadJSONDictionary(Text::Func_WriteJSONDictionary(back)), back);

  LogCapture log;
  MapStringVariant bad;
  bad.Func_Set("empty", Variant());
  // An item that cannot be converted is written as a marker text under its key and reported once;
  // writing does not stop.
  EXPECT_EQ(Text::Func_WriteJSONDictionary(bad), "{\n\t\"empty\":\t\"<Error>\"\n}");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not convert item to JSON."));
  EXPECT_EQ(log.Count(), 1u);
}

}  // namespace
}  // namespace tavtest
