// Members of application-defined classes: defaults, overrides, the member
// driver of TAV::Abstract::Serialize through every serialiser, and scripted
// properties guarded against themselves.
#include <gtest/gtest.h>

#include "base/Abstract.h"
#include "base/AbstractMeta.h"
#include "base/SerialMembers.h"
#include "base/UserMembers.h"
#include "base/serial/SerialBinary.h"
#include "base/serial/SerialVariant.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/lua/Engine.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/project/Project.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"

namespace {

using Root::Variant;
using TAV::Array;
using TAV::StrongPtr;
using tavtest::AddNode;
using tavtest::Flag;
using tavtest::Generated;
using tavtest::Kind;
using tavtest::NodePtr;

// A native class with one member that application classes inherit.
struct Gadget : TAV::ApiObject<Gadget> {
  int mValue = 0;
  // Writes or reads the native member first and then hands over to the base, whose driver handles
  // the members of application classes. The call to the base is needed, or members such as Extra
  // would never be visited.
  void Serialize(TAV::Serial* serial) override {
    serial->SetThis(*this);
    serial->Serialize("Value", mValue, 0);
    TAV::Abstract::Serialize(serial);
  }
};

// Marks a node as defined by the application. Thing's Native property lacks this mark and gets no
// stored value.
constexpr Generated kUser = Generated::E_user;

class UserMembers : public tavtest::SmallAPI {
 protected:
  void SetUp() override {
    // Must run first, since the nodes below are added to the tree that the base fixture provides.
    SmallAPI::SetUp();
    AddNode(mRoot, Kind::E_class, "Script", "Root.Abstract");
    mAPI->RegisterType<Root::Script>("Root.Script");
    NodePtr test = AddNode(mAPI->GetRootNode(), Kind::E_namespace, "Test");
    mGadget = AddNode(test, Kind::E_class, "Gadget", "Root.Abstract");
    AddNode(mGadget, Kind::E_property, "Value", "int");
    mAPI->RegisterType<Gadget>("Test.Gadget");

    // App.Thing: a class of its own, from no base.
    mThing = AddNode(mApp, Kind::E_class, "Thing", "", Flag{}, kUser);
    // A has a default text and B has none, so the tests can tell a declared default from the one
    // that follows from the type.
    mA = AddNode(mThing, Kind::E_property, "A", "int", Flag{}, kUser);
    mA->m_Default = "5";
    mB = AddNode(mThing, Kind::E_property, "B", "int", Flag{}, kUser);
    NodePtr text = AddNode(mThing, Kind::E_property, "Text", "String", Flag{}, kUser);
    text->m_Default = "hello";
    AddNode(mThing, Kind::E_event, "Clicked", "", Flag{}, kUser);
    // The default text is deliberate: Fixed still gets no entry in mValues, so the read-only flag
    // must be the reason.
    AddNode(mThing, Kind::E_property, "Fixed", "int", Flag::E_readonly, kUser)->m_Default = "1";
    AddNode(mThing, Kind::E_property, "Passing", "int", Flag::E_transient, kUser)->m_Default = "2";
    // Not a user node: left to its class.
    AddNode(mThing, Kind::E_property, "Native", "int");
    // back() is the Native node added just above, so nothing may be added between the two lines.
    mThing->m_Children.back()->m_Default = "8";

    // App.Super: an application class derived from the native Test.Gadget.
    mSuper = AddNode(mApp, Kind::E_class, "Super", "Test.Gadget", Flag{}, kUser);
    // Overrides a property that Gadget really serialises. Extra below carries the same flag
    // without a counterpart in Gadget, which makes it an ordinary stored member.
    AddNode(mSuper, Kind::E_property, "Value", "int", Flag::E_override, kUser)->m_Default = "10";
    AddNode(mSuper, Kind::E_property, "Extra", "int", Flag::E_override, kUser)->m_Default = "3";
  }
  void TearDown() override {
    // Releases the nodes before the base fixture is torn down, so that the test object does not
    // hold them any longer than that.
    mGadget = mThing = mSuper = mA = mB = nullptr;
    SmallAPI::TearDown();
  }

