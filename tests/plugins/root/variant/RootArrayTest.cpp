// Root.Array's search and sort over variant arrays, and Root.ArrayValue.
#include <gtest/gtest.h>

#include "VariantFixture.h"
#include "base/Abstract.h"
#include "model/array/RootArray.h"

namespace tavtest {
namespace {

using Method = Root::Enum_ArraySortMethod;

// Compares results as texts so that one table can hold arrays of different element kinds.
TAV::Array<String> Texts(const TAV::Array<Variant>& values) {
  TAV::Array<String> texts;
  for (const Variant& value : values) texts.push_back(value.Get_String());
  return texts;
}

TEST_F(VariantTest, ContainsAndSearchUseVariantEquality) {
  Variant ints(TAV::Array<int>{1, 2, 3});
  // Variant equality converts between kinds: the int 2 equals the double 2.0, and the int 3 equals
  // the text "3".
  EXPECT_TRUE(Root::Array::Func_Contains(ints, Variant(2.0)));
  EXPECT_EQ(Root::Array::Func_Search(ints, Variant(2.0)), 1);
  EXPECT_EQ(Root::Array::Func_Search(ints, Variant("3")), 2);
  EXPECT_EQ(Root::Array::Func_Search(ints, Variant(7)), -1);
  LogCapture log;
  // A value that is not an array also answers -1, so only the log tells this case from an element
  // that was not found.
  EXPECT_EQ(Root::Array::Func_Search(Variant(1), Variant(1)), -1);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Cannot convert variant to array."));
  EXPECT_FALSE(Root::Array::Func_Contains(Variant(1), Variant(1)));
}

TEST_F(VariantTest, SortMethods) {
  Variant numbers(TAV::Array<String>{"10", "9", "-1"});
  Variant letters(TAV::Array<String>{"b", "A", "a"});
  Variant mixed;
  mixed.Set_Array({Variant(3), Variant(int64_t(1)), Variant(2.5)});
  // These are 2^53 + 1 and 2^53. As doubles both would be 2^53 and count as equal, leaving the
  // input order; the swapped result shows that they are compared as integers.
  Variant longs(TAV::Array<int64_t>{9007199254740993, 9007199254740992});
  struct Case {
    const char* what;
    // A reference, so the variants declared above must outlive the table.
    const Variant& array;
    int method;
    TAV::Array<String> sorted;
  };
  // As numbers -1 < 9 < 10, but as texts "10" comes before "9" because '1' sorts before '9'. The
  // mixed row shows 2.5 as the text "2", between 1 and 3.
  const Case cases[] = {
      {"numerical", numbers, 1, {"-1", "9", "10"}},
      {"alphabetical", numbers, 2, {"-1", "10", "9"}},
      {"case-insensitive keeps equal texts in order", letters, 3, {"A", "a", "b"}},
      {"default of numbers", mixed, 0, {"1", "2", "3"}},
      {"default of texts", letters, 0, {"A", "a", "b"}},
      {"Long beyond double precision", longs, 1, {"9007199254740992", "9007199254740993"}},
      {"unknown method keeps the order", numbers, 4, {"10", "9", "-1"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Texts(Root::Array::Func_Sort(c.array, 0, false, static_cast<Method>(c.method))), c.sorted) << c.what;
  }
  // The sort returns a new array, so the order of the source must be as it was given.
  EXPECT_EQ(numbers.Get_ValueArrayString(), (TAV::Array<String>{"10", "9", "-1"}));  // unchanged
}

TEST_F(VariantTest, DefaultSortOfPointersAndMixedValues) {
  ObjectPtr a = TAV::Abstract::Func__New();
  ObjectPtr b = TAV::Abstract::Func__New();
  // Pointers are ordered by address, which is known only at run time. The test finds out which
  // object lies lower and puts the higher one first, so the sort has to swap them.
  ObjectPtr low = a.Ptr() < b.Ptr() ? a : b;
  ObjectPtr high = a.Ptr() < b.Ptr() ? b : a;
  Variant objects(TAV::Array<ObjectPtr>{high, low});
  TAV::Array<Variant> sorted = Root::Array::Func_Sort(objects, 0, false, Method::E_Default);
  EXPECT_EQ(sorted[0].Get_Pointer(), low);

  // In an array of variants a pointer and an Int are both string-like:
  // they are ordered by their texts.
  NodePtr node = Node("Game.Actor");
  // The pointer goes in first although its text, "Game.Actor", sorts after "5", so an unsorted
  // result would fail.
  Variant mixed(TAV::Array<void*>{new Variant(ObjectPtr(node)), new Variant(5)}, mVariantClass);
  EXPECT_EQ(Texts(Root::Array::Func_Sort(mixed, 0, false, Method::E_Default)), (TAV::Array<String>{"5", "Game.Actor"}));
}

TEST(RootArray, ArrayValuesDoNothingAndArraysEqualOnlyThemselves) {
  TAV::StrongPtr<Root::ArrayValue> value = Root::ArrayValue::Func__New();
  value->Func_Add(Variant(1));
  value->Func_Set({Variant(1)});
  EXPECT_EQ(value->Get_Size(), 0);
  EXPECT_TRUE(value->Func_GetAt(0).Get_IsEmpty());
  EXPECT_TRUE(value->Func_Mid(0, 1).Get_IsEmpty());
  EXPECT_FALSE(value->Func_Contains(Variant(1)));
  // The search answers 0 here and not the -1 of Root.Array, so this result does not tell whether a
  // value was found.
  EXPECT_EQ(value->Func_Search(Variant(1)), 0);
  TAV::StrongPtr<TAV::Abstract> clone = value->AbstractClone();
  EXPECT_NE(clone, value);
  // The clone is returned through the base type, so the cast checks that the object behind it is
  // still an ArrayValue.
  EXPECT_TRUE(dynamic_cast<Root::ArrayValue*>(clone.Ptr()));

  Root::Array first;
  Root::Array second;
  EXPECT_TRUE(first == first);
  // Equality is identity: two fresh arrays differ even though nothing was put into either.
  EXPECT_FALSE(first == second);
  EXPECT_TRUE(first != second);
}

}  // namespace
}  // namespace tavtest
