// The property changers: paths through values, arrays, objects and
// references; remove, move, type and script modes; the mode bits.
#include <gtest/gtest.h>

#include "base/Abstract.h"
#include "base/AbstractMeta.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialVariant.h"
#include "engine/API.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/script/Script.h"
#include "model/value/Vector.h"

namespace {

using Root::Variant;
using TAV::Array;
using TAV::SerialVariantRead;
using TAV::SerialVariantWrite;
using TAV::StrongPtr;
using TAV::WeakPtr;
using tavtest::Kind;

// The position in the list is the stored value: Calm is 0, Angry is 1, Sleepy is 2. Reordering the
// names breaks the numbers that the enumeration test expects.
const TAV::StringArray kMoods{"Calm", "Angry", "Sleepy"};
// Here the position is a bit number: Ground is 1, Water is 2, Air is 4, so Ground and Air together
// are stored as 5.
const TAV::StringArray kLayers{"Ground", "Water", "Air"};

// Small object to sit below pointers and arrays. The texts passed to the serial calls, such as
// "Value", are the names a path must use, not the C++ member names.
struct Part : TAV::ApiObject<Part> {
  int mValue = 0;
  String mName;
  void Serialize(TAV::Serial* serial) override {
    serial->SetThis(*this);
    serial->Serialize("Value", mValue, 0);
    serial->Serialize("Name", mName, String());
    TAV::Abstract::Serialize(serial);
  }
};

// Derived from Part so that a StrongPtr<Part> member can hold it, which makes it the target type
// of the type change tests.
struct FancyPart : TAV::ApiObject<FancyPart, Part> {
  float mShine = 0;
  void Serialize(TAV::Serial* serial) override {
    serial->SetThis(*this);
    serial->Serialize("Shine", mShine, 0.0f);
    // Passing the same serial on to the base offers Value and Name on a FancyPart too; without it
    // a path could reach only Shine.
    Part::Serialize(serial);
  }
};

// Gathers the different kinds of serial call in one object, so that one Serialize pass can be
// tried with paths to plain values, enumerations, flags, arrays, pointers, structures and type
// references.
struct Machine : TAV::ApiObject<Machine> {
  int mCount = 0;
  float mSpeed = 0;
  String mLabel;
  int mMood = 0;
  int mLayers = 0;
  int64_t mWideLayers = 0;
  Array<int> mNumbers;
  Array<String> mWords;
  StrongPtr<Part> mMain;
  WeakPtr<Part> mFavourite;
  Array<StrongPtr<Part>> mParts;
  Root::Vector3 mPosition;
  bool mPositionOverride = false;
  StrongPtr<Part> mDynamic;
  WeakPtr<Root::APINode> mKind;

  // This getter and the setter below are handed to SerializeAPINode as member pointers, together
  // with the object they belong to.
  WeakPtr<Root::APINode> GetKind() const { return mKind; }
  void SetKind(const WeakPtr<Root::APINode>& kind) { mKind = kind; }

