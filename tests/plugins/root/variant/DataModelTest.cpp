// The variant's data model: factories, copy, release, type link, raw views
// and cloning.
#include <gtest/gtest.h>

#include "VariantFixture.h"
#include "base/Abstract.h"

namespace tavtest {
namespace {

// A variant's kind is its type link and its flags together. The table shows the bits: 0x100 is a
// strong pointer, 0x400 a plain address, 0x800 an array, and they add up, so 0x900 is an array of
// strong pointers and 0xC00 an array of addresses. Structures and dictionaries are held by
// address, which is why they carry 0x400 like an untyped raw pointer does.
TEST_F(VariantTest, FactoriesGiveTheirKinds) {
  struct Case {
    const char* what;
    Variant value;
    // Null stands for a variant without a type link, which is the case for the empty variant and
    // for untyped raw addresses.
    NodePtr type;
    uint32_t flags;
  };
  ObjectPtr object = TAV::Abstract::Func__New();
  const Case cases[] = {
      {"empty", Variant(), nullptr, 0},
      {"String", Variant(String("a")), Text(), 0},
      {"bool", Variant(true), mAPI->mTypeBool, 0},
      {"byte", Variant(uint8_t(7)), mAPI->mTypeByte, 0},
      {"short", Variant(short(-7)), mAPI->mTypeShort, 0},
      {"int", Variant(7), Int(), 0},
      {"Long", Variant(int64_t(7)), Long(), 0},
      {"float", Variant(1.5f), mAPI->mTypeFloat, 0},
      {"double", Variant(1.5), Double(), 0},
      {"pointer", Variant(object), mAPI->mTypeAbstract, 0x100},
      {"null pointer", Variant(ObjectPtr()), mAPI->mTypeAbstract, 0x100},
      {"raw pointer", Variant(static_cast<void*>(new int(3))), nullptr, 0x400},
      {"pointer with type", Variant(object, mActor), mActor, 0x100},
      {"int array", Variant(TAV::Array<int>{1, 2}), Int(), 0x800},
      {"String array", Variant(TAV::Array<String>{"a"}), Text(), 0x800},
      {"pointer array", Variant(TAV::Array<ObjectPtr>{object}), mAPI->mTypeAbstract, 0x900},
      {"typed pointer array", Variant(TAV::Array<ObjectPtr>{object}, mActor), mActor, 0x900},
      {"raw pointer array", Variant(TAV::Array<void*>{new int(1)}), nullptr, 0xC00},
      {"structure", Point(1, 2), mPoint, 0x400},
      {"dictionary", Variant(Root::MapStringVariant()), mDictionaryClass, 0x400},
      {"dictionary array", Variant(TAV::Array<Root::MapStringVariant>{{}, {}}), mDictionaryClass, 0xC00},
  };
  // The loop takes references because copying a case would copy its variant, and a raw address
  // without a type does not survive a copy.
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.m_Type.lock(), c.type) << c.what;
    EXPECT_EQ(static_cast<uint32_t>(c.value.m_Flags), c.flags) << c.what;
  }
  EXPECT_EQ(std::size(cases[0].value.m__TypeName_Type), 0u);
  EXPECT_TRUE(Variant().Get_IsEmpty());
  // An empty variant put into a variant stays empty; it does not become a variant that holds a
  // variant.
  EXPECT_TRUE(Variant(Variant()).Get_IsEmpty());
  EXPECT_EQ(Variant(TAV::Array<Root::MapStringVariant>{{}, {}}).Func__Size_Array(), 2);
}

// Plain: freeing the value frees memory and nothing else.
TEST_F(VariantTest, ValuesWithoutObjectsOrInstancesArePlain) {
  ObjectPtr object = TAV::Abstract::Func__New();
  const struct {
    const char* what;
    Variant value;
    bool plain;
  } cases[] = {
      {"empty", Variant(), true},
      {"int", Variant(7), true},
      {"String", Variant(String("a")), true},
      {"String array", Variant(TAV::Array<String>{"a"}), true},
      {"pointer", Variant(object), false},
      {"pointer array", Variant(TAV::Array<ObjectPtr>{object}), false},
      {"structure", Point(1, 2), false},
      {"dictionary", Variant(Root::MapStringVariant()), false},
  };
  // Strings and arrays of strings count as plain although they own memory. Pointers are not plain
  // because a reference has to be dropped, and structures and dictionaries are not because an
  // instance has to be destroyed.
  for (const auto& c : cases) EXPECT_EQ(c.value.HoldsPlainValue(), c.plain) << c.what;
}

