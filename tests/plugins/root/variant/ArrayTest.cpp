// Element operations of array variants, and variant equality.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "VariantFixture.h"
#include "base/Abstract.h"

namespace tavtest {
namespace {

using TAV::Level::Error;

// Reads the whole array at once, so each step below can be checked against a full list.
TAV::Array<int> Ints(const Variant& v) { return v.Get_ValueArrayInt(); }

TEST_F(VariantTest, ElementOperationsConvertToTheElementKind) {
  Variant v(5);
  v.Func__Add_Array(Variant(7));  // not an array: becomes one holding only the value
  EXPECT_EQ(Ints(v), (TAV::Array<int>{7}));
  // The array holds ints, so text is parsed and 2.9 is cut to 2 on the way in.
  v.Func__Add_Array(Variant("12"));
  v.Func__InsertAt_Array(0, Variant(2.9));
  EXPECT_EQ(Ints(v), (TAV::Array<int>{2, 7, 12}));
  LogCapture log;
  // An object has no number: the error is logged, yet the element is still added, as 0, and the
  // size grows to 4.
  v.Func__Add_Array(Variant(TAV::Abstract::Func__New()));
  EXPECT_TRUE(log.Has(Error, "Cannot convert variant to numeric type."));
  EXPECT_EQ(Ints(v), (TAV::Array<int>{2, 7, 12, 0}));
  // {2, 7, 12, 0} becomes {2, 7, 12, 4}, then {2, 7, 12, 5}, and loses its 7 at index 1.
  v.Func__SetAt_Array(3, Variant(int64_t(4)));
  v.Func__SetBackAt_Array(0, Variant(5));  // the last one
  v.Func__RemoveAt_Array(1);
  EXPECT_EQ(Ints(v), (TAV::Array<int>{2, 12, 5}));
  // Both calls search by value after conversion: 9 goes before the 5, giving {2, 12, 9, 5}, then
  // the text "12" finds and removes the 12.
  v.Func__Insert_Array(Variant(5.0), Variant(9));  // before the first element equal to 5
  v.Func__Remove_Array(Variant("12"));
  EXPECT_EQ(Ints(v), (TAV::Array<int>{2, 9, 5}));
  EXPECT_EQ(v.Func__GetAt_Array(1), Variant(9));
  EXPECT_EQ(v.Func__GetBackAt_Array(0).Get_Int(), 5);
  EXPECT_EQ(v.Func__Size_Array(), 3);

  // With three elements the valid indices are 0 to 2. A bad write or removal logs and changes
  // nothing; a bad read gives 0.
  log.Reset();
  v.Func__SetAt_Array(7, Variant(1));
  v.Func__RemoveAt_Array(5);
  EXPECT_TRUE(v.Func__GetAt_Array(3).Get_Int() == 0);
  EXPECT_TRUE(log.Has(Error, "Invalid 'int' array index: 7, size: 3"));
  EXPECT_TRUE(log.Has(Error, "Invalid 'int' array remove index: 5, size: 3"));
  EXPECT_EQ(Ints(v), (TAV::Array<int>{2, 9, 5}));
  // Had the refused write of 1 at index 7 landed in the element that bad reads return, it would
  // show up here.
  EXPECT_EQ(v.Func__GetAt_Array(7).Get_Int(), 0);  // the default element stays untouched

  v.Func__Clear_Array();
  EXPECT_EQ(v.Func__Size_Array(), 0);
  // Clearing an array keeps its element type and array flag, so later additions still convert to
  // int.
  EXPECT_EQ(v.m_Type.lock(), Int());
  EXPECT_EQ(v.m_Flags, Flags::E_array);
}

TEST_F(VariantTest, ElementsOfEachKind) {
  // Held here for the whole test, since the weak variants below do not keep the object alive.
  ObjectPtr object = TAV::Abstract::Func__New();
  Variant weak;
  weak.Set_Weak(object);
  Variant weaks;
  weaks.Set_Array({weak});
  EXPECT_EQ(weaks.m_Flags, Flags::E_array | Flags::E_weak);
  Variant element = weaks.Func__GetAt_Array(0);
  EXPECT_EQ(element.m_Flags, Flags::E_pointer);  // a weak element comes out strong
  EXPECT_EQ(element.Get_Pointer(), object);

  Variant texts(TAV::Array<String>{"a"});
  // An array of texts turns the number into its text.
  texts.Func__Add_Array(Variant(2.5));
  EXPECT_EQ(texts.Get_ValueArrayString(), (TAV::Array<String>{"a", "2.5"}));
  Variant doubles;
  // The result is an array of doubles, so the text "3" is stored as 3.
  doubles.Set_Array({Variant(1.5), Variant("3")});
  EXPECT_EQ(doubles.Get_ValueArrayDouble(), (TAV::Array<double>{1.5, 3}));

  Variant points(TAV::Array<void*>{new TestPoint{1, 2}}, mPoint);
  points.Func__Add_Array(Point(3, 4));
  points.Func__InsertAt_Array(0, Variant());  // an empty value adds a default instance
  // The elements are now (0, 0), (1, 2), (3, 4). The indices below rely on this, so a wrong size
  // ends the test.
  ASSERT_EQ(points.Func__Size_Array(), 3);
  Variant first = points.Func__GetAt_Array(1);
  EXPECT_EQ(PointOf(first), (TestPoint{1, 2}));
  static_cast<TestPoint*>(first.Get_VoidPointer())->X = 9;  // an independent copy
  EXPECT_EQ(PointOf(points.Func__GetAt_Array(1)), (TestPoint{1, 2}));
  EXPECT_EQ(PointOf(points.Func__GetAt_Array(0)), (TestPoint{0, 0}));
  // The default instance becomes (5, 6) and (1, 2) is removed, which moves (3, 4) down to index 1.
  points.Func__SetAt_Array(0, Point(5, 6));
  points.Func__RemoveAt_Array(1);
  EXPECT_EQ(PointOf(points.Func__GetAt_Array(0)), (TestPoint{5, 6}));
  EXPECT_EQ(PointOf(points.Func__GetAt_Array(1)), (TestPoint{3, 4}));
  points.Func__Clear_Array();
  EXPECT_EQ(points.Func__Size_Array(), 0);
  // An empty array of structures still knows which structure it holds.
  EXPECT_EQ(points.m_Type.lock(), mPoint);
}

// Scripts hand the values in, so the check is no fatal stop: the value is
// refused with the check's text and nothing changes.
TEST(VariantStructures, AStructureOfAnotherTypeIsRefused) {
  // Built by hand: the fixture's registry is not needed to reach the check.
  NodePtr point = MakeNode(Kind::E_class, "Point", Flag::E_struct);
  // Both nodes are structures of the same kind and flag and differ in name, so the refusal rests
  // on the type itself.
  NodePtr other = MakeNode(Kind::E_class, "Other", Flag::E_struct);
  // The address is kept so that the end of each round can tell whether the stored element was
  // replaced.
  int* held = new int(7);
  Variant points(TAV::Array<void*>{held}, point);
  Variant value(static_cast<void*>(new int(1)), other);
  const std::function<void(Variant&)> writes[] = {
      [&](Variant& v) { v.Func__Add_Array(value); },
      [&](Variant& v) { v.Func__InsertAt_Array(0, value); },
      [&](Variant& v) { v.Func__SetAt_Array(0, value); },
  };
  // The three writes run on the same array, so a change left by one would also show in the next
  // round.
  for (const auto& write : writes) {
    LogCapture log;
    write(points);
    EXPECT_TRUE(log.Has(Error, "Failed assertion: Value.Get_IsEmpty() || m_Type == Value.Get_Type()"));
    // The size must be right before the element's address is asked for.
    ASSERT_EQ(points.Func__Size_Array(), 1);
    EXPECT_EQ(points.Func__ElementAddress_Array(0), held);
  }
}

TEST_F(VariantTest, OperationsOnValuesThatAreNotArrays) {
  struct Case {
    const char* what;
    std::function<void(Variant&)> run;
    const char* message;
  };
  const Case cases[] = {
      {"size", [](Variant& v) { EXPECT_EQ(v.Func__Size_Array(), 0); },
       "Cannot get number of elements of variant that is not an array."},
      {"get", [](Variant& v) { EXPECT_TRUE(v.Func__GetAt_Array(0).Get_IsEmpty()); },
       "Cannot access elements of variant that is not an array."},
      {"remove", [](Variant& v) { v.Func__RemoveAt_Array(0); },
       "Cannot remove elements of variant that is not an array."},
      {"set", [](Variant& v) { v.Func__SetAt_Array(0, Variant(1)); },
       "Cannot replace elements of variant that is not an array."},
  };
  // Each case starts from a fresh Int 3, which must still be 3 after the refused operation.
  for (const Case& c : cases) {
    Variant v(3);
    LogCapture log;
    c.run(v);
    EXPECT_TRUE(log.Has(Error, c.message)) << c.what;
    EXPECT_EQ(v.Get_Int(), 3) << c.what;
  }
  LogCapture log;
  Variant v(3);
  // Inserting turns a plain value into an array holding only the new value. An index other than 0
  // is logged as an error, but the 8 goes in all the same.
  v.Func__InsertAt_Array(2, Variant(8));
  EXPECT_TRUE(log.Has(Error, "Cannot insert non-0 element of variant that is not an array."));
  EXPECT_EQ(Ints(v), (TAV::Array<int>{8}));
  Variant cleared(3);
  // A value that is not an array loses everything when cleared, its type included, unlike the
  // cleared arrays above.
  cleared.Func__Clear_Array();
  EXPECT_TRUE(cleared.Get_IsEmpty());

  // The array lies one variant deeper. The count is asked of the outer variant, which is no array,
  // so even the Safe form logs and gives 0.
  Variant nested(static_cast<void*>(new Variant(TAV::Array<int>{1})), mVariantClass);
  log.Reset();
  EXPECT_EQ(nested.Func__Size_SafeArray(), 0);
  EXPECT_TRUE(log.Has(Error, "Cannot get number of elements of variant that is not an array."));
  EXPECT_TRUE(Variant(3).Func__GetAt_SafeArray(0).Get_IsEmpty());
  // Back indices count from the end, so 0 is the last element.
  EXPECT_EQ(Variant(TAV::Array<int>{4, 5}).Func__GetBackAt_SafeArray(0).Get_Int(), 5);

  Variant structure = Point(1, 2);
  // Structures are not accepted here, and the old value is not kept either: the variant ends up
  // empty.
  structure.Set_Array({Point(3, 4)});
  EXPECT_TRUE(log.Has(Error, "Could not set variant array of type: Game.Point"));
  EXPECT_TRUE(structure.Get_IsEmpty());
}

TEST_F(VariantTest, Equality) {
  ObjectPtr object = TAV::Abstract::Func__New();
  Variant weak;
  weak.Set_Weak(object);
  Variant typeless;
  // Sets a flag but no type; two variants without a type are equal whatever their flags.
  typeless.Set_Flags(Flags::E_pointer);
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    Variant a, b;
    bool equal;
  };
  // Single values are converted before they are compared, so 2 equals 2.0 and "2". Objects are
  // equal only when they are the same object, structures when their contents match. A variant
  // without a type is not the same as 0.
  const Case cases[] = {
      {"no types, other flags", Variant(), typeless, true},
      {"one without type", Variant(), Variant(0), false},
      {"Int and Long", Variant(2), Variant(int64_t(2)), true},
      {"Int and Double", Variant(2), Variant(2.0), true},
      {"Int and String", Variant(2), Variant("2"), true},
      {"Int and other Int", Variant(2), Variant(3), false},
      {"NaN", Variant(float(kNaN)), Variant(float(kNaN)), false},
      {"Bool and Int", Variant(true), Variant(1), true},
      {"Strings", Variant("a"), Variant("a"), true},
      {"weak and strong", weak, Variant(object), true},
      {"other objects", Variant(object), Variant(TAV::Abstract::Func__New()), false},
      {"pointer and Int", Variant(object), Variant(1), false},
      {"Int arrays", Variant(TAV::Array<int>{1, 2}), Variant(TAV::Array<int>{1, 2}), true},
      {"Int arrays of other lengths", Variant(TAV::Array<int>{1, 2}), Variant(TAV::Array<int>{1}), false},
      {"double arrays with NaN", Variant(TAV::Array<double>{kNaN}), Variant(TAV::Array<double>{kNaN}), false},
      {"structures", Point(1, 2), Point(1, 2), true},
      {"other structures", Point(1, 2), Point(1, 3), false},
      {"structure arrays", Variant(TAV::Array<void*>{new TestPoint{1, 2}}, mPoint),
       Variant(TAV::Array<void*>{new TestPoint{1, 2}}, mPoint), true},
      {"empty structure arrays", Variant(TAV::Array<void*>{}, mPoint), Variant(TAV::Array<void*>{}, mPoint), true},
      {"dictionaries", Variant(Root::MapStringVariant()), Variant(Root::MapStringVariant()), true},
  };
  // Both operators are checked, so != must be the exact opposite of ==, for NaN too.
  for (const Case& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.what;
    EXPECT_EQ(c.a != c.b, !c.equal) << c.what;
  }
  Variant weakArray;
  weakArray.Set_Array({weak});
  EXPECT_EQ(weakArray, Variant(TAV::Array<ObjectPtr>{object}));

  LogCapture log;
  // Arrays are not converted as single values are: Int 2 equals Long 2, but an int array and a
  // Long array differ, and the mismatch is logged.
  EXPECT_NE(Variant(TAV::Array<int>{1}), Variant(TAV::Array<int64_t>{1}));
  EXPECT_TRUE(log.Has(Error, "Cannot compare variant arrays of different types: int, Long"));
  Variant moods(TAV::Array<int>{1});
  // Relabels the ints as an enumeration, for which there is no comparison: the result is unequal,
  // even against itself, and an error is logged.
  moods.Set_Type(mMood);
  EXPECT_NE(moods, moods);
  EXPECT_TRUE(log.Has(Error, "Could not compare variant array of type: Game.Mood"));
  Variant mood(1);
  mood.Set_Type(mMood);
  EXPECT_NE(mood, mood);
  EXPECT_TRUE(log.Has(Error, "Could not compare variant of type: Game.Mood"));
}

}  // namespace
}  // namespace tavtest