  void Serialize(TAV::Serial* serial) override {
    serial->SetThis(*this);
    // sType is a weak reference. Locking it once keeps the type node alive for the whole pass and
    // gives the pointer members below the same declared type.
    StrongPtr<Root::APINode> partType = Part::sType.lock();
    serial->Serialize("Count", mCount, 0);
    serial->Serialize("Speed", mSpeed, 0.0f);
    serial->Serialize("Label", mLabel, String());
    serial->Serialize("Mood", kMoods, mMood, 0);
    serial->SerializeFlags("Layers", kLayers, mLayers, 0);
    serial->SerializeFlags("WideLayers", kLayers, mWideLayers, int64_t(0));
    serial->Serialize("Numbers", mNumbers);
    serial->Serialize("Words", mWords);
    // Main and Parts own their objects and so also pass a function that makes a new Part.
    // Favourite only refers to an object and passes none.
    serial->SerializePointer("Main", mMain, partType, &Part::Func__New);
    serial->SerializePointer("Favourite", mFavourite, partType);
    serial->SerializeChildren("Parts", mParts, partType, &Part::Func__New);
    // The override flag is serialized under the name of its value and just ahead of it. A path
    // addresses the flag itself as "_Override_Position", while a path through "Position" leads to
    // the vector.
    serial->SerializeOverride("Position", mPositionOverride);
    serial->Serialize("Position", mPosition, Root::Vector3());
    serial->SerializeDynamic("Dynamic", mDynamic);
    serial->SerializeAPINode("Kind", mKind, *this, &Machine::GetKind, &Machine::SetKind);
    TAV::Abstract::Serialize(serial);
  }
};

// Builds a fresh Machine for each test and wraps one changer pass in Set and Get. Tests that need
// more than a path, a value and flags, such as an owner object, build the changer themselves.
class Changer : public tavtest::SmallAPI {
 protected:
  void SetUp() override {
    // The base must be set up first, because the lines below use its mAPI and mRoot.
    SmallAPI::SetUp();
    tavtest::NodePtr test = tavtest::AddNode(mAPI->GetRootNode(), Kind::E_namespace, "Test");
    // Parents are named by text, so Part is added before FancyPart, which names "Test.Part". The
    // full names made here are the ones RegisterType is given further down.
    tavtest::AddNode(test, Kind::E_class, "Part", "Root.Abstract");
    tavtest::AddNode(test, Kind::E_class, "FancyPart", "Test.Part");
    tavtest::AddNode(test, Kind::E_class, "Machine", "Root.Abstract");
    tavtest::AddNode(mRoot, Kind::E_class, "Script", "Root.Abstract");
    mAPI->RegisterType<Part>("Test.Part");
    mAPI->RegisterType<FancyPart>("Test.FancyPart");
    mAPI->RegisterType<Machine>("Test.Machine");
    mAPI->RegisterType<Root::Script>("Root.Script");
    // Created only after its type is registered under "Test.Machine".
    mMachine = Machine::Func__New();
    // Each part's value equals its starting position, so PartValues shows directly which elements
    // were moved or removed: {1, 2, 0} means that the first one went to the end.
    for (int i = 0; i < 3; ++i) {
      StrongPtr<Part> part = Part::Func__New();
      part->mValue = i;
      mMachine->mParts.push_back(part);
    }
    mMachine->mNumbers = {10, 11, 12};
  }
  void TearDown() override {
    // Releases the machine, and the parts it owns, before the base tears down, in the reverse
    // order of SetUp.
    mMachine = nullptr;
    SmallAPI::TearDown();
  }

  // Sets the path to the value; true when the changer reports a change.
  bool Set(const Array<String>& names, const Array<int>& indices, const Variant& value, int flags = 0) {
    // Names and indices run in parallel, one pair for each path level. An index of -1 means that
    // no element is picked at that level.
    SerialVariantRead changer(names, indices, value);
    changer.mChangeFlags = flags;
    mMachine->Serialize(&changer);
    // These counters must be back at 0 after a full pass, also when the path matched nothing or
    // the value was refused. A leftover would mean that some level was entered and not left.
    EXPECT_EQ(changer.mLevel, 0);
    EXPECT_EQ(changer.mOffPath, 0);
    EXPECT_EQ(changer.mSkip, 0);
    EXPECT_EQ(changer.mDepth, 0);
    return changer.mChanged;
  }
  Variant Get(const Array<String>& names, const Array<int>& indices, int flags = 0) {
    SerialVariantWrite changer(names, indices);
    changer.mChangeFlags = flags;
    mMachine->Serialize(&changer);
    EXPECT_EQ(changer.mLevel, 0);
    // Fetching a value must never report a change, whatever the path or mode.
    EXPECT_FALSE(changer.mChanged);
    return changer.mVariant;
  }
  Array<int> PartValues() const {
    Array<int> values;
    // An empty element is listed as -1, which keeps it apart from a new part, whose value is 0.
    for (const auto& part : mMachine->mParts) values.push_back(part ? part->mValue : -1);
    return values;
  }