  static String WriteXML(const StrongPtr<TAV::Abstract>& object) {
    TAV::SerialXMLWrite writer;
    object->Serialize(&writer);
    String text = writer.GetText();
    // Cuts the last character of the writer's text, which therefore must not be empty.
    text.pop_back();
    return text;
  }
  static void ReadXML(const String& text, const StrongPtr<TAV::Abstract>& object) {
    TAV::SerialXMLRead reader;
    reader.Parse(text);
    object->Serialize(&reader);
  }
  static String WriteBinary(const StrongPtr<TAV::Abstract>& object) {
    String data;
    // The writer puts its output into data through this pointer, so data has to live as long as
    // the writer.
    TAV::SerialBinaryWrite writer(&data);
    object->Serialize(&writer);
    return data;
  }
  // Takes the data by value, so the reader works on a string of its own and the caller's text
  // stays as it was.
  static void ReadBinary(String data, const StrongPtr<TAV::Abstract>& object) {
    TAV::SerialBinaryRead reader(&data);
    object->Serialize(&reader);
  }
  static Variant& Value(const StrongPtr<TAV::Abstract>& object, const String& key) {
    // Indexing adds an empty entry when the key is missing. A test for a missing member therefore
    // has to use count on mValues, as this helper would create what it looks for.
    return object->GetMeta().mValues[key];
  }