TEST_F(VariantTest, CopiesSharePointersAndDeepCopyOwnedValues) {
  ObjectPtr object = TAV::Abstract::Func__New();
  Variant pointer(object);
  Variant copy(pointer);
  // The three references are the local object, the first variant and its copy, so the copy took a
  // share and did not create an object.
  EXPECT_EQ(object.use_count(), 3);
  EXPECT_EQ(copy.Get_Pointer(), object);

  Root::MapStringVariant map;
  map.Func_Set("a", Variant(1));
  Variant dictionary(map);
  Variant other = dictionary;
  // The write goes through the address stored in the second variant and so changes the very map it
  // holds. The first variant still answers 1, which proves that the assignment made a map of its
  // own.
  static_cast<Root::MapStringVariant*>(other.Get_VoidPointer())->Func_Set("a", Variant(2));
  EXPECT_EQ(dictionary.Get_Dictionary().Func_Get("a").Get_Int(), 1);
  EXPECT_EQ(other.Get_Dictionary().Func_Get("a").Get_Int(), 2);

  Variant point = Point(1, 2);
  Variant pointCopy = point;
  EXPECT_NE(point.Get_VoidPointer(), pointCopy.Get_VoidPointer());
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(PointOf(pointCopy), (TestPoint{1, 2}));

  LogCapture log;
  // A copy needs the type to know how to duplicate what lies behind an address. Without one an
  // error is logged and the copy holds null, so the two variants never share the address.
  Variant raw(static_cast<void*>(new int(3)));
  Variant rawCopy(raw);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not copy variant without type."));
  EXPECT_EQ(rawCopy.Get_VoidPointer(), nullptr);
  Variant rawArray(TAV::Array<void*>{new int(1)});
  Variant rawArrayCopy(rawArray);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not copy variant array without type."));
  // The array copy is dropped as a whole: one element goes in and the copy has none, not one null
  // element.
  EXPECT_EQ(rawArrayCopy.Func__Size_Array(), 0);
}

// Unlike a copy, which shares the object, a clone of a strong pointer creates a new object. The
// type link comes over from the variant, and array positions are kept, so the null at index 1
// stays at index 1.
TEST_F(VariantTest, CloneCopiesObjectsAndKeepsNullElements) {
  ObjectPtr object = TAV::Abstract::Func__New();
  Variant single(object, mActor);
  Variant clone = single.Func_Clone();
  EXPECT_NE(clone.Get_Pointer(), object);
  EXPECT_TRUE(clone.Get_Pointer());
  EXPECT_EQ(clone.m_Type.lock(), mActor);

  Variant array(TAV::Array<ObjectPtr>{object, nullptr}, mActor);
  Variant clones = array.Func_Clone();
  ASSERT_EQ(clones.Func__Size_Array(), 2);
  EXPECT_NE(clones.Func__GetAt_Array(0).Get_Pointer(), object);
  EXPECT_TRUE(clones.Func__GetAt_Array(0).Get_Pointer());
  EXPECT_FALSE(clones.Func__GetAt_Array(1).Get_Pointer());
  EXPECT_EQ(clones.m_Type.lock(), mActor);

  Variant weak;
  weak.Set_Weak(object);
  EXPECT_EQ(weak.Func_Clone().Get_Pointer(), object);  // weak pointers observe the same object
}

TEST_F(VariantTest, TheTypeIsFoundAgainByItsKeptName) {
  NodePtr gone = AddNode(mGame, Kind::E_class, "Gone", "Root.Abstract");
  Variant v;
  // Setting the type stores a weak link together with the type's full name. The name is what
  // allows a later search once the node has gone.
  v.Set_Type(gone);
  Variant copy(v);  // carries the link, not the name
  EXPECT_EQ(v.m__TypeName_Type, "Game.Gone");
  // The link expires only when the last strong reference is gone, so the parent, the caches and
  // the local pointer all have to let go before the check below.
  mGame->Func__Remove_Children(gone);
  gone.reset();
  mAPI->ClearCaches();
  EXPECT_TRUE(v.m_Type.expired());
  NodePtr again = AddNode(mGame, Kind::E_class, "Gone", "Root.Abstract");
  // Get_Type searches by the kept name when the link has expired and finds the new node, although
  // it is a different object. The copy has no name to search for and stays without a type.
  EXPECT_EQ(v.Get_Type().lock(), again);
  EXPECT_TRUE(copy.Get_Type().expired());
}

TEST_F(VariantTest, VariantTypeFactoryAndTest) {
  Variant various(Root::Enum_VariantType::E_Various);
  EXPECT_TRUE(various.Func_IsVariantType(1));
  EXPECT_FALSE(various.Func_IsVariantType(0));
  LogCapture log;
  // Index 5 is out of range: the answer is false and the index is logged, so a bad index does not
  // stop the caller.
  EXPECT_FALSE(various.Func_IsVariantType(5));
  EXPECT_TRUE(log.Contains("array index: 5"));
}