  StrongPtr<Machine> mMachine;
};

// The names follow the direction of the data as the object sees it: the read changer reads its
// variant into the object and so sets a member, while the write changer writes the member out into
// its variant.
TEST_F(Changer, ConstructorsSetTheProcessorFlags) {
  SerialVariantRead read({"A"}, {-1}, Variant(1));
  EXPECT_TRUE(read.mReading);
  EXPECT_TRUE(read.mProcessor);
  EXPECT_TRUE(read.mProcessorExtra);
  EXPECT_FALSE(read.mParenting);
  ASSERT_EQ(read.mCurrentIndices.size(), 1);
  EXPECT_EQ(read.mCurrentIndices[0], -1);
  SerialVariantWrite write({"A"}, {-1});
  EXPECT_FALSE(write.mReading);
  EXPECT_TRUE(write.mProcessorExtra);
}

// A path that matches nothing is silent: no change is reported, nothing is logged, and the fetched
// variant stays empty.
TEST_F(Changer, UnknownFirstNameChangesNothing) {
  tavtest::LogCapture log;
  EXPECT_FALSE(Set({"Nothing"}, {-1}, Variant(7)));
  EXPECT_EQ(mMachine->mCount, 0);
  EXPECT_EQ(PartValues(), (Array<int>{0, 1, 2}));
  Variant found = Get({"Nothing"}, {-1});
  EXPECT_TRUE(found.Get_IsEmpty());
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(Changer, SetsAndReadsAPlainValue) {
  EXPECT_TRUE(Set({"Count"}, {-1}, Variant(42)));
  EXPECT_EQ(mMachine->mCount, 42);
  EXPECT_EQ(Get({"Count"}, {-1}).Get_Int(), 42);
  // Values convert to the member's kind.
  EXPECT_TRUE(Set({"Speed"}, {-1}, Variant(String("2.5"))));
  EXPECT_FLOAT_EQ(mMachine->mSpeed, 2.5f);
  EXPECT_TRUE(Set({"Label"}, {-1}, Variant(7)));
  EXPECT_EQ(mMachine->mLabel, "7");
  EXPECT_EQ(Get({"Label"}, {-1}).Get_String(), "7");
}

TEST_F(Changer, AWriteChangerBecomesAReadChangerForTheSamePath) {
  mMachine->mCount = 9;
  SerialVariantWrite get({"Count"}, {-1});
  mMachine->Serialize(&get);
  // The member is cleared so that the 9 expected at the end can come only from the variant carried
  // over from the first changer.
  mMachine->mCount = 0;
  SerialVariantRead set(get);
  EXPECT_TRUE(set.mReading);
  mMachine->Serialize(&set);
  EXPECT_TRUE(set.mChanged);
  EXPECT_EQ(mMachine->mCount, 9);
}

TEST_F(Changer, PathIndicesSelectAnElementOfAnObjectArray) {
  // Index 1 picks the element at the "Parts" level; "Value" is no array, so its own index is -1.
  EXPECT_TRUE(Set({"Parts", "Value"}, {1, -1}, Variant(99)));
  EXPECT_EQ(PartValues(), (Array<int>{0, 99, 2}));
  EXPECT_EQ(Get({"Parts", "Value"}, {2, -1}).Get_Int(), 2);
  // -1 on the array level: the element count.
  EXPECT_EQ(Get({"Parts"}, {-1}).Get_Int(), 3);
  // An element index: the element itself.
  EXPECT_EQ(Get({"Parts"}, {1}).Get_Pointer().Ptr(), mMachine->mParts[1].Ptr());
}

TEST_F(Changer, CountRequestResizesAnObjectArray) {
  EXPECT_TRUE(Set({"Parts"}, {-1}, Variant(1)));
  EXPECT_EQ(PartValues(), (Array<int>{0}));
  tavtest::LogCapture log;
  // A negative count is logged and then acts as 0: the array ends up empty, and the pass still
  // reports a change.
  EXPECT_TRUE(Set({"Parts"}, {-1}, Variant(-3)));
  EXPECT_TRUE(log.Contains("Invalid count value for Parts: -3"));
  EXPECT_TRUE(mMachine->mParts.empty());
}

TEST_F(Changer, MovesAnElementOfAnObjectArray) {
  // The pair is the old index and the new one, counted after removal: taking 0 out of {0, 1, 2}
  // leaves {1, 2}, and putting it back at 2 gives {1, 2, 0}.
  EXPECT_TRUE(Set({"Parts"}, {-1}, Variant(Array<int>{0, 2}), TAV::kChangeMove));
  EXPECT_EQ(PartValues(), (Array<int>{1, 2, 0}));
  tavtest::LogCapture log;
  // With three elements the last valid index is 2, so a target of 3 is refused. The order stays,
  // yet the call still returns true.
  EXPECT_TRUE(Set({"Parts"}, {-1}, Variant(Array<int>{0, 3}), TAV::kChangeMove));
  EXPECT_TRUE(log.Contains("Invalid move values for Parts: 0, 3"));
  EXPECT_EQ(PartValues(), (Array<int>{1, 2, 0}));
}

TEST_F(Changer, RemovesAnElementOfAnObjectArray) {
  EXPECT_TRUE(Set({"Parts"}, {-1}, Variant(1), TAV::kChangeRemove));
  EXPECT_EQ(PartValues(), (Array<int>{0, 2}));
  tavtest::LogCapture log;
  // The return value is left unchecked here; the test relies on the log entry and the unchanged
  // elements.
  Set({"Parts"}, {-1}, Variant(5), TAV::kChangeRemove);
  EXPECT_TRUE(log.Contains("array remove index: 5"));
  EXPECT_EQ(PartValues(), (Array<int>{0, 2}));
}

// Each step works on the result of the one before, so the order matters. The flags decide what a
// number means: 1 with kChangeRemove is an index to drop, while 4 without flags is a new count,
// and added elements are 0.
TEST_F(Changer, IntArraysByElementAndAsAWhole) {
  EXPECT_EQ(Get({"Numbers"}, {-1}).Get_Int(), 3);
  EXPECT_EQ(Get({"Numbers"}, {2}).Get_Int(), 12);
  EXPECT_TRUE(Set({"Numbers"}, {0}, Variant(5)));
  EXPECT_EQ(mMachine->mNumbers, (Array<int>{5, 11, 12}));
  EXPECT_TRUE(Set({"Numbers"}, {-1}, Variant(1), TAV::kChangeRemove));
  EXPECT_EQ(mMachine->mNumbers, (Array<int>{5, 12}));
  EXPECT_TRUE(Set({"Numbers"}, {-1}, Variant(Array<int>{1, 0}), TAV::kChangeMove));
  EXPECT_EQ(mMachine->mNumbers, (Array<int>{12, 5}));
  EXPECT_TRUE(Set({"Numbers"}, {-1}, Variant(4)));
  EXPECT_EQ(mMachine->mNumbers, (Array<int>{12, 5, 0, 0}));
  // Without flags an array value replaces the whole content, even when it holds two numbers that
  // kChangeMove would take as a pair of indices.
  EXPECT_TRUE(Set({"Numbers"}, {-1}, Variant(Array<int>{7, 8})));
  EXPECT_EQ(mMachine->mNumbers, (Array<int>{7, 8}));
  EXPECT_TRUE(Set({"Words"}, {-1}, Variant(Array<String>{"a", "b"})));
  EXPECT_EQ(mMachine->mWords, (Array<String>{"a", "b"}));
  tavtest::LogCapture log;
  EXPECT_TRUE(Set({"Numbers"}, {-1}, Variant(Array<int>{0, 2}), TAV::kChangeMove));
  EXPECT_TRUE(log.Contains("Invalid move values for Numbers: 0, 2"));
  EXPECT_EQ(mMachine->mNumbers, (Array<int>{7, 8}));
}

TEST_F(Changer, EnumerationsByIndexAndByConstantName) {
  EXPECT_TRUE(Set({"Mood"}, {-1}, Variant(2)));
  EXPECT_EQ(mMachine->mMood, 2);
  EXPECT_EQ(Get({"Mood"}, {-1}).Get_Int(), 2);
  EXPECT_EQ(Get({"Mood"}, {-1}, TAV::kChangeConstantNames).Get_String(), "Sleepy");
  EXPECT_TRUE(Set({"Mood"}, {-1}, Variant(String("Angry")), TAV::kChangeConstantNames));
  EXPECT_EQ(mMachine->mMood, 1);
  tavtest::LogCapture log;
  // An unknown name gives a warning and sets the member to 0, its default, instead of keeping the
  // earlier 1. The call still returns true.
  EXPECT_TRUE(Set({"Mood"}, {-1}, Variant(String("Furious")), TAV::kChangeConstantNames));
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Unknown property changer enum constant: Furious."));
  EXPECT_EQ(mMachine->mMood, 0);
  // A value outside the names has no name.
  mMachine->mMood = 7;
  EXPECT_EQ(Get({"Mood"}, {-1}, TAV::kChangeConstantNames).Get_String(), "");
}

TEST_F(Changer, FlagsByBitsAndByConstantNames) {
  // Ground is bit 0 and Air is bit 2, so the stored value is 1 + 4 = 5.
  EXPECT_TRUE(Set({"Layers"}, {-1}, Variant(String("Ground,Air")), TAV::kChangeConstantNames));
  EXPECT_EQ(mMachine->mLayers, 5);
  EXPECT_EQ(Get({"Layers"}, {-1}, TAV::kChangeConstantNames).Get_String(), "Ground,Air");
  EXPECT_EQ(Get({"Layers"}, {-1}).Get_Int(), 5);
  EXPECT_TRUE(Set({"WideLayers"}, {-1}, Variant(String("Water")), TAV::kChangeConstantNames));
  EXPECT_EQ(mMachine->mWideLayers, 2);
  EXPECT_EQ(Get({"WideLayers"}, {-1}).Get_Long(), 2);
  tavtest::LogCapture log;
  // Only the comma separates names, and the blank after it stays part of the next one. " Air" is
  // therefore unknown, and just Water is stored, which gives 2.
  EXPECT_TRUE(Set({"Layers"}, {-1}, Variant(String("Water, Air")), TAV::kChangeConstantNames));
  EXPECT_TRUE(log.Contains("Unknown property changer flag constant:  Air."));
  EXPECT_EQ(mMachine->mLayers, 2);
  EXPECT_TRUE(Set({"Layers"}, {-1}, Variant(3)));
  EXPECT_EQ(mMachine->mLayers, 3);
}

TEST_F(Changer, OwnedAndWeakPointers) {
  // This local reference keeps the part alive throughout the test, also once Main is cleared, and
  // Favourite holds it only weakly.
  StrongPtr<Part> part = Part::Func__New();
  part->mValue = 4;
  EXPECT_TRUE(Set({"Main"}, {-1}, Variant(StrongPtr<TAV::Abstract>(part))));
  EXPECT_EQ(mMachine->mMain.Ptr(), part.Ptr());
  EXPECT_EQ(Get({"Main"}, {-1}).Get_Pointer().Ptr(), part.Ptr());
  // Below the pointer: the object's own member.
  EXPECT_TRUE(Set({"Main", "Value"}, {-1, -1}, Variant(6)));
  EXPECT_EQ(part->mValue, 6);
  EXPECT_TRUE(Set({"Favourite"}, {-1}, Variant(StrongPtr<TAV::Abstract>(part))));
  EXPECT_EQ(mMachine->mFavourite.lock().Ptr(), part.Ptr());
  EXPECT_EQ(Get({"Favourite"}, {-1}).Get_Pointer().Ptr(), part.Ptr());
  // A count of 0 clears the owned member.
  EXPECT_TRUE(Set({"Main"}, {-1}, Variant(0)));
  EXPECT_FALSE(mMachine->mMain);
}

// A Machine is not a Part, so Main stays empty and the log names the refused type. What Set
// returns in this case is not checked.
TEST_F(Changer, AnObjectOfAnotherClassIsRefused) {
  StrongPtr<Machine> other = Machine::Func__New();
  tavtest::LogCapture log;
  Set({"Main"}, {-1}, Variant(StrongPtr<TAV::Abstract>(other)));
  EXPECT_FALSE(mMachine->mMain);
  EXPECT_TRUE(log.Contains("Cannot store an object of type 'Test.Machine'"));
}

TEST_F(Changer, APINodeReferencesFromPointersAndTexts) {
  // A text is looked up as the full name of a node. The mActor and mMood used here are nodes of
  // the base fixture; the int mMood of Machine is a different member.
  EXPECT_TRUE(Set({"Kind"}, {-1}, Variant(String("Game.Actor"))));
  EXPECT_EQ(mMachine->mKind.lock(), mActor);
  EXPECT_TRUE(Set({"Kind"}, {-1}, Variant(StrongPtr<TAV::Abstract>(mMood))));
  EXPECT_EQ(mMachine->mKind.lock(), mMood);
  EXPECT_EQ(Get({"Kind"}, {-1}).Get_Pointer().Ptr(), mMood.Ptr());
  // Anything else leaves the reference, and still counts as done.
  EXPECT_TRUE(Set({"Kind"}, {-1}, Variant(3)));
  EXPECT_EQ(mMachine->mKind.lock(), mMood);
}

TEST_F(Changer, StructureFieldsAndTheStyleOverrideFlag) {
  // The path names only a field of the vector, yet storing it also turns on the override flag of
  // the whole Position.
  EXPECT_TRUE(Set({"Position", "Y"}, {-1, -1}, Variant(2.0f)));
  EXPECT_FLOAT_EQ(mMachine->mPosition.m_Y, 2.0f);
  EXPECT_TRUE(mMachine->mPositionOverride);
  EXPECT_FLOAT_EQ(Get({"Position", "Y"}, {-1, -1}).Get_Float(), 2.0f);

  // Cleared first, since the step above turned it on; otherwise the check for
  // kChangeKeepStyleOverride could not tell a kept flag from a set one.
  mMachine->mPositionOverride = false;
  EXPECT_TRUE(Set({"Position", "X"}, {-1, -1}, Variant(1.0f), TAV::kChangeKeepStyleOverride));
  EXPECT_FLOAT_EQ(mMachine->mPosition.m_X, 1.0f);
  EXPECT_FALSE(mMachine->mPositionOverride);
  // The write changer reads the flag as its own bool member.
  mMachine->mPositionOverride = true;
  EXPECT_TRUE(Get({"_Override_Position"}, {-1}).Get_Bool());
}

TEST_F(Changer, ADynamicTypeChangeMakesAFreshObjectOfTheNewType) {
  mMachine->mDynamic = Part::Func__New();
  // A value other than the default shows later that the object was replaced: the 0 read after the
  // type change belongs to a new object, not to this one.
  mMachine->mDynamic->mValue = 3;
  EXPECT_EQ(Get({"Dynamic"}, {-1}, TAV::kChangeDynamicType).Get_Pointer().Ptr(), Part::sType.lock().Ptr());
  // Value operations are skipped in this mode.
  EXPECT_TRUE(Get({"Count"}, {-1}, TAV::kChangeDynamicType).Get_IsEmpty());

  EXPECT_TRUE(Set({"Dynamic"}, {-1}, Variant(String("Test.FancyPart")), TAV::kChangeDynamicType));
  ASSERT_TRUE(mMachine->mDynamic);
  EXPECT_EQ(mMachine->mDynamic->GetType(false).lock(), FancyPart::sType.lock());
  EXPECT_EQ(mMachine->mDynamic->mValue, 0);
  EXPECT_EQ(mMachine->mCount, 0);
}

// An owned array element whose member stores no type: dynamic-type mode reads
// the element's type, and a type written at an empty element makes an object
// of it there, leaving the other elements as they were.
TEST_F(Changer, ATypeWrittenAtAnEmptyOwnedElementMakesAnObjectThere) {
  // Adds empty elements at 3 and 4. Only 3 is given a type, so the last stays -1 in the final list
  // and shows that its neighbour was left alone.
  mMachine->mParts.push_back(nullptr);
  mMachine->mParts.push_back(nullptr);
  const StrongPtr<Root::APINode> partType = Part::sType.lock();
  EXPECT_EQ(Get({"Parts"}, {0}, TAV::kChangeDynamicType).Get_Pointer().Ptr(), partType.Ptr());
  EXPECT_FALSE(Get({"Parts"}, {3}, TAV::kChangeDynamicType).Get_Pointer());
  EXPECT_TRUE(Set({"Parts"}, {3}, Variant(StrongPtr<TAV::Abstract>(partType)), TAV::kChangeDynamicType));
  ASSERT_TRUE(mMachine->mParts[3]);
  EXPECT_EQ(mMachine->mParts[3]->GetType(false).lock(), partType);
  EXPECT_EQ(PartValues(), (Array<int>{0, 1, 2, 0, -1}));
  // The owned member, by its text.
  EXPECT_TRUE(Set({"Main"}, {-1}, Variant(String("Test.FancyPart")), TAV::kChangeDynamicType));
  ASSERT_TRUE(mMachine->mMain);
  EXPECT_EQ(mMachine->mMain->GetType(false).lock(), FancyPart::sType.lock());
}

// In script mode the changer works on the script kept for a path in the owner's meta record, not
// on the member. Set and Get cannot be used, as they do not fill in mOwnerObject.
TEST_F(Changer, PropertyScriptsOfTheOwnerObject) {
  StrongPtr<Root::Script> script = Root::Script::Func__New();
  SerialVariantRead set({"Parts", "Value"}, {1, -1}, Variant(StrongPtr<TAV::Abstract>(script)));
  set.mChangeFlags = TAV::kChangePropertyScript;
  set.mOwnerObject = mMachine;
  mMachine->Serialize(&set);
  EXPECT_TRUE(set.mChanged);
  ASSERT_TRUE(mMachine->mMeta);
  // The key is made of the same names and indices as the changer's path, so a script belongs to
  // one element: Value of part 1, not of every part.
  TAV::PropertyPath key{{"Parts", "Value"}, {1, -1}};
  EXPECT_EQ(mMachine->mMeta->mPropertyScripts[key].Ptr(), script.Ptr());
  // The value itself is not touched.
  EXPECT_EQ(PartValues(), (Array<int>{0, 1, 2}));

  SerialVariantWrite get({"Parts", "Value"}, {1, -1});
  get.mChangeFlags = TAV::kChangePropertyScript;
  get.mOwnerObject = mMachine;
  mMachine->Serialize(&get);
  EXPECT_EQ(get.mVariant.Get_Pointer().Ptr(), script.Ptr());

  // An empty variant removes the entry altogether; the count of 0 below shows that no null script
  // is left under the key.
  SerialVariantRead clear({"Parts", "Value"}, {1, -1}, Variant());
  clear.mChangeFlags = TAV::kChangePropertyScript;
  clear.mOwnerObject = mMachine;
  mMachine->Serialize(&clear);
  EXPECT_TRUE(clear.mChanged);
  EXPECT_EQ(mMachine->mMeta->mPropertyScripts.count(key), 0u);
}

TEST_F(Changer, ClearingAScriptCreatesNoMetaRecord) {
  StrongPtr<Machine> plain = Machine::Func__New();
  SerialVariantRead clear({"Count"}, {-1}, Variant());
  clear.mChangeFlags = TAV::kChangePropertyScript;
  clear.mOwnerObject = plain;
  plain->Serialize(&clear);
  EXPECT_TRUE(clear.mChanged);
  EXPECT_FALSE(plain->mMeta);
  SerialVariantWrite get({"Count"}, {-1});
  get.mChangeFlags = TAV::kChangePropertyScript;
  get.mOwnerObject = plain;
  // Filled beforehand so that the check means something: the result must be a null pointer written
  // by the changer, and a leftover 5 would fail it.
  get.mVariant = Variant(5);
  plain->Serialize(&get);
  EXPECT_TRUE(get.mVariant.Get_IsPointer());
  EXPECT_FALSE(get.mVariant.Get_Pointer());
}

using ChangerDeathTest = Changer;
// The fixture is used under a second name because googletest runs suites whose names end in
// DeathTest before the others.
TEST_F(ChangerDeathTest, ScriptModeWithoutOwnerStops) {
  // The block runs in a child process, so the stop does not end the test run. mOwnerObject is
  // deliberately left unset, and the text must match what the child prints to its error output.
  EXPECT_DEATH(
      {
        SerialVariantRead set({"Count"}, {-1}, Variant());
        set.mChangeFlags = TAV::kChangePropertyScript;
        mMachine->Serialize(&set);
      },
      "Failed assertion: mOwnerObject");
}

}  // namespace