  NodePtr mGadget, mThing, mSuper, mA, mB;
};

TEST_F(UserMembers, ANewObjectGetsItsDefaults) {
  StrongPtr<TAV::Abstract> thing = mThing->Func_New();
  ASSERT_TRUE(thing);
  EXPECT_EQ(thing->GetType(false).lock(), mThing);
  EXPECT_EQ(Value(thing, "A").Get_Int(), 5);
  // No default text: the value made from the empty text with the type.
  EXPECT_TRUE(Value(thing, "B").Get_Type().lock() == mAPI->mTypeInt);
  EXPECT_EQ(Value(thing, "B").Get_Int(), 0);
  EXPECT_EQ(Value(thing, "Text").Get_String(), "hello");
  // Events are stored under a prefixed key. The entry exists from the start and stays empty until
  // a script is attached.
  EXPECT_TRUE(thing->mMeta->mValues.count("__Event_Clicked"));
  EXPECT_TRUE(thing->mMeta->mValues["__Event_Clicked"].Get_IsEmpty());
  // Read-only members get no value.
  EXPECT_EQ(thing->mMeta->mValues.count("Fixed"), 0u);
  EXPECT_EQ(thing->mMeta->mValues.count("Native"), 0u);
}

TEST_F(UserMembers, InitMemberKeepsAFittingValueUnlessApplied) {
  StrongPtr<TAV::Abstract> thing = mThing->Func_New();
  Value(thing, "A") = Variant(9);
  // 9 is an int and fits, so it stays as long as apply is false. With apply set, the next call
  // puts the default 5 back.
  TAV::InitMember(thing, thing->GetMeta(), mA, false, nullptr);
  EXPECT_EQ(Value(thing, "A").Get_Int(), 9);
  TAV::InitMember(thing, thing->GetMeta(), mA, true, nullptr);
  EXPECT_EQ(Value(thing, "A").Get_Int(), 5);
  // A value of another type is replaced even without apply.
  Value(thing, "A") = Variant(String("x"));
  TAV::InitMember(thing, thing->GetMeta(), mA, false, nullptr);
  EXPECT_EQ(Value(thing, "A").Get_Int(), 5);
}

TEST_F(UserMembers, AnEventEntryThatHoldsNoScriptIsCleared) {
  StrongPtr<TAV::Abstract> thing = mThing->Func_New();
  NodePtr clicked = mThing->Func_FindChild({"Clicked"}, false);
  // A number is not a script, so the entry is emptied even without apply.
  Value(thing, "__Event_Clicked") = Variant(3);
  TAV::InitMember(thing, thing->GetMeta(), clicked, false, nullptr);
  EXPECT_TRUE(Value(thing, "__Event_Clicked").Get_IsEmpty());
  StrongPtr<Root::Script> script = Root::Script::Func__New();
  // The pointer is held as TAV::Abstract, so the script's type is given along with it.
  Value(thing, "__Event_Clicked") = Variant(StrongPtr<TAV::Abstract>(script), Root::Script::sType.lock());
  // Apply is set here, and the script still stays: unlike a property's value, an attached script
  // is not reset to a default.
  TAV::InitMember(thing, thing->GetMeta(), clicked, true, nullptr);
  EXPECT_EQ(Value(thing, "__Event_Clicked").Get_Pointer().Ptr(), script.Ptr());
}

TEST_F(UserMembers, VariantFitsMemberByTypeAndKind) {
  EXPECT_TRUE(TAV::VariantFitsMember(Variant(1), mA));
  EXPECT_FALSE(TAV::VariantFitsMember(Variant(), mA));
  // The check converts nothing: the text "1" does not fit an int member, and neither does an array
  // of ints.
  EXPECT_FALSE(TAV::VariantFitsMember(Variant(String("1")), mA));
  EXPECT_FALSE(TAV::VariantFitsMember(Variant(Array<int>{1}), mA));
  NodePtr mood = AddNode(mThing, Kind::E_property, "Mood", "Game.Mood", Flag{}, kUser);
  // The member's type is Game.Mood, yet plain integers of either width fit it. A float does not.
  EXPECT_TRUE(TAV::VariantFitsMember(Variant(1), mood));
  EXPECT_TRUE(TAV::VariantFitsMember(Variant(int64_t(1)), mood));
  EXPECT_FALSE(TAV::VariantFitsMember(Variant(1.0f), mood));
}

TEST_F(UserMembers, AnOverrideSetsTheInheritedPropertyAtCreation) {
  StrongPtr<TAV::Abstract> object = mSuper->Func_New();
  ASSERT_TRUE(object);
  EXPECT_EQ(object->GetType(false).lock(), mSuper);
  // Confirms that creating an application class yields an object of its native base. The tests
  // below rely on this when they use static_cast.
  auto* gadget = dynamic_cast<Gadget*>(object.Ptr());
  ASSERT_TRUE(gadget);
  EXPECT_EQ(gadget->mValue, 10);
  // The override went into the C++ member. A second copy in the map could drift away from it.
  EXPECT_EQ(object->mMeta->mValues.count("Value"), 0u);
  // Without an inherited property of that name it is an ordinary member.
  EXPECT_EQ(Value(object, "Extra").Get_Int(), 3);
}

TEST_F(UserMembers, AnOverrideThatReachesNothingIsReported) {
  // The inherited node exists, but the class writes no member of that name.
  AddNode(mGadget, Kind::E_property, "Ghost", "int");
  // Overrides are applied through the members that the class serialises, and Gadget writes only
  // "Value". Ghost therefore has a node but no target, which is logged as an error while the
  // object is still created.
  AddNode(mSuper, Kind::E_property, "Ghost", "int", Flag::E_override, kUser)->m_Default = "4";
  tavtest::LogCapture log;
  StrongPtr<TAV::Abstract> object = mSuper->Func_New();
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Could not override default property: Ghost"));
  // The failed override does not stop the other one: Value still becomes 10.
  EXPECT_EQ(static_cast<Gadget*>(object.Ptr())->mValue, 10);
}

TEST_F(UserMembers, ReadOnlyOverridesReturnOnEveryClone) {
  // SetUp already gave App.Super an override of 10 under this name. The 12 expected below shows
  // that this later node decides.
  AddNode(mSuper, Kind::E_property, "Value", "int", Flag::E_override | Flag::E_readonly, kUser)->m_Default = "12";
  StrongPtr<TAV::Abstract> object = mSuper->Func_New();
  auto* gadget = static_cast<Gadget*>(object.Ptr());
  EXPECT_EQ(gadget->mValue, 12);
  // A plain copy would carry this 1 into the clone. The clone must apply the read-only override
  // again and end at 12.
  gadget->mValue = 1;
  StrongPtr<TAV::Abstract> clone = object->AbstractClone();
  EXPECT_EQ(static_cast<Gadget*>(clone.Ptr())->mValue, 12);
  EXPECT_EQ(clone->GetType(false).lock(), mSuper);
}

TEST_F(UserMembers, ANativeObjectAddsOnlyAnEmptyPropertyScriptMap) {
  StrongPtr<Gadget> gadget = Gadget::Func__New();
  gadget->mValue = 3;
  // The binary writer writes the value and the map's zero count.
  String data = WriteBinary(gadget);
  // Two ints leave no room for names or tags. A binary reader therefore has to visit the members
  // in exactly the writer's order.
  EXPECT_EQ(data.size(), sizeof(int) * 2);
  // The XML writer omits the empty map.
  EXPECT_EQ(WriteXML(gadget).find("_PropertyScripts"), String::npos);
  // Serialising a native object must not create the extra data that only application classes need.
  EXPECT_FALSE(gadget->mMeta);
}

TEST_F(UserMembers, UserPropertiesRoundTripInChainOrder) {
  NodePtr derived = AddNode(mApp, Kind::E_class, "Derived", "App.Thing", Flag{}, kUser);
  AddNode(derived, Kind::E_property, "C", "float", Flag{}, kUser);
  StrongPtr<TAV::Abstract> object = derived->Func_New();
  Value(object, "A") = Variant(7);
  Value(object, "C") = Variant(1.5f);
  Value(object, "Text") = Variant(String("changed"));
  String xml = WriteXML(object);
  EXPECT_NE(xml.find("C=\"1.5\""), String::npos) << xml;
  // The chain runs from the derived class to its base, so Derived's C comes before Thing's A.
  EXPECT_LT(xml.find("C="), xml.find("A=")) << xml;
  EXPECT_EQ(xml.find("Fixed"), String::npos) << xml;
  EXPECT_EQ(xml.find("Passing"), String::npos) << xml;

  // The new object starts with A at 5 and Text at "hello", so 7 and "changed" can only come from
  // the XML.
  StrongPtr<TAV::Abstract> fromXML = derived->Func_New();
  ReadXML(xml, fromXML);
  EXPECT_TRUE(object->Equality(*fromXML));
  EXPECT_EQ(Value(fromXML, "A").Get_Int(), 7);
  EXPECT_EQ(Value(fromXML, "Text").Get_String(), "changed");

  // This object is made without Func_New and holds no values yet. Setting its type is enough for
  // the reader to know which members to expect.
  StrongPtr<TAV::Abstract> fromBinary = TAV::NewPtr<TAV::Abstract>();
  fromBinary->GetMeta().SetOverrideType(derived);
  ReadBinary(WriteBinary(object), fromBinary);
  EXPECT_FLOAT_EQ(Value(fromBinary, "C").Get_Float(), 1.5f);
  EXPECT_EQ(Value(fromBinary, "A").Get_Int(), 7);
  EXPECT_EQ(Value(fromBinary, "B").Get_Int(), 0);
}

TEST_F(UserMembers, AReaderFillsTheDefaultsOfAnEmptyObject) {
  StrongPtr<TAV::Abstract> bare = TAV::NewPtr<TAV::Abstract>();
  bare->GetMeta().SetOverrideType(mThing);
  // The object never went through Func_New, so the declared default 5 was not applied to A. Being
  // absent from the text, A ends as 0.
  ReadXML("<Root B=\"4\"/>", bare);
  EXPECT_EQ(Value(bare, "B").Get_Int(), 4);
  // What the text lacks takes the serialised default.
  EXPECT_EQ(Value(bare, "A").Get_Int(), 0);
  EXPECT_EQ(Value(bare, "Text").Get_Type().lock(), mAPI->mTypeString);
  EXPECT_TRUE(bare->mMeta->mValues.count("__Event_Clicked"));

  // A binary reader finds every member of a chain of two user classes.
  NodePtr derived = AddNode(mApp, Kind::E_class, "Derived", "App.Thing", Flag{}, kUser);
  AddNode(derived, Kind::E_property, "Label", "String", Flag{}, kUser)->m_Default = "L";
  StrongPtr<TAV::Abstract> written = derived->Func_New();
  StrongPtr<TAV::Abstract> read = TAV::NewPtr<TAV::Abstract>();
  read->GetMeta().SetOverrideType(derived);
  tavtest::LogCapture log;
  // Names are not part of the binary data, so writer and reader must walk Derived and then Thing
  // alike. One member missed by either side would shift all that follow.
  ReadBinary(WriteBinary(written), read);
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_EQ(Value(read, "Label").Get_String(), "L");
  EXPECT_EQ(Value(read, "Text").Get_String(), "hello");
  EXPECT_TRUE(written->Equality(*read));
}

TEST_F(UserMembers, AValueOfTheWrongTypeIsResetByWritersAndKeptByReaders) {
  StrongPtr<TAV::Abstract> thing = mThing->Func_New();
  Value(thing, "A") = Variant(String("text"));
  StrongPtr<TAV::Abstract> copy = mThing->Func_New();
  // A text in an int member, so that a reader that resets the value can be told from one that
  // leaves it alone.
  Value(copy, "A") = Variant(String("kept"));
  // The reader reads an int under the name and leaves the stored value.
  ReadBinary(WriteBinary(thing), copy);
  EXPECT_EQ(Value(copy, "A").Get_String(), "kept");
  // The writer reset the value to the default and wrote it.
  EXPECT_EQ(Value(thing, "A").Get_Int(), 5);
  StrongPtr<TAV::Abstract> fresh = mThing->Func_New();
  // Func_New already sets 5, so the value is moved to 1 first. The 5 below then has to come from
  // the data.
  Value(fresh, "A") = Variant(1);
  ReadBinary(WriteBinary(thing), fresh);
  EXPECT_EQ(Value(fresh, "A").Get_Int(), 5);
}

TEST_F(UserMembers, ReadOnlyTransientAndOverrideMembersAreNotRead) {
  StrongPtr<TAV::Abstract> thing = mThing->Func_New();
  Value(thing, "Passing") = Variant(2);
  // The text offers a value for all three members, but only A may take it. Fixed must not even get
  // an entry.
  ReadXML("<Root Fixed=\"9\" Passing=\"9\" A=\"3\"/>", thing);
  EXPECT_EQ(Value(thing, "A").Get_Int(), 3);
  EXPECT_EQ(thing->mMeta->mValues.count("Fixed"), 0u);
  EXPECT_EQ(Value(thing, "Passing").Get_Int(), 2);
  StrongPtr<TAV::Abstract> super = mSuper->Func_New();
  ReadXML("<Root Extra=\"9\" Value=\"4\"/>", super);
  // An override member is never serialised, even one that overrides nothing.
  EXPECT_EQ(Value(super, "Extra").Get_Int(), 3);
  // The native member is read by Gadget::Serialize and goes from 10 to 4. The override acts when
  // the object is created and does not shield the value from later reads.
  EXPECT_EQ(static_cast<Gadget*>(super.Ptr())->mValue, 4);
  EXPECT_EQ(super->mMeta->mValues.count("Value"), 0u);
}

TEST_F(UserMembers, EventsWriteAnEmptyMemberAndReadTheirScript) {
  StrongPtr<TAV::Abstract> thing = mThing->Func_New();
  String xml = WriteXML(thing);
  // An event without a script leaves no trace in the XML text.
  EXPECT_EQ(xml.find("Event_Clicked"), String::npos) << xml;
  String data = WriteBinary(thing);

  StrongPtr<Root::Script> script = Root::Script::Func__New();
  script->m_Code = "return 1";
  Value(thing, "__Event_Clicked") = Variant(StrongPtr<TAV::Abstract>(script), Root::Script::sType.lock());
  String withScript = WriteBinary(thing);
  EXPECT_GT(withScript.size(), data.size());

  StrongPtr<TAV::Abstract> copy = mThing->Func_New();
  ReadBinary(withScript, copy);
  Variant& entry = Value(copy, "__Event_Clicked");
  // The reader has to set the pointer flag and the script type itself, since the entry was empty
  // before.
  EXPECT_EQ(entry.m_Flags, Flag::E_pointer);
  EXPECT_EQ(entry.Get_Type().lock(), Root::Script::sType.lock());
  ASSERT_TRUE(entry.Get_Pointer());
  // Reading creates a script of its own, so the copy does not share the original's object.
  EXPECT_NE(entry.Get_Pointer().Ptr(), script.Ptr());
}

TEST_F(UserMembers, AnUncoveredTypeIsReportedAndTheRestGoesOn) {
  NodePtr odd = AddNode(mApp, Kind::E_class, "Odd", "", Flag{}, kUser);
  AddNode(odd, Kind::E_property, "Where", "Game.Actor", Flag{}, kUser);
  AddNode(odd, Kind::E_property, "After", "int", Flag{}, kUser);
  // Made directly instead of through Func_New, so the object holds just the two values set below.
  StrongPtr<TAV::Abstract> object = TAV::NewPtr<TAV::Abstract>();
  object->GetMeta().SetOverrideType(odd);
  // A value of the member's type, with no serialised form.
  Variant where;
  where.Set_Type(mActor);
  Value(object, "Where") = where;
  Value(object, "After") = Variant(6);
  tavtest::LogCapture log;
  String xml = WriteXML(object);
  EXPECT_EQ(log.Count(), 1u);
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Could not serialize member of type: Game.Actor"));
  // The writer passes over the member it cannot write and continues with the next one.
  EXPECT_NE(xml.find("After=\"6\""), String::npos) << xml;
}

TEST_F(UserMembers, UserPointerMembersOwnTheirObjects) {
  NodePtr box = AddNode(mApp, Kind::E_class, "Box", "", Flag{}, kUser);
  AddNode(box, Kind::E_property, "Inner", "App.Thing", Flag::E_pointer, kUser);
  AddNode(box, Kind::E_property, "Items", "App.Thing", Flag::E_pointer | Flag::E_array, kUser);
  StrongPtr<TAV::Abstract> object = box->Func_New();
  Value(object, "Inner") = Variant(mThing->Func_New(), mThing);
  StrongPtr<TAV::Abstract> a = mThing->Func_New(), b = mThing->Func_New();
  Value(a, "A") = Variant(1);
  Value(b, "A") = Variant(2);
  Value(object, "Items") = Variant(Array<StrongPtr<TAV::Abstract>>{a, b}, mThing);
  // Without this check a value of the wrong kind would be reset on writing, and the comparisons
  // below would fail for another reason.
  ASSERT_TRUE(TAV::VariantFitsMember(Value(object, "Items"), box->Func_FindChild({"Items"}, false)));

  String xml = WriteXML(object);
  StrongPtr<TAV::Abstract> copy = box->Func_New();
  ReadXML(xml, copy);
  ASSERT_TRUE(Value(copy, "Inner").Get_Pointer());
  EXPECT_EQ(Value(copy, "Inner").Get_Pointer()->GetType(false).lock(), mThing);
  Array<Variant> items = Value(copy, "Items").Get_Array();
  ASSERT_EQ(items.size(), 2);
  // A new Thing has 5 in A, so the 2 proves that the content of the second element was read and
  // the order kept.
  EXPECT_EQ(Value(items[1].Get_Pointer(), "A").Get_Int(), 2);
}

TEST_F(UserMembers, AChangerReachesUserProperties) {
  StrongPtr<TAV::Abstract> thing = mThing->Func_New();
  // The new value is a text although A is an int. The changer converts it to 12, whereas
  // InitMember and VariantFitsMember treat a text as the wrong type.
  TAV::SerialVariantRead set({"A"}, {-1}, Variant(String("12")));
  thing->Serialize(&set);
  EXPECT_TRUE(set.mChanged);
  EXPECT_EQ(Value(thing, "A").Get_Int(), 12);
  // The writing counterpart picks one member by name and leaves its value in mVariant.
  TAV::SerialVariantWrite get({"Text"}, {-1});
  thing->Serialize(&get);
  EXPECT_EQ(get.mVariant.Get_String(), "hello");
  // A changer reading into a value of the wrong type resets it first.
  Value(thing, "B") = Variant(String("wrong"));
  // The binary reader keeps a stored value of the wrong type, but a changer has to end with the
  // new value, so it resets B first and then sets 3.
  TAV::SerialVariantRead fix({"B"}, {-1}, Variant(3));
  thing->Serialize(&fix);
  EXPECT_EQ(Value(thing, "B").Get_Int(), 3);
}

TEST_F(UserMembers, AGetterThatReadsItsOwnPropertyGetsTheStoredValue) {
  NodePtr scripted = AddNode(mThing, Kind::E_property, "Score", "int", Flag::E_scripted, kUser);
  StrongPtr<TAV::Abstract> thing = mThing->Func_New();
  Value(thing, "Score") = Variant(4);
  StrongPtr<Root::Script> getter = Root::Script::Func__New();
  getter->m_Language = Root::Enum_ScriptLanguage::E_Lua;
  // Would return 1 if it ran, which differs from the stored 4.
  getter->m_Code = "return 1";
  scripted->m_GetterScript = getter;
  // The guard is busy while the getter runs: a read from inside it gets the
  // stored value and runs nothing.
  TAV::AbstractMeta& meta = thing->GetMeta();
  // Setting the flag by hand puts the object in the state it has while its getter runs, without
  // needing a script engine. The guards are kept for each object by property node.
  meta.mScriptGuards[scripted.Ptr()].mBusy = true;
  EXPECT_EQ(meta.GetScriptedProperty(thing, scripted).Get_Int(), 4);
  // The busy guard applies to writing too: the value goes straight into the map.
  meta.SetScriptedProperty(thing, scripted, Variant(8));
  EXPECT_EQ(Value(thing, "Score").Get_Int(), 8);
  // No script host was created, so nothing was run.
  EXPECT_FALSE(TAV::gEngine);
}

TEST_F(UserMembers, ScriptedGettersAndSettersRunTheirScripts) {
  NodePtr scripted = AddNode(mThing, Kind::E_property, "Score", "int", Flag::E_scripted, kUser);
  StrongPtr<TAV::Abstract> thing = mThing->Func_New();
  Value(thing, "Score") = Variant(4);
  StrongPtr<Root::Script> getter = Root::Script::Func__New();
  getter->m_Language = Root::Enum_ScriptLanguage::E_Lua;
  getter->m_Code = "return 21 * 2";
  scripted->m_GetterScript = getter;
  StrongPtr<Root::Script> setter = Root::Script::Func__New();
  setter->m_Language = Root::Enum_ScriptLanguage::E_Lua;
  // Reads the incoming value and stores nothing. The stored 4 must therefore survive; an 8 would
  // mean the script was bypassed.
  setter->m_Code = "local seen = Value";
  scripted->m_SetterScript = setter;

  TAV::AbstractMeta& meta = thing->GetMeta();
  EXPECT_EQ(meta.GetScriptedProperty(thing, scripted).Get_Int(), 42);
  // The setter ran in place of storing the value.
  meta.SetScriptedProperty(thing, scripted, Variant(8));
  EXPECT_EQ(Value(thing, "Score").Get_Int(), 4);
  // The temporary script host is gone again.
  EXPECT_FALSE(TAV::gEngine);
  // The guard has to be released after the run, or later reads would get the stored value instead
  // of the getter's.
  EXPECT_FALSE(meta.mScriptGuards[scripted.Ptr()].mBusy);

  // With a live application project a writer takes the getter's value.
  Root::SystemInfo::Set_AppProject(Root::Project::Func__New());
  String xml = WriteXML(thing);
  Root::SystemInfo::Set_AppProject(nullptr);
  EXPECT_NE(xml.find("Score=\"42\""), String::npos) << xml;
  // The writer put the getter's 42 into the text without storing it, so the object itself is
  // unchanged.
  EXPECT_EQ(Value(thing, "Score").Get_Int(), 4);
}

TEST_F(UserMembers, TicksOfUserClassesAreRegisteredWhileRunning) {
  NodePtr tick = AddNode(mThing, Kind::E_function, "Step", "", Flag::E_tick, kUser);
  tick->m_Script = Root::Script::Func__New();
  // Shared is static and Plain lacks the tick flag. Both have a script, so a missing script cannot
  // be why they are not registered.
  AddNode(mThing, Kind::E_function, "Shared", "", Flag::E_tick | Flag::E_static, kUser)->m_Script = tick->m_Script;
  AddNode(mThing, Kind::E_function, "Plain", "", Flag{}, kUser)->m_Script = tick->m_Script;
  // The list is shared by the whole process, so entries left by earlier objects would spoil the
  // count below.
  Root::SystemInfo::s_Ticks.clear();
  {
    // Lives only inside this block. The list is empty afterwards, so an entry neither keeps its
    // object alive nor outlasts it.
    StrongPtr<TAV::Abstract> thing = mThing->Func_New();
    ASSERT_EQ(Root::SystemInfo::s_Ticks.size(), 1);
    EXPECT_EQ(Root::SystemInfo::s_Ticks.front().m_Function.lock(), tick);
    EXPECT_EQ(Root::SystemInfo::s_Ticks.front().m_This.lock().Ptr(), thing.Ptr());
  }
  EXPECT_TRUE(Root::SystemInfo::s_Ticks.empty());

  // In the editing state creating an object registers no tick, even though Step is still there
  // with its script.
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Editing);
  StrongPtr<TAV::Abstract> editing = mThing->Func_New();
  EXPECT_TRUE(Root::SystemInfo::s_Ticks.empty());
}

TEST_F(UserMembers, ClassChainsStopAtALoop) {
  NodePtr a = AddNode(mApp, Kind::E_class, "LoopA", "", Flag{}, kUser);
  NodePtr b = AddNode(mApp, Kind::E_class, "LoopB", "App.LoopA", Flag{}, kUser);
  // Closes the loop once both classes exist: LoopB derives from LoopA, which now derives from
  // LoopB.
  a->Set_Type(b);
  Array<NodePtr> chain = TAV::ClassChain(b);
  // The walk goes from b to a and would reach b again. It ends there, so each class appears once
  // and the call returns.
  ASSERT_EQ(chain.size(), 2);
  EXPECT_EQ(chain[0], b);
  EXPECT_EQ(chain[1], a);
}

}  // namespace