// Raw access to a value of another kind answers the default and writes
// nothing; changing the raw kind releases the held value first.
TEST_F(VariantTest, RawViewsAnswerTheDefaultForAnotherKind) {
  Variant text(String("abc"));
  EXPECT_EQ(text.Get_ValueInt(), 0);
  EXPECT_EQ(text.Get_ValueArrayInt().size(), 0);
  EXPECT_FALSE(text.Get_ValuePointer());
  // Both setters address another kind than the held String, so they leave "abc" alone.
  // Set_ValueString below matches the kind and does write.
  text.Set_ValueInt(5);
  text.Set_ValueArrayString({"x"});
  EXPECT_EQ(text.Get_ValueString(), "abc");
  text.Set_ValueString("def");
  EXPECT_EQ(text.Get_String(), "def");

  ObjectPtr object = TAV::Abstract::Func__New();
  Variant pointer(object);
  pointer.Set_Type(Int());  // the pointer flag still makes it a pointer
  EXPECT_EQ(pointer.Get_Pointer(), object);
  // With the flag gone the type link decides and the kind becomes int. The reference is released
  // at this moment and the value starts at 0, not at what is left of the pointer.
  pointer.Set_Flags({});  // an int now: the object is let go
  EXPECT_EQ(object.use_count(), 1);
  EXPECT_EQ(pointer.Get_Int(), 0);
  pointer.Set_ValueInt(9);
  EXPECT_EQ(pointer.Get_Int(), 9);

  Variant array(TAV::Array<String>{"a", "b"});
  array.Set_Flags({});  // now a single String, empty
  EXPECT_EQ(array.Get_String(), "");
  // Turning the flag on again does not bring "a" and "b" back: each change of kind starts with an
  // empty value.
  array.Set_Flags(Flags::E_array);
  EXPECT_EQ(array.Func__Size_Array(), 0);

  Variant retyped(object);
  retyped.Set_Type(mActor);  // the same kind: the object stays
  EXPECT_EQ(retyped.Get_Pointer(), object);
  Variant point = Point(1, 2);
  point.Set_Type(mActor);  // a structure of another class is let go
  EXPECT_EQ(point.Get_VoidPointer(), nullptr);
}

// Setters release what the variant held before storing.
TEST_F(VariantTest, SettersReleaseTheHeldValue) {
  // The setters run in a chain so that each one meets a value stored in a different way: a
  // reference, a number, heap text, an array, an instance or a raw address.
  ObjectPtr object = TAV::Abstract::Func__New();
  Variant v(object);
  v.Set_Int(3);
  EXPECT_EQ(object.use_count(), 1);
  // The text has to need heap memory; a short one could live inside the string object, and a
  // missed release would go unnoticed.
  v.Set_String("a long text that does not fit the small string buffer");
  v.Set_Array({Variant(1), Variant(2)});
  v.Set_Pointer(object);
  v.Set_Array({});  // a value that is not an array becomes empty
  v = Point(1, 2);
  v.Set_Dictionary(Root::MapStringVariant());
  v.Set_VoidPointer(new int(4));
  v.Set_Weak(object);
  // The count of 1 shows that the strong pointer set earlier was released and that the weak one
  // adds no reference.
  EXPECT_EQ(object.use_count(), 1);
  EXPECT_EQ(v.Get_Pointer(), object);
  // The sanitizer's leak check covers the strings, arrays and instances.
}

TEST_F(VariantTest, SelfAssignmentAndValuesOfThemselves) {
  Variant v(String("text"));
  // Releasing the old value before reading the new one would lose the text here, since both are
  // the same variant.
  Variant& same = v;
  v = same;
  EXPECT_EQ(v.Get_String(), "text");
  Variant outer;
  outer.Set_Dictionary(Root::MapStringVariant());
  // The assigned value comes out of the dictionary that the assignment releases, so it must stay
  // valid until it has been stored. A missing key answers an empty variant.
  outer = outer.Get_Dictionary().Func_Get("missing");
  EXPECT_TRUE(outer.Get_IsEmpty());
}

// A borrowed address (a paused script context handed out by a call) is
// passed on by copies and never freed by a variant: the owner frees it once.
TEST_F(VariantTest, ABorrowedAddressIsNeverOwned) {
  auto* owned = new TestPoint{1, 2};
  {
    // Copying and moving pass on the address together with the fact that it is not owned.
    // Replacing the value, as Set_Int does below, and leaving the block must both leave the
    // instance alone.
    Variant result = Variant::Borrowed(owned);
    Variant copy = result;
    Variant moved = std::move(copy);
    EXPECT_EQ(moved.Get_VoidPointer(), owned);
    EXPECT_EQ(result.Get_VoidPointer(), owned);
    EXPECT_TRUE(moved == result);
    moved.Set_Int(1);
  }
  // The read comes after the block so that it happens when the variants are gone; a variant that
  // had freed the address would make this read and the delete below fail.
  EXPECT_EQ(owned->Y, 2);
  delete owned;
}

}  // namespace
}  // namespace tavtest
