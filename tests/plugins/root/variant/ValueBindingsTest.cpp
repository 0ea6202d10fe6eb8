// The Root value classes as scripts reach them: Root.Variant's constructors,
// conversions, kind tests, raw views and array accessors, Root.ArrayValue,
// Root.Array's functions and the eight maps, on the real description with
// native calls enabled.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <initializer_list>
#include <string>
#include <vector>

#include "kit/RootLuaFixture.h"
#include "bind/RegistrationRows.h"
#include "kit/LogCapture.h"
#include "plugins/root/registration/Registration.h"
#include "plugins/root/selftest/TestClasses.h"
#include "model/value/Color.h"
#include "model/value/Vector.h"

namespace tavtest {
namespace {

using Root::Variant;
using TAV::StrongPtr;
constexpr int kError = TAV::Level::Error;

class ValueBindings : public RootCalls {
 protected:
  void SetUp() override {
    RootCalls::SetUp();
    for (const char* name : {"o1", "o2"}) {
      StrongPtr<TAV::Abstract> object = Root::TestSerialObject::Func__New();
      TAV::LuaPushObject(mLua, object, object->GetType(false).lock());
      SetGlobal(name);
    }
    // The globals the scripts below assign, which the script host wants
    // declared before they are set.
    for (const char* name : {"a", "av",     "b", "d",     "e", "f",   "g",   "k",   "n",   "p",
                             "s", "sorted", "t", "texts", "v", "v11", "v24", "v26", "v27", "w"}) {
      lua_pushboolean(mLua, false);
      SetGlobal(name);
    }
  }
  // What Lua's tostring makes of the value of the expression.
  String Text(const String& expression) {
    Eval("tostring(" + expression + ")");
    String text = lua_tostring(mLua, -1);
    lua_pop(mLua, 1);
    return text;
  }
  struct TextCase {
    const char* expression;
    const char* text;  // what tostring makes of its value
  };
  void ExpectTexts(std::initializer_list<TextCase> cases) {
    for (const TextCase& c : cases) EXPECT_EQ(Text(c.expression), c.text) << c.expression;
  }
  struct RaisedCase {
    const char* code;
    const char* message;  // a part of the error it raises
  };
  void ExpectRaised(std::initializer_list<RaisedCase> cases) {
    for (const RaisedCase& c : cases) EXPECT_NE(Error(c.code).find(c.message), String::npos) << c.code;
  }
  // The value of the expression, which must be a variant the script owns.
  Variant Owned(const String& expression) {
    Eval(expression);
    EXPECT_EQ(TopTypeName(), "Class__NewCPtr__Root__Variant") << expression;
    auto* value = static_cast<Variant*>(TopPointer());
    Variant copy = value ? *value : Variant();
    lua_pop(mLua, 1);
    return copy;
  }
};

// The conversions and kind tests of the native members, as the getters and
// branches give them to Lua.
TEST_F(ValueBindings, ConversionsAnswerAsTheNativeMembers) {
  const struct {
    const char* expression;
    const char* text;
    const char* message;  // logged at Error, or null for nothing
  } cases[] = {
      {"Root.Variant._New8(0.1).String", "0.1", nullptr},
      {"Root.Variant._New9(2.0).String", "2", nullptr},
      {"Root.Variant._New3(1).String", "1", nullptr},
      // A Lua boolean reads as 1.
      {"Root.Variant._New3(true).Bool", "1", nullptr},
      {"Root.Variant._New2('true').Bool", "0", nullptr},
      {"Root.Variant._New2('1').Bool", "1", nullptr},
      {"Root.Variant._New9(0/0):_Branch_Bool()", "1", nullptr},
      {"Root.Variant._New2('12abc').Int", "12", nullptr},
      {"Root.Variant._New2('12abc').IsNumeric", "0", nullptr},
      {"Root.Variant._New2('12abc').SafeInt", "0", nullptr},
      {"Root.Variant._New2('').IsNumeric", "1", nullptr},
      {"Root.Variant._New2('0x10').Double", "16.0", nullptr},
      {"Root.Variant._New6(300).Byte", "44", nullptr},
      {"Root.Variant._New6(70000).Short", "4464", nullptr},
      {"Root.Variant._New7(9007199254740993).Long", "9007199254740993", nullptr},
      {"Root.Variant._New8(1.5):_Get_Float()", "1.5", nullptr},
      {"Root.Variant._New18({1, 2, 3}).SafeString", "<array(3)>", nullptr},
      {"Root.Variant._New().IsString", "1", nullptr},
      {"Root.Variant._New().IsEmpty", "1", nullptr},
      {"Root.Variant._New18({1}).IsString", "0", nullptr},
      {"Root.Variant._New18({1}):_Branch_IsArray()", "1", nullptr},
      {"Root.Variant._New23({o1}).Flags", "2304", nullptr},
      {"Root.Variant._New10(o1).IsPointer", "1", nullptr},
      {"Root.Variant._New28(Root.MapStringVariant._New()).IsDictionary", "1", nullptr},
      {"Root.Variant._New28(Root.MapStringVariant._New()).SafeDictionary:Exists('a')", "0", nullptr},
      {"Root.Variant._New6(4).SafeDouble", "4.0", nullptr},
      {"Root.Variant._New2('x').SafeLong", "0", nullptr},
      {"Root.Variant._New6(4).SafeFloat", "4.0", nullptr},
      {"Root.Variant._New6(4).IsVariant", "0", nullptr},
      {"#Root.Variant._New6(4).SafeArray", "0", nullptr},
      {"Root.Variant._New18({1}).Int", "0", "Cannot convert variant array to numeric type."},
      {"Root.Variant._New18({1}).String", "", "Cannot convert variant array to string."},
      {"#Root.Variant._New6(1).Array", "0", "Cannot convert variant to array."},
      {"Root.Variant._New6(1).Dictionary:Exists('a')", "0", "Cannot convert variant to dictionary."},
  };
  for (const auto& c : cases) {
    LogCapture log;
    EXPECT_EQ(Text(c.expression), c.text) << c.expression;
    if (c.message) {
      EXPECT_TRUE(log.Has(kError, c.message)) << c.expression;
    } else {
      EXPECT_EQ(log.Count(), 0u) << c.expression;
    }
  }
}

// The variant's own conversion gives an array a dictionary without entries.
TEST_F(ValueBindings, TheVariantOfAnArrayIsLoggedAndAnEmptyValueOfTheScriptsOwn) {
  LogCapture log;
  const Variant converted = Owned("Root.Variant._New18({1, 2}).Variant");
  EXPECT_TRUE(log.Has(kError, "Cannot convert variant array to variant."));
  EXPECT_TRUE(converted.Get_IsDictionary());
  EXPECT_EQ(converted.Get_Dictionary().Get_Size(), 0);
  // A nested variant gives a copy of what it holds.
  EXPECT_EQ(Owned("Root.Variant._New11(Root.Variant._New6(7)).Variant"), Variant(7));
}

TEST_F(ValueBindings, ConstructionErrorFollowsTheLastConstructionFromText) {
  // The class-wide flag is reached through its branch function: the class
  // table of Root.Variant has no members of its own besides functions.
  EXPECT_EQ(Text("Root.Variant._New13('nothing', Root.APINodeType, 0).IsEmpty"), "1");
  EXPECT_EQ(Text("Root.Variant._Branch_ConstructionError()"), "1");
  EXPECT_EQ(Text("Root.Variant._New13('Root.APINodeType.class', Root.APINodeType, 0).Int"), "4");
  EXPECT_EQ(Text("Root.Variant._Branch_ConstructionError()"), "0");
}

TEST_F(ValueBindings, VariantTypeIndexesTheChildrenOfItsEnumeration) {
  ASSERT_EQ(Error("v = Root.Variant._New12(1)"), "");
  EXPECT_EQ(Text("v:IsVariantType(1)"), "1");
  EXPECT_EQ(Text("v:IsVariantType(0)"), "0");
  EXPECT_EQ(Text("Root.Variant._New12(0):IsVariantType(0)"), "1");
  LogCapture log;
  EXPECT_EQ(Text("v:IsVariantType(5)"), "0");
  EXPECT_TRUE(log.Contains("array index: 5, size: 2"));
}

TEST_F(ValueBindings, CloneGivesTheScriptItsOwnCopy) {
  EXPECT_EQ(Owned("Root.Variant._New6(3):Clone()"), Variant(3));
  // An object is cloned, not shared.
  EXPECT_EQ(Text("Root.Array.Contains({Root.Variant._New10(o1):Clone().Pointer}, o1)"), "0");
  EXPECT_EQ(Text("Root.Variant._New10(o1):Clone().Pointer ~= nil"), "true");
}

TEST_F(ValueBindings, CountErrorsNameTheMember) {
  ExpectRaised({
      {"Root.Variant._New13('a', Root.APINodeType)",
       "Function 'Root::Variant::_New13' expected 3 argument(s), but 2 was provided."},
      {"Root.Variant._New6(1):_InsertAt_Array(1)",
       "Function 'Root::Variant::_InsertAt_Array' expected 2 argument(s), but 1 was provided."},
      {"Root.Variant._New6(1):IsVariantType()",
       "Function 'Root::Variant::IsVariantType' expected 1 argument(s), but 0 was provided."},
      {"Root.ArrayValue._New():Mid(1)", "Function 'Root::ArrayValue::Mid' expected 2 argument(s), but 1 was provided."},
      {"Root.MapStringInt._New():Set('a')",
       "Function 'Root::MapStringInt::Set' expected 2 argument(s), but 1 was provided."},
      {"Root.Array.Sort({}, 0, 0)", "Function 'Root::Array::Sort' expected 4 argument(s), but 3 was provided."},
  });
}

// The accessors of the computed arrays go through the variant's own element
// members, which look at its kind.
TEST_F(ValueBindings, ArrayAccessorsWorkThroughTheVariantsElementMembers) {
  ASSERT_EQ(Error("v = Root.Variant._New() v:_Add_Array(5)"), "");
  EXPECT_EQ(Text("v:_Size_Array()"), "1");
  EXPECT_EQ(Text("v:_GetAt_Array(0).Long"), "5");

  LogCapture log;
  ASSERT_EQ(Error("w = Root.Variant._New6(1) w:_InsertAt_Array(2, 'x')"), "");
  EXPECT_TRUE(log.Has(kError, "Cannot insert non-0 element of variant that is not an array."));
  EXPECT_EQ(Text("w:_Size_Array()"), "1");
  EXPECT_EQ(Text("w:_GetBackAt_Array(0).String"), "x");

  ASSERT_EQ(Error("s = Root.Variant._New2('text') s:_Clear_Array()"), "");
  EXPECT_EQ(Text("s.IsEmpty"), "1");

  log.Reset();
  EXPECT_EQ(Text("Root.Variant._New2('text'):_Size_SafeArray()"), "0");
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_EQ(Text("Root.Variant._New2('text'):_Size_Array()"), "0");
  EXPECT_TRUE(log.Has(kError, "Cannot get number of elements of variant that is not an array."));
  EXPECT_TRUE(Owned("Root.Variant._New2('text'):_GetAt_SafeArray(0)").Get_IsEmpty());
  EXPECT_EQ(Owned("Root.Variant._New18({4, 5}):_GetBackAt_SafeArray(0)"), Variant(5));

  // Insert before the first equal element, set from the back, remove the
  // first equal one.
  ASSERT_EQ(Error("a = Root.Variant._New18({1, 2, 1}) a:_Insert_Array(1, 9) a:_SetBackAt_Array(0, 7) "
                  "a:_Remove_Array(2) a:_RemoveAt_Array(0) a:_SetAt_Array(0, '4')"),
            "");
  EXPECT_EQ(Owned("a").Get_ValueArrayInt(), (TAV::Array<int>{4, 7}));

  // An element read is a copy: changing it leaves the array as it was.
  ASSERT_EQ(Error("e = a:_GetAt_Array(0) e:_Add_Array(3)"), "");
  EXPECT_EQ(Owned("a").Get_ValueArrayInt(), (TAV::Array<int>{4, 7}));

  // Adding a value without type to a value that is not an array.
  log.Reset();
  ASSERT_EQ(Error("n = Root.Variant._New6(3) n:_Add_Array(nil)"), "");
  EXPECT_TRUE(log.Has(kError, "Could not set variant array of type: void"));
  EXPECT_EQ(Text("n:_Size_SafeArray()"), "0");
}

// A structure array takes only empty values and values of its type: the
// check is logged and changes nothing, since a script hands the values in.
TEST_F(ValueBindings, AStructureArrayRefusesAValueOfAnotherType) {
  ASSERT_EQ(Error("d = Root.Variant._New29({Root.MapStringVariant._New()})"), "");
  for (const char* write : {"d:_Add_Array(5)", "d:_InsertAt_Array(0, 'x')", "d:_SetAt_Array(0, 1.5)"}) {
    LogCapture log;
    ASSERT_EQ(Error(write), "") << write;
    EXPECT_TRUE(log.Has(kError, "Failed assertion: Value.Get_IsEmpty() || m_Type == Value.Get_Type()")) << write;
    EXPECT_EQ(Text("d:_Size_Array()"), "1") << write;
    EXPECT_EQ(Text("d:_GetAt_Array(0).IsDictionary"), "1") << write;
  }
  ASSERT_EQ(Error("d:_Add_Array(Root.Variant._New28(Root.MapStringVariant._New()))"), "");
  EXPECT_EQ(Text("d:_Size_Array()"), "2");
}

TEST_F(ValueBindings, ValueArrayAccessorsWorkOnTheStoreOfTheirKind) {
  EXPECT_EQ(Text("Root.Variant._New18({1, 2, 3}):_GetBackAt_ValueArrayInt(0)"), "3");
  ASSERT_EQ(Error("t = Root.Variant._New22({'a', 'b', 'a'}) t:_Remove_ValueArrayString('a')"), "");
  EXPECT_EQ(Owned("t").Get_ValueArrayString(), (TAV::Array<String>{"b", "a"}));
  ASSERT_EQ(Error("f = Root.Variant._New20({}) f:_Add_ValueArrayFloat(0.1) f:_InsertAt_ValueArrayFloat(0, 2)"), "");
  EXPECT_EQ(Owned("f").Get_ValueArrayFloat(), (TAV::Array<float>{2.f, 0.1f}));
  EXPECT_EQ(Text("Root.Variant._New15({1, 0, 1}):_Branch_ValueArrayBool()[2]"), "0");
}

// The raw views reach only the store of their own kind: a variant of another
// kind reads as the view's default and is not written.
TEST_F(ValueBindings, RawViewsOfAnotherKindReadTheDefaultAndWriteNothing) {
  const struct {
    const char* make;
    Variant expected;
  } kinds[] = {
      {"Root.Variant._New6(5)", Variant(5)},
      {"Root.Variant._New2('s')", Variant("s")},
      {"Root.Variant._New9(2.5)", Variant(2.5)},
      {"Root.Variant._New3(1)", Variant(true)},
      {"Root.Variant._New18({1, 2})", Variant(TAV::Array<int>{1, 2})},
      {"Root.Variant._New22({'x'})", Variant(TAV::Array<String>{"x"})},
      {"Root.Variant._New()", Variant()},
  };
  const struct {
    const char* view;      // read
    const char* write;     // Lua code writing through the view into k
    const char* expected;  // the read on a variant of another kind
    const char* own;       // the make expression whose kind the view is
  } views[] = {
      {"k.ValueInt", "k.ValueInt = 9", "0", "Root.Variant._New6(5)"},
      {"k.ValueString", "k.ValueString = 'w'", "", "Root.Variant._New2('s')"},
      {"k.ValueDouble", "k.ValueDouble = 7.5", "0.0", "Root.Variant._New9(2.5)"},
      {"k.ValueBool", "k.ValueBool = 1", "0", "Root.Variant._New3(1)"},
      {"k.ValueLong", "k.ValueLong = 8", "0", ""},
      {"#k.ValueArrayInt", "k:_Add_ValueArrayInt(9) k:_SetAt_ValueArrayInt(0, 9)", "0", "Root.Variant._New18({1, 2})"},
      {"#k.ValueArrayString", "k:_Add_ValueArrayString('w') k:_Clear_ValueArrayString()", "0",
       "Root.Variant._New22({'x'})"},
      {"#k.ValueArrayDouble", "k:_InsertAt_ValueArrayDouble(0, 1) k:_RemoveAt_ValueArrayDouble(0)", "0", ""},
  };
  for (const auto& kind : kinds) {
    for (const auto& view : views) {
      if (String(view.own) == kind.make) continue;
      SCOPED_TRACE(String(kind.make) + " / " + view.view);
      ASSERT_EQ(Error(String("k = ") + kind.make), "");
      EXPECT_EQ(Text(view.view), view.expected);
      ASSERT_EQ(Error(view.write), "");
      EXPECT_EQ(Owned("k"), kind.expected);
      EXPECT_EQ(Text(view.view), view.expected);
    }
  }
  // On their own kind the views read and write the value.
  ASSERT_EQ(Error("k = Root.Variant._New6(5) k.ValueInt = 9"), "");
  EXPECT_EQ(Owned("k"), Variant(9));
  ASSERT_EQ(Error("k = Root.Variant._New18({1, 2}) k:_SetAt_ValueArrayInt(0, 9)"), "");
  EXPECT_EQ(Owned("k").Get_ValueArrayInt(), (TAV::Array<int>{9, 2}));
}

// The forms that take structures a script holds give the variant copies of
// its own: the structure may belong to another owner (here a field of a
// value the script owns), which the variant must neither keep nor free.
TEST_F(ValueBindings, StructureFormsHoldCopiesOfTheirOwn) {
  ASSERT_EQ(Error("p = Root.ImageParameters._New() p.TintColor = Root.Color._New2(1, 2, 3, 4) "
                  "a = Root.Vector2._New2(1, 2) b = Root.Vector2._New2(3, 4)"),
            "");
  ASSERT_EQ(Error("v11 = Root.Variant._New11(p.TintColor) v24 = Root.Variant._New24({a, b}) "
                  "v26 = Root.Variant._New26(a, Root.Vector2) v27 = Root.Variant._New27({b, a}, Root.Vector2)"),
            "");
  // Changing the originals changes no copy.
  ASSERT_EQ(Error("p.TintColor = Root.Color._New2(9, 9, 9, 9) a.X = 50 b.X = 60"), "");
  const Variant v11 = Owned("v11");
  EXPECT_EQ(v11.Get_Type().lock(), Node("Root.Color"));
  EXPECT_EQ(v11.Get_Flags(), Root::Enum_APINodeFlags::E_cpointer);
  EXPECT_EQ(static_cast<const Root::Color*>(v11.Get_VoidPointer())->m_Red, 1);
  const Variant v26 = Owned("v26");
  EXPECT_EQ(v26.Get_Type().lock(), Node("Root.Vector2"));
  EXPECT_EQ(*static_cast<const Root::Vector2*>(v26.Get_VoidPointer()), Root::Vector2(1, 2));
  for (const char* name : {"v24", "v27"}) {
    Variant array = Owned(name);
    EXPECT_EQ(array.Get_Type().lock(), Node("Root.Vector2")) << name;
    EXPECT_EQ(array.Get_Flags(), Root::Enum_APINodeFlags::E_cpointer | Root::Enum_APINodeFlags::E_array) << name;
    ASSERT_EQ(array.Func__Size_Array(), 2) << name;
  }
  EXPECT_EQ(*static_cast<const Root::Vector2*>(Owned("v24").Func__ElementAddress_Array(0)), Root::Vector2(1, 2));
  EXPECT_EQ(*static_cast<const Root::Vector2*>(Owned("v27").Func__ElementAddress_Array(0)), Root::Vector2(3, 4));
  // Everything is released once, by its own owner.
  ASSERT_EQ(Error("p, a, b, v11, v24, v26, v27 = nil collectgarbage()"), "");
}

TEST_F(ValueBindings, StructureFormsRefuseWhatIsNoStructureOfTheirType) {
  ExpectRaised({
      {"Root.Variant._New11(5)", "Value of type 'void' expected; found: void"},
      {"Root.Variant._New11(o1)", "Value of type 'void' expected; found: Class__StrongPtr__Root__TestSerialObject"},
      {"Root.Variant._New11(Root.null)", "Value of type 'void' expected; found: Class__StrongPtr__Abstract"},
      {"Root.Variant._New24({Root.Vector2._New(), 'x'})", "Value of type 'void' expected; found: "},
      {"Root.Variant._New26({}, Root.Vector2)", "Value of type 'void' expected; found: "},
  });
  const struct {
    const char* expression;
    const char* message;
  } refused[] = {
      {"Root.Variant._New26(Root.Vector2._New(), Root.Color)",
       "Could not construct variant of type 'Root.Color' from structure of type: Root.Vector2"},
      {"Root.Variant._New26(Root.Vector2._New(), Root.null)",
       "Could not construct variant of type 'void' from structure of type: Root.Vector2"},
      {"Root.Variant._New27({Root.Vector2._New(), Root.Color._New()}, Root.Vector2)",
       "Could not construct variant of type 'Root.Vector2' from structure of type: Root.Color"},
      {"Root.Variant._New24({Root.Vector2._New(), Root.Color._New()})",
       "Could not construct variant of type 'Root.Vector2' from structure of type: Root.Color"},
  };
  for (const auto& c : refused) {
    LogCapture log;
    EXPECT_TRUE(Owned(c.expression).Get_IsEmpty()) << c.expression;
    EXPECT_TRUE(log.Has(kError, c.message)) << c.expression;
  }
  // No structure, no type: an empty structure array.
  EXPECT_EQ(Text("Root.Variant._New24({}).Flags"), "3072");
  EXPECT_EQ(Text("Root.Variant._New24({}):_Size_Array()"), "0");
}

// Root.ArrayValue's members do nothing, but their arguments are converted.
TEST_F(ValueBindings, ArrayValueMembersAnswerTheirDefaultsAfterConvertingTheirArguments) {
  ASSERT_EQ(Error("av = Root.ArrayValue._New()"), "");
  Eval("av");
  EXPECT_EQ(TopTypeName(), "Class__StrongPtr__Root__ArrayValue");
  lua_pop(mLua, 1);
  ASSERT_EQ(Error("av:Set({1, 2}) av:Add(1) av:InsertAt(0, 'x') av:Insert(1, 2) av:RemoveAt(0) av:Remove(1) "
                  "av:SetAt(0, 1) av:SetBackAt(0, 1) av:Sort(0, 1, 2) av:Clear()"),
            "");
  ExpectTexts({
      {"av.Size", "0"},
      {"av:_Get_Size()", "0"},
      {"av:Search(1)", "0"},
      {"av:Contains(1)", "0"},
      {"av:Mid(0, 1).IsEmpty", "1"},
      {"av:GetAt(0).IsEmpty", "1"},
      {"av:GetBackAt(0).IsEmpty", "1"},
  });
  EXPECT_TRUE(Owned("av:GetAt(0)").Get_IsEmpty());
  ExpectRaised({
      {"av:Set(5)", "Array expected but non-array was provided."},
      {"av:InsertAt(o1, 1)", "Integer value expected; found: Class__StrongPtr__Root__TestSerialObject"},
      {"av:Sort(0, 1, o1)", "Integer value expected; found: Class__StrongPtr__Root__TestSerialObject"},
      {"av:Mid(1)", "Function 'Root::ArrayValue::Mid' expected 2 argument(s), but 1 was provided."},
  });
  Eval("av:_Clone()");
  EXPECT_EQ(TopTypeName(), "Class__StrongPtr__Root__ArrayValue");
  lua_pop(mLua, 1);
}

// Root.Array.Sort over the methods; each result a table of the script's own
// element variants, read back as texts.
TEST_F(ValueBindings, ArraySortOrdersByTheMethod) {
  ASSERT_EQ(Error("function texts(t) local s = {} for i = 1, #t do s[i] = t[i].SafeString end "
                  "return table.concat(s, ' ') end"),
            "");
  ExpectTexts({
      {"texts(Root.Array.Sort({3, 1, 2}, 0, 0, Root.ArraySortMethod.Numerical))", "1 2 3"},
      {"texts(Root.Array.Sort({2.5, -1, 10}, 0, 0, 1))", "-1 2.5 10"},
      {"texts(Root.Array.Sort({'b', 'B', 'a'}, 0, 0, 2))", "B a b"},
      // b and B compare equal and keep their order.
      {"texts(Root.Array.Sort({'b', 'B', 'a'}, 0, 0, 3))", "a b B"},
      {"texts(Root.Array.Sort({'B', 'b', 'a'}, 0, 0, 3))", "a B b"},
      {"texts(Root.Array.Sort({3, 1, 2}, 0, 0, 7))", "3 1 2"},
      {"texts(Root.Array.Sort({'10', '9'}, 0, 0, Root.ArraySortMethod.Default))", "9 10"},
      {"texts(Root.Array.Sort({'b', 'a'}, 5, 1, 0))", "a b"},
      {"texts(Root.Array.Sort({}, 0, 0, 1))", ""},
  });
  // A text that reads as no number counts as 0.
  EXPECT_EQ(Text("texts(Root.Array.Sort({'10', 'b', '9'}, 0, 0, 1))"), "b 9 10");
  // The variant passed in keeps its order.
  ASSERT_EQ(Error("s = Root.Variant._New18({3, 1, 2}) sorted = Root.Array.Sort(s, 0, 0, 1)"), "");
  EXPECT_EQ(Owned("s").Get_ValueArrayInt(), (TAV::Array<int>{3, 1, 2}));
  EXPECT_EQ(Text("texts(sorted)"), "1 2 3");
}

TEST_F(ValueBindings, ArraySearchAndContainsCompareByVariantEquality) {
  ExpectTexts({
      {"Root.Array.Search({1, 2, 1}, 1)", "0"},
      {"Root.Array.Search({1, 2, 1}, 2)", "1"},
      {"Root.Array.Search({1, 2, 1}, 3)", "-1"},
      {"Root.Array.Search({}, 3)", "-1"},
      {"Root.Array.Search({'a', 'b'}, 'b')", "1"},
      {"Root.Array.Search({o1, o2}, o2)", "1"},
      {"Root.Array.Contains({1, 2, 3}, 2)", "1"},
      {"Root.Array.Contains({1, 2, 3}, 2.0)", "1"},
      {"Root.Array.Contains(Root.Variant._New18({1, 2}), 4)", "0"},
  });
  LogCapture log;
  EXPECT_EQ(Text("Root.Array.Contains(5, 5)"), "0");
  EXPECT_EQ(Text("Root.Array.Search(5, 5)"), "-1");
  EXPECT_TRUE(log.Has(kError, "Cannot convert variant to array."));
}

// The map member set over each string-keyed class: the missing-key value,
// keys that differ by case, a replaced value, Exists and Clear.
TEST_F(ValueBindings, StringMapsKeepOneValuePerExactKey) {
  const struct {
    const char* map;
    const char* first;
    const char* second;
    const char* read;     // a Lua function of the value a Get gives, to a text
    const char* missing;  // its text for a missing key
    const char* firstText;
    const char* secondText;
  } cases[] = {
      {"MapStringInt", "-1", "7", "tostring", "-1", "-1", "7"},
      {"MapStringFloat", "1.5", "-2", "tostring", "0.0", "1.5", "-2.0"},
      {"MapStringString", "'x'", "'y'", "tostring", "", "x", "y"},
      {"MapStringPointer", "o1", "o2", "function(v) return Root.Array.Search({o1, o2}, v) end", "-1", "0", "1"},
      {"MapStringWeak", "o1", "o2", "function(v) return Root.Array.Search({o1, o2}, v) end", "-1", "0", "1"},
      {"MapStringVariant", "1", "'y'", "function(v) return v.String end", "", "1", "y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.map);
    const String code = String("local m = Root.") + c.map + "._New() local r = " + c.read +
                        " local out = {tostring(r(m:Get('a')))} "
                        "m:Set('a', " +
                        c.first + ") m:Set('A', " + c.second +
                        ") "
                        "out[2] = r(m:Get('a')) .. ',' .. r(m:Get('A')) .. ',' .. m.Size "
                        "m:Set('a', " +
                        c.second +
                        ") "
                        "out[3] = r(m:Get('a')) .. ',' .. m:_Get_Size() .. ',' .. m:Exists('a') .. m:Exists('b') "
                        "m:Clear() out[4] = m.Size .. ',' .. m:Exists('a') "
                        "return table.concat(out, ';')";
    ASSERT_EQ(luaL_dostring(mLua, code.c_str()), LUA_OK) << lua_tostring(mLua, -1);
    EXPECT_EQ(String(lua_tostring(mLua, -1)),
              String(c.missing) + ";" + c.firstText + "," + c.secondText + ",2;" + c.secondText + ",2,10;0,0");
    lua_pop(mLua, 1);
  }
}

TEST_F(ValueBindings, MapEdgeCases) {
  // A float value is the float nearest the number.
  Eval("(function() local m = Root.MapStringFloat._New() m:Set('f', 0.1) return m:Get('f') end)()");
  EXPECT_EQ(lua_tonumber(mLua, -1), static_cast<double>(0.1f));
  lua_pop(mLua, 1);
  // A weak entry whose object is gone: the key stays, its value is empty.
  ASSERT_EQ(Error("w = Root.MapStringWeak._New() w:Set('k', Root.TestSerialObject._New()) collectgarbage()"), "");
  EXPECT_EQ(Text("w:Exists('k')"), "1");
  EXPECT_EQ(Text("Root.Array.Search({w:Get('k')}, Root.null)"), "0");
  // A pointer entry keeps its object.
  ASSERT_EQ(Error("p = Root.MapStringPointer._New() p:Set('k', Root.TestSerialObject._New()) collectgarbage()"), "");
  EXPECT_EQ(Text("Root.Array.Search({p:Get('k')}, Root.null)"), "-1");
  // A variant read is a copy: changing it leaves the entry as it was.
  ASSERT_EQ(Error("v = Root.MapStringVariant._New() v:Set('k', 5) g = v:Get('k') g:_Add_Array(6)"), "");
  EXPECT_EQ(Owned("v:Get('k')"), Variant(int64_t(5)));
  EXPECT_EQ(Owned("g").Func__Size_Array(), 1);
  EXPECT_TRUE(Owned("v:Get('missing')").Get_IsEmpty());
  // The symbol-keyed maps: made, counted and cleared.
  for (const char* map : {"MapSymbolInt", "MapSymbolVariant"}) {
    EXPECT_EQ(Text(String("(function() local m = Root.") + map + "._New() m:Clear() return m.Size end)()"), "0") << map;
    Eval(String("Root.") + map + "._New()");
    EXPECT_EQ(TopTypeName(), String("Class__NewCPtr__Root__") + map);
    lua_pop(mLua, 1);
  }
}

// Every row of these classes is bound with each slot its code names (the
// rows of the runtime's own registry).
using ValueClassCoverage = RootAPI;
TEST_F(ValueClassCoverage, EveryRowOfTheValueClassesHasItsEntries) {
  const TAV::BindingTable bindings(Root::BindingEntries());
  std::vector<String> open;
  for (const TAV::RegistrationRow& row : Root::RegistrationRows()) {
    if (!row.name || row.code[0] == 'C') continue;
    const String name = row.name;
    bool ours = false;
    for (const char* prefix : {"Root.Variant.", "Root.ArrayValue.", "Root.Array.", "Root.MapString", "Root.MapSymbol"})
      ours = ours || name.starts_with(prefix);
    if (!ours) continue;
    const TAV::Binding binding = bindings.For(row.code, row.name);
    const String code = row.code;
    if ((code.find('N') != String::npos && !binding.invoker) || (code.find('S') != String::npos && !binding.function) ||
        (code.find('W') != String::npos && !binding.setter))
      open.push_back(name);
  }
  EXPECT_TRUE(open.empty()) << testing::PrintToString(open);
}

}  // namespace
}  // namespace tavtest
