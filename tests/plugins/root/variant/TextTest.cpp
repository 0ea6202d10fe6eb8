// Variants constructed from text.
#include <gtest/gtest.h>

#include "VariantFixture.h"
#include "base/Abstract.h"

namespace tavtest {
namespace {

using TAV::Level::Error;
using TAV::Level::Warning;

// The same bit as Flags::E_array, as a number because the text constructor takes its flags that
// way. It is combined with 0x100 for strong and 0x200 for weak pointers.
constexpr int kArray = 0x800;

TEST_F(VariantTest, ScalarsFromText) {
  struct Case {
    // Numbers are read from the start of the text and the rest is ignored: "12abc" gives 12, and
    // "abc" gives 0 without counting as a failure.
    const char* text;
    const char* type;
    Variant expected;
  };
  // For bool exactly "", "false" and "0" are false, so "False" is true. Too large a number wraps
  // for byte (300 - 256 = 44) but stops at the maximum for int. Quotes are removed only when the
  // text has both.
  const Case cases[] = {
      {"", "bool", Variant(false)},
      {"false", "bool", Variant(false)},
      {"0", "bool", Variant(false)},
      {"False", "bool", Variant(true)},
      {"no", "bool", Variant(true)},
      {"1", "bool", Variant(true)},
      {"12abc", "int", Variant(12)},
      {"abc", "int", Variant(0)},
      {"300", "byte", Variant(uint8_t(44))},
      {" -7", "short", Variant(short(-7))},
      {"99999999999", "int", Variant(2147483647)},
      {"99999999999", "Long", Variant(int64_t(99999999999))},
      {"2.5e1x", "float", Variant(25.0f)},
      {"-0.125", "double", Variant(-0.125)},
      {"\"quoted\"", "String", Variant("quoted")},
      {"plain", "String", Variant("plain")},
      {"\"half", "String", Variant("\"half")},
  };
  for (const Case& c : cases) {
    Variant v(c.text, Node(c.type), 0);
    // The type needs its own check because equality converts between kinds.
    EXPECT_EQ(v.m_Type.lock(), c.expected.m_Type.lock()) << c.type << " " << c.text;
    EXPECT_TRUE(v.Equality(c.expected)) << c.type << " " << c.text;
    // The error state is static and belongs to the latest construction from text, so it has to be
    // read before another variant is constructed that way.
    EXPECT_FALSE(Variant::Get_ConstructionError()) << c.type << " " << c.text;
  }
  EXPECT_EQ(Variant("x", Node("LocalizedString"), 0).m_Type.lock(), Text());
}

TEST_F(VariantTest, ArraysFromText) {
  Variant ints("{1, 2, 3}", Int(), kArray);
  EXPECT_EQ(ints.Get_ValueArrayInt(), (TAV::Array<int>{1, 2, 3}));
  EXPECT_EQ(ints.m_Flags, Flags::E_array);
  // Empty braces and an empty text both mean an array without elements, not a failure.
  EXPECT_EQ(Variant("{}", Int(), kArray).Func__Size_Array(), 0);
  EXPECT_EQ(Variant("", Double(), kArray).Func__Size_Array(), 0);
  // A comma inside quotes does not split. The blank after a separating comma stays in the piece,
  // hence " c"; number elements skip it, as the ints above show.
  Variant texts("{\"a, b\", c}", Text(), kArray);
  EXPECT_EQ(texts.Get_ValueArrayString(), (TAV::Array<String>{"a, b", " c"}));
  Variant bools("{true, false}", Node("bool"), kArray);
  EXPECT_EQ(bools.Get_ValueArrayBool(), (TAV::Array<bool>{true, true}));  // ' false' is not 'false'
  EXPECT_FALSE(Variant::Get_ConstructionError());

  LogCapture log;
  Variant variants("{1}", mVariantClass, kArray);
  EXPECT_TRUE(log.Has(Error, "Variant arrays not supported yet!"));
  EXPECT_TRUE(variants.Get_IsEmpty());
  // A variant array is refused with a logged error and an empty result but does not set the error
  // state, unlike the raw class array below.
  EXPECT_FALSE(Variant::Get_ConstructionError());
  Variant raw("{1}", mActor, kArray);
  EXPECT_TRUE(log.Has(Warning, "Could not construct variant array from type: Game.Actor"));
  EXPECT_TRUE(Variant::Get_ConstructionError());
}

TEST_F(VariantTest, EnumerationConstantsFromText) {
  Variant calm("Game.Mood.Angry", mMood, 0);
  EXPECT_EQ(calm.m_Type.lock(), Int());  // the enumeration type is not kept
  EXPECT_EQ(calm.Get_Int(), 1);
  // Constants joined by '|' are combined into a single Int, here 6.
  EXPECT_EQ(Variant("Game.Layers.Water|Game.Layers.Air", mLayers, 0).Get_Int(), 6);

  LogCapture log;
  Variant wrong("Game.Mood.Happy", mMood, 0);
  EXPECT_TRUE(wrong.Get_IsEmpty());
  EXPECT_TRUE(Variant::Get_ConstructionError());
  EXPECT_TRUE(log.Has(Warning, "Could not construct variant enum/flags 'Game.Mood' from: Game.Mood.Happy"));

  // Pieces keep their leading blank, which the constant conversion does not
  // take: the second element is 0 and the construction failed.
  Variant moods("{Game.Mood.Sleepy, Game.Mood.Angry}", mMood, kArray);
  // A failed enumeration element keeps its place as 0, so the positions still match the text.
  EXPECT_EQ(moods.Get_ValueArrayInt(), (TAV::Array<int>{2, 0}));
  EXPECT_EQ(moods.m_Type.lock(), Int());
  EXPECT_TRUE(log.Has(Warning, "Could not construct variant enum/flags 'Game.Mood' from:  Game.Mood.Angry"));
  EXPECT_TRUE(Variant::Get_ConstructionError());
  // The value is thrown away because only the error state matters: a successful construction
  // clears the failure left by the one before.
  Variant("{Game.Mood.Calm}", mMood, kArray);
  EXPECT_FALSE(Variant::Get_ConstructionError());
}

TEST_F(VariantTest, StructuresFromText) {
  Variant point("{1, 2}", mPoint, 0);
  EXPECT_EQ(point.m_Type.lock(), mPoint);
  // The pieces between the braces become the constructor's arguments in order, so x is 1 and y is
  // 2.
  EXPECT_EQ(PointOf(point), (TestPoint{1, 2}));
  EXPECT_FALSE(Variant::Get_ConstructionError());
  Variant fallback("", mPoint, 0);  // the default constructor with its defaults
  EXPECT_EQ(PointOf(fallback), (TestPoint{0, 0}));
  Variant one("{5}", mPoint, 0);  // no one-argument constructor: the longest, y from its default
  EXPECT_EQ(PointOf(one), (TestPoint{5, 0}));

  // Only commas outside the inner braces separate elements, so each piece is again a full
  // structure text such as "{3, 4}".
  Variant points("{{1, 2},{3, 4}}", mPoint, kArray);
  ASSERT_EQ(points.Func__Size_Array(), 2);
  EXPECT_EQ(PointOf(points.Func__GetAt_Array(1)), (TestPoint{3, 4}));
  EXPECT_EQ(points.m_Flags, Flags::E_array | Flags::E_cpointer);

  // A constructor without generated node gives a default instance, silently.
  NodePtr constructor = mPoint->m_Children.back();
  // From here on the test takes the point class apart, so the cases that need working constructors
  // have to come before this line.
  constructor->m_GeneratedFunctions.Edit().at(0) = nullptr;
  LogCapture log;
  EXPECT_EQ(PointOf(Variant("{7, 8}", mPoint, 0)), (TestPoint{0, 0}));
  EXPECT_EQ(log.Count(), 0u);

  // Without a generated default constructor an empty text fails.
  mPoint->m_GeneratedFunctions.Edit().at(0) = nullptr;
  Variant none("", mPoint, 0);
  EXPECT_TRUE(none.Get_IsEmpty());
  EXPECT_TRUE(Variant::Get_ConstructionError());
  EXPECT_TRUE(log.Has(Warning, "Constructor has not been generated: Game.Point"));
  Variant some("{, {7, 8}}", mPoint, kArray);  // the failed piece is left out
  EXPECT_EQ(some.Func__Size_Array(), 1);
  // One bad piece marks the whole construction as failed, although the array still holds the
  // element that could be made.
  EXPECT_TRUE(Variant::Get_ConstructionError());
}

TEST_F(VariantTest, ObjectsFromText) {
  // A class with a resolver finds objects by name.
  mActor->m_TypeFindURI = [](const String& uri, ObjectPtr, NodePtr) -> ObjectPtr { return TAV::gAPI->Find(uri); };
  Variant pointer("Game.Player", mActor, 0x100);
  EXPECT_EQ(pointer.Get_Pointer(), mPlayer);
  EXPECT_EQ(pointer.m_Type.lock(), mActor);
  Variant weak("Game.Player", mActor, 0x200);
  EXPECT_EQ(weak.m_Flags, Flags::E_weak);
  EXPECT_EQ(weak.Get_Pointer(), mPlayer);
  // An empty text means a null pointer on purpose: the type is kept, while a failed search for a
  // single pointer gives an empty variant.
  Variant nothing("", mActor, 0x100);
  EXPECT_FALSE(nothing.Get_Pointer());
  EXPECT_EQ(nothing.m_Type.lock(), mActor);
  // An object that is not found stays in the list as null, so indices match the text. Structure
  // pieces that fail are left out instead.
  Variant list("{Game.Player, Game.Nobody}", mActor, 0x100 | kArray);
  EXPECT_EQ(list.m_Flags, Flags::E_array | Flags::E_pointer);
  EXPECT_EQ(list.Func__GetAt_Array(0).Get_Pointer(), mPlayer);
  EXPECT_FALSE(list.Func__GetAt_Array(1).Get_Pointer());
  Variant weakList("{Game.Player}", mActor, 0x200 | kArray);
  EXPECT_EQ(weakList.m_Flags, Flags::E_array | Flags::E_weak);
  EXPECT_EQ(weakList.Func__GetAt_Array(0).Get_Pointer(), mPlayer);

  // Without a resolver nothing is found.
  mActor->m_TypeFindURI = nullptr;
  LogCapture log;
  // The result is empty for weak and strong pointers alike; the flag only chooses the wording of
  // the warning.
  EXPECT_TRUE(Variant("Game.Player", mActor, 0x200).Get_IsEmpty());
  EXPECT_TRUE(log.Has(Warning, "Could not construct variant weak pointer from: Game.Player"));
  EXPECT_TRUE(Variant("Game.Player", mActor, 0x100).Get_IsEmpty());
  EXPECT_TRUE(log.Has(Warning, "Could not construct variant strong pointer from: Game.Player"));
  EXPECT_TRUE(Variant::Get_ConstructionError());
}

TEST_F(VariantTest, TextThatCannotBeConstructed) {
  struct Case {
    const char* what;
    NodePtr type;
    // Null means that the failure must be silent; only the error state tells the caller.
    const char* message;  // null: none
  };
  const Case cases[] = {
      {"no type", nullptr, nullptr},
      {"unresolved", Root::APINode::Func_FindURI("Game.Missing", {}, {}),
       "Could not construct variant with unresolved type: Game.Missing"},
      {"class without pointer flags", mActor, "Could not construct variant for raw type: Game.Actor"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    Variant v("1", c.type, 0);
    EXPECT_TRUE(v.Get_IsEmpty()) << c.what;
    EXPECT_TRUE(Variant::Get_ConstructionError()) << c.what;
    // With a message it must have been logged as a warning; without one the log must be empty.
    EXPECT_EQ(c.message ? log.Has(Warning, c.message) : log.Count() == 0, true) << c.what;
  }
  // In master mode the same failure is logged as verbose. The mode is changed after the loop
  // because the rows above expect warnings.
  Root::SystemInfo::Set_LaunchMode(Root::Enum_SystemLaunchMode::E_Master);
  LogCapture log;
  Variant("1", mActor, 0);
  EXPECT_TRUE(log.Has(TAV::Level::Verbose, "Could not construct variant for raw type: Game.Actor"));
}

}  // namespace
}  // namespace tavtest
