// Type spellings, generated names and stream accesses of the code generator.
#include <gtest/gtest.h>

#include "GeneratorFixture.h"
#include "model/api/APINode.h"

namespace tavtest {
namespace {

using TAV::StreamDirection;
using Network = Root::Enum_APINodeNetworkFlags;

class Spelling : public Generator {};

// One type and flag combination with the spellings expected for it. An empty type stands for void,
// and the two element columns stay empty unless the flags include E_array.
struct FormCase {
  const char* type;
  Flag flags;
  const char* plain;
  const char* ref;
  const char* constRef;
  const char* strong;
  const char* weakForm;
  const char* element;
  const char* elementParam;
};

// The flags pick the wrapper: E_cpointer stays a raw pointer in every form, while E_weak turns
// into StrongPtr in the strong form and E_pointer into WeakPtr in the weak form. In an array the
// change happens inside, so a weak array of Game.Actor has the strong form
// TAV::Array<StrongPtr<Game::Actor>>. Only arrays and the Game.Point value type take const& in the
// constRef column. A bool element is passed as plain bool, where an int element is passed as int
// const&.
TEST_F(Spelling, TypeFormsForEachFlagCombination) {
  const FormCase cases[] = {
      {"Game.Actor", Flag::E_cpointer, "Game::Actor*", "Game::Actor*&", "Game::Actor*", "Game::Actor*", "Game::Actor*",
       "", ""},
      {"Game.Actor", Flag::E_weak, "WeakPtr<Game::Actor>", "WeakPtr<Game::Actor>&", "WeakPtr<Game::Actor>",
       "StrongPtr<Game::Actor>", "WeakPtr<Game::Actor>", "", ""},
      {"Game.Actor", Flag::E_pointer, "StrongPtr<Game::Actor>", "StrongPtr<Game::Actor>&", "StrongPtr<Game::Actor>",
       "StrongPtr<Game::Actor>", "WeakPtr<Game::Actor>", "", ""},
      {"int", Flag{}, "int", "int&", "int", "int", "int", "", ""},
      {"Game.Mood", Flag{}, "Game::Enum_Mood", "Game::Enum_Mood&", "Game::Enum_Mood", "Game::Enum_Mood",
       "Game::Enum_Mood", "", ""},
      {"Game.Point", Flag{}, "Game::Point", "Game::Point&", "Game::Point const&", "Game::Point", "Game::Point", "", ""},
      {"", Flag{}, "void", "", "", "void", "void", "", ""},
      {"Game.Actor", Flag::E_pointer | Flag::E_array, "TAV::Array<StrongPtr<Game::Actor>>",
       "TAV::Array<StrongPtr<Game::Actor>>&", "TAV::Array<StrongPtr<Game::Actor>> const&",
       "TAV::Array<StrongPtr<Game::Actor>>", "TAV::Array<WeakPtr<Game::Actor>>", "StrongPtr<Game::Actor>",
       "StrongPtr<Game::Actor> const&"},
      {"Game.Actor", Flag::E_weak | Flag::E_array, "TAV::Array<WeakPtr<Game::Actor>>",
       "TAV::Array<WeakPtr<Game::Actor>>&", "TAV::Array<WeakPtr<Game::Actor>> const&",
       "TAV::Array<StrongPtr<Game::Actor>>", "TAV::Array<WeakPtr<Game::Actor>>", "WeakPtr<Game::Actor>",
       "WeakPtr<Game::Actor> const&"},
      {"int", Flag::E_array, "TAV::Array<int>", "TAV::Array<int>&", "TAV::Array<int> const&", "TAV::Array<int>",
       "TAV::Array<int>", "int", "int const&"},
      {"bool", Flag::E_array, "TAV::Array<bool>", "TAV::Array<bool>&", "TAV::Array<bool> const&", "TAV::Array<bool>",
       "TAV::Array<bool>", "bool", "bool"},
  };
  for (const FormCase& c : cases) {
    NodePtr node = AddNode(mActor, Kind::E_property, "P", c.type, c.flags);
    TAV::TypeForms forms = TAV::GetTypeForms(node);
    // All cases share the assertions below, so a failure is told apart by the type and the numeric
    // flags.
    SCOPED_TRACE(String(c.type) + " " + std::to_string(static_cast<uint32_t>(c.flags)));
    EXPECT_EQ(forms.mPlain, c.plain);
    EXPECT_EQ(forms.mRef, c.ref);
    EXPECT_EQ(forms.mConstRef, c.constRef);
    EXPECT_EQ(forms.mStrong, c.strong);
    EXPECT_EQ(forms.mWeakForm, c.weakForm);
    EXPECT_EQ(forms.mElement, c.element);
    EXPECT_EQ(forms.mElementParam, c.elementParam);
    // The property is removed again because the next case adds another one named P to the same
    // class.
    mActor->Func__Remove_Children(node);
  }
}

// Intrinsic holds for int, for the enumeration Game.Layers and for a weak pointer, but not for the
// Game.Point value type. This matches the constRef column above, where Game.Point is the one type
// outside the arrays that takes const&.
TEST_F(Spelling, IntrinsicPointerAndVoidFacts) {
  EXPECT_TRUE(TAV::GetTypeForms(AddNode(mActor, Kind::E_property, "A", "int")).mIntrinsic);
  EXPECT_TRUE(TAV::GetTypeForms(AddNode(mActor, Kind::E_property, "B", "Game.Layers")).mIntrinsic);
  TAV::TypeForms pointer = TAV::GetTypeForms(AddNode(mActor, Kind::E_property, "C", "Game.Actor", Flag::E_weak));
  EXPECT_TRUE(pointer.mIntrinsic);
  EXPECT_TRUE(pointer.mPointer);
  EXPECT_FALSE(TAV::GetTypeForms(AddNode(mActor, Kind::E_property, "D", "Game.Point")).mIntrinsic);
  EXPECT_TRUE(TAV::GetTypeForms(AddNode(mActor, Kind::E_function, "E")).mVoid);
}

// The prefix follows the place of the property: g_ directly in a namespace, s_ for a static member
// of a class, m_ for other members.
TEST_F(Spelling, GeneratedNames) {
  NodePtr global = AddNode(mGame, Kind::E_property, "Count", "int");
  NodePtr shared = AddNode(mActor, Kind::E_property, "Total", "int", Flag::E_static);
  NodePtr member = AddNode(mActor, Kind::E_property, "Speed", "float");
  NodePtr inUnion = AddNode(mActor, Kind::E_property, "Left", "int");
  // A member of a union is reached through the union's own member, so Left in Side becomes
  // m_Side.m_Left.
  inUnion->m_Union = "Side";
  EXPECT_EQ(TAV::MemberName(global), "g_Count");
  EXPECT_EQ(TAV::MemberName(shared), "s_Total");
  EXPECT_EQ(TAV::MemberName(member), "m_Speed");
  EXPECT_EQ(TAV::MemberName(inUnion), "m_Side.m_Left");
  // An accessor names the data member of its property; a namespace's is g_.
  NodePtr accessor = AddNode(mGame, Kind::E_function, "_Get_Count", "", Flag{}, Generated::E_getter);
  // The clone source ties the accessor to its property: the expected name is built from Count and
  // not from _Get_Count.
  accessor->Set_CloneSource(global);
  EXPECT_EQ(TAV::MemberName(accessor), "g_Count");

  NodePtr jump = Node("Game.Actor.Jump");
  // A handle name joins the kind of node, the scope with its colons turned into underscores, and
  // the node's name. Jump in the scope Game::Actor:: gives g_function_Game_Actor_Jump.
  EXPECT_EQ(TAV::HandleName(jump, "Game::Actor::"), "g_function_Game_Actor_Jump");
  EXPECT_EQ(TAV::HandleName(member, "Game::Actor::"), "g_property_Game_Actor_Speed");
  // A callbacker or sender made from Jump shares Jump's handle, although its own name is
  // _Callback_Jump. The clone source decides here as well.
  for (Generated kind : {Generated::E_callbacker, Generated::E_sender}) {
    NodePtr made = AddNode(mActor, Kind::E_function, "_Callback_Jump", "", Flag{}, kind);
    made->Set_CloneSource(jump);
    EXPECT_EQ(TAV::HandleName(made, "Game::Actor::"), "g_function_Game_Actor_Jump");
  }
  EXPECT_EQ(TAV::HandleName(mMood, "Game::"), "g_enum_Game_Mood");
  EXPECT_EQ(TAV::InvokerName(jump, "Game::Actor::"), "_Scripter_Caller_Game_Actor_Func_Jump");
  EXPECT_EQ(TAV::DottedName("Root::APINode::Call"), "Root.APINode.Call");
}

// One stream access and the code text expected for it. The stream and value strings appear
// unchanged in that text, and network is set in just the one row that writes an object instead of
// a pointer.
struct AccessCase {
  StreamDirection direction;
  const char* type;
  Flag flags;
  Network network;
  const char* stream;
  const char* value;
  const char* expected;
};

// Type and flags choose the stream call, and the direction chooses its shape: a read assigns the
// result to the value, a write passes the value in. Raw C pointers differ, since both directions
// hand over the address and the size. Casts nest around the call: a weak array of Game.Actor is
// read with Func_ReadArrayPointer, cast by VectorCast to the class, then turned weak by
// VectorWeak.
TEST_F(Spelling, StreamAccess) {
  // The Root.Image rows need a class derived from Root.Resource. Reading one uses
  // Func_ReadResource, while Game.Actor with the same E_resource flag is read with Func_ReadURI
  // and its sType.
  AddNode(mRoot, Kind::E_class, "Image", "Root.Resource");
  const StreamDirection R = StreamDirection::Read, W = StreamDirection::Write;
  const AccessCase cases[] = {
      {R, "int", Flag{}, Network{}, "Parameters", "arg1", "arg1 = Parameters.Func_ReadInt()"},
      {W, "Game.Actor", Flag::E_pointer, Network::E_object, "stream", "arg2",
       "stream.Func_WriteObject(StaticCast<Abstract>(arg2))"},
      {W, "Game.Actor", Flag::E_pointer, Network{}, "stream", "arg2",
       "stream.Func_WritePointer(StaticCast<Abstract>(arg2))"},
      {R, "Game.Layers", Flag{}, Network{}, "Parameters", "arg1",
       "arg1 = (Game::Enum_Layers)(Parameters.Func_ReadInt())"},
      {W, "Game.Layers", Flag{}, Network{}, "s", "v", "s.Func_WriteInt((enum_int)(v))"},
      {R, "Game.Actor", Flag::E_weak | Flag::E_array, Network{}, "s", "v",
       "v = VectorWeak(VectorCast<Game::Actor>(s.Func_ReadArrayPointer()))"},
      {R, "Game.Actor", Flag::E_pointer | Flag::E_array, Network{}, "s", "v",
       "v = VectorCast<Game::Actor>(s.Func_ReadArrayPointer())"},
      {W, "Game.Actor", Flag::E_pointer | Flag::E_array, Network{}, "s", "v",
       "s.Func_WriteArrayPointer(VectorCast<Abstract>(v))"},
      {R, "Game.Actor", Flag::E_pointer | Flag::E_resource, Network{}, "s", "v",
       "v = StaticCast<Game::Actor>(s.Func_ReadURI(Game::Actor::sType))"},
      {R, "Root.Image", Flag::E_pointer | Flag::E_resource, Network{}, "s", "v",
       "v = StaticCast<Root::Image>(s.Func_ReadResource())"},
      {W, "Root.Image", Flag::E_pointer | Flag::E_resource | Flag::E_array, Network{}, "s", "v",
       "s.Func_WriteArrayResource(VectorCast<Root::Resource>(v))"},
      {R, "String", Flag{}, Network{}, "s", "v", "v = s.Func_ReadString()"},
      {R, "Root.StreamMemory", Flag{}, Network{}, "s", "v", "v = s.Func_ReadStream()"},
      {W, "bool", Flag::E_array, Network{}, "s", "v", "s.Func_WriteArrayBool(v)"},
      {R, "Game.Point", Flag{}, Network{}, "s", "v", "v = StreamReadRawObject<Game::Point>(s)"},
      {W, "Game.Point", Flag::E_array, Network{}, "s", "v", "StreamWriteArrayRawObject(s, v)"},
      {W, "Game.Point", Flag::E_cpointer, Network{}, "s", "v", "s.Func_WriteRawData(&v, sizeof(Game::Point*))"},
      {R, "Game.Point", Flag::E_cpointer, Network{}, "s", "v", "s.Func_ReadRawData(&v, sizeof(Game::Point*))"},
  };
  for (const AccessCase& c : cases) {
    // The type is looked up by its dotted name and the flags are passed separately, so no property
    // node is needed for a case.
    NodePtr type = Node(c.type);
    EXPECT_EQ(TAV::GetStreamAccess(c.direction, type, c.flags, c.network, c.stream, c.value), c.expected);
  }
}

// The number of constants decides the integer type of the cast when flags are written: 32 still
// use enum_int, and one more moves to enum_int64.
TEST_F(Spelling, FlagsOf32And33ConstantsAreWrittenAsIntAndInt64) {
  NodePtr narrow = AddNode(mGame, Kind::E_flags, "Narrow");
  NodePtr wide = AddNode(mGame, Kind::E_flags, "Wide");
  // The loop runs 33 times. Wide receives W0 to W32, while Narrow stops at N31, which puts the two
  // on either side of the limit.
  for (int i = 0; i < 33; ++i) {
    const std::string number = std::to_string(i);
    if (i < 32) AddNode(narrow, Kind::E_const, std::string(1, 'N') + number);
    AddNode(wide, Kind::E_const, std::string(1, 'W') + number);
  }
  EXPECT_EQ(TAV::GetStreamAccess(StreamDirection::Write, narrow, Flag{}, Network{}, "s", "v"),
            "s.Func_WriteInt((enum_int)(v))");
  EXPECT_EQ(TAV::GetStreamAccess(StreamDirection::Write, wide, Flag{}, Network{}, "s", "v"),
            "s.Func_WriteInt((enum_int64)(v))");
  // A read casts to the enumeration itself, so the integer type does not show in the text.
  EXPECT_EQ(TAV::GetStreamAccess(StreamDirection::Read, wide, Flag{}, Network{}, "s", "v"),
            "v = (Game::Enum_Wide)(s.Func_ReadInt())");
}

// The link expects a Game.Actor. Inside that class GetThis() already fits, while from mPlayer it
// is first cast to the link's type.
TEST_F(Spelling, ThisArgument) {
  NodePtr link = AddNode(mPoint, Kind::E_property, "Parent", "Game.Actor", Flag::E_parent | Flag::E_weak);
  EXPECT_EQ(TAV::GetThisArgument(link, mActor), "Parent(GetThis())");
  EXPECT_EQ(TAV::GetThisArgument(link, mPlayer), "Parent(StaticCast<Game::Actor>(GetThis()))");
}

// Links are the E_parent properties of the element class and its bases that can refer to the owner
// of the member. Owner comes from Item itself and Holder from ItemBase, so Owner is expected first
// even though Holder was added earlier.
TEST_F(Spelling, ParentLinksComeDerivedFirstAndNotForWeakMembers) {
  NodePtr itemBase = AddNode(mGame, Kind::E_class, "ItemBase", "Root.Abstract");
  NodePtr holder = AddNode(itemBase, Kind::E_property, "Holder", "Root.Abstract", Flag::E_parent | Flag::E_weak);
  // Two properties must stay out of the result: Elsewhere is a parent link but wants a
  // Game.Player, while the owner here is Game.Actor; Plain, added below, has a fitting type but
  // lacks E_parent.
  AddNode(itemBase, Kind::E_property, "Elsewhere", "Game.Player", Flag::E_parent | Flag::E_weak);
  NodePtr item = AddNode(mGame, Kind::E_class, "Item", "Game.ItemBase");
  NodePtr owner = AddNode(item, Kind::E_property, "Owner", "Game.Actor", Flag::E_parent | Flag::E_weak);
  AddNode(item, Kind::E_property, "Plain", "Game.Actor", Flag::E_weak);
  NodePtr items = AddNode(mActor, Kind::E_property, "Items", "Game.Item", Flag::E_pointer | Flag::E_array);
  TAV::Array<NodePtr> links = TAV::GetParentLinks(items);
  // The size is asserted, not just expected, because the next lines index into the array.
  ASSERT_EQ(links.size(), 2);
  EXPECT_EQ(links[0], owner);
  EXPECT_EQ(links[1], holder);
  // A weak member gives no links, although its element class has them.
  EXPECT_EQ(TAV::GetParentLinks(AddNode(mActor, Kind::E_property, "Seen", "Game.Item", Flag::E_weak)).size(), 0);
  // A pointer held directly by a namespace gives none either, as there is no owning object to link
  // to.
  EXPECT_EQ(TAV::GetParentLinks(AddNode(mGame, Kind::E_property, "Loose", "Game.Item", Flag::E_pointer)).size(), 0);
}

// A special member is a function with the requested name and exactly one argument of its own
// class. Each rejected node below breaks one of these conditions: the name asked for, the number
// of arguments, the argument's type, or being a function at all.
TEST_F(Spelling, SpecialMembers) {
  NodePtr copy = AddNode(mPoint, Kind::E_function, "_Copy");
  AddNode(copy, Kind::E_arg, "Other", "Game.Point");
  NodePtr two = AddNode(mPoint, Kind::E_function, "_Move");
  AddNode(two, Kind::E_arg, "Other", "Game.Point");
  AddNode(two, Kind::E_arg, "More", "Game.Point");
  NodePtr foreign = AddNode(mPoint, Kind::E_function, "_Equal");
  AddNode(foreign, Kind::E_arg, "Other", "Game.Actor");
  EXPECT_TRUE(TAV::IsSpecialMember(copy, "_Copy"));
  EXPECT_FALSE(TAV::IsSpecialMember(copy, "_Move"));
  EXPECT_FALSE(TAV::IsSpecialMember(two, "_Move"));
  EXPECT_FALSE(TAV::IsSpecialMember(foreign, "_Equal"));
  EXPECT_FALSE(TAV::IsSpecialMember(mPoint, "_Copy"));
}

}  // namespace
}  // namespace tavtest
