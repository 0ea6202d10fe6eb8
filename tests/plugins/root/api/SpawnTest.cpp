// The spawn pass over small trees built in code.
#include <gtest/gtest.h>

#include "base/Log.h"
#include "engine/API.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"

namespace {

using tavtest::AddNode;
using tavtest::Flag;
using tavtest::Kind;
using tavtest::NodePtr;

// Flag values are combined as plain 32-bit integers here, so the casts into and out of Flag sit in
// these two helpers.
uint32_t Bits(Flag f) { return static_cast<uint32_t>(f); }
// ORs the listed flags into one value, so that m_Flags can be compared whole: a flag too many
// fails a test just as a missing one does. An empty list gives 0.
Flag Flags(std::initializer_list<Flag> flags) {
  uint32_t v = 0;
  for (Flag f : flags) v |= Bits(f);
  return static_cast<Flag>(v);
}

// Gives each test a namespace "Spawned" directly under the root. Tests name their own types
// through it, as in "Spawned.Base", so renaming the namespace breaks those type names.
class Spawning : public tavtest::SmallAPI {
 protected:
  // The base SetUp has to come first, because the next line already uses mAPI.
  void SetUp() override {
    SmallAPI::SetUp();
    mSpace = AddNode(mAPI->GetRootNode(), Kind::E_namespace, "Spawned");
  }
  // Names of the node's children, in order.
  static std::vector<String> Names(const NodePtr& node) {
    std::vector<String> names;
    for (const NodePtr& child : node->Get_Children()) names.push_back(child->m_Name);
    return names;
  }
  // Returns the first child of that name, so a duplicate further down goes unnoticed; tests that
  // care about duplicates compare Names instead. A missing child records a failure that does not
  // stop the test, and the caller then holds an empty pointer.
  NodePtr Child(const NodePtr& node, const String& name) {
    for (const NodePtr& child : node->Get_Children())
      if (child->m_Name == name) return child;
    ADD_FAILURE() << "no " << name;
    return {};
  }
  NodePtr mSpace;
};

TEST_F(Spawning, ClassesGetFactoriesClonesAndBaseVirtuals) {
  NodePtr base = AddNode(mSpace, Kind::E_class, "Base", "Root.Abstract");
  // E_pure alone is what keeps "_New" and "_Clone" away from Base. Derived receives a copy without
  // that flag and therefore does get both.
  AddNode(base, Kind::E_function, "Draw", "", Flags({Flag::E_virtual, Flag::E_pure}));
  // E_poly makes the type follow the class: the copy placed in Derived has the type Derived, not
  // Base.
  AddNode(base, Kind::E_function, "Me", "Spawned.Base", Flags({Flag::E_virtual, Flag::E_poly}));
  // Virtual, yet E_impure keeps it out of Derived: the expected names there have no "Fixed".
  AddNode(base, Kind::E_function, "Fixed", "", Flags({Flag::E_virtual, Flag::E_impure}));
  NodePtr derived = AddNode(mSpace, Kind::E_class, "Derived", "Spawned.Base");
  NodePtr point = AddNode(mSpace, Kind::E_class, "Point2", "", Flag::E_struct);
  AddNode(point, Kind::E_property, "X", "float");
  NodePtr utility = AddNode(mSpace, Kind::E_class, "Utility", "", Flag::E_struct);
  AddNode(utility, Kind::E_function, "Help", "", Flag::E_static);

  // The pass is given the namespace and works on the classes below it, so one call covers all
  // four.
  mAPI->Spawn(mSpace);
  // A pure member means no factory and no clone.
  EXPECT_EQ(Names(base), (std::vector<String>{"Draw", "Me", "Fixed"}));
  // Derived declares nothing itself. The factory and clone come first, then the copies in the
  // order Base declares them.
  EXPECT_EQ(Names(derived), (std::vector<String>{"_New", "_Clone", "Draw", "Me"}));
  NodePtr made = Child(derived, "_New");
  EXPECT_EQ(made->m_Flags, Flags({Flag::E_static, Flag::E_pointer}));
  // The factory's type is the class it makes. The link is weak, hence the lock before comparing.
  EXPECT_EQ(made->Get_Type().lock(), derived);
  NodePtr clone = Child(derived, "_Clone");
  EXPECT_EQ(clone->m_Flags, Flags({Flag::E_readonly, Flag::E_pointer}));
  EXPECT_EQ(clone->m_Visibility, Root::Enum_APINodeVisibility::E_readonly);
  EXPECT_FALSE(Child(derived, "Draw")->Has(Flag::E_pure));
  EXPECT_EQ(Child(derived, "Me")->Get_Type().lock(), derived);
  // Child 0 of Base is still "Draw", since the pass put nothing in front of the declared members.
  // The copy remembers the node it was made from.
  EXPECT_EQ(Child(derived, "Draw")->m_CloneSource.lock(), base->Func__GetAt_Children(0));
  // A structure gets "_New" (static, cpointer) and no clone; an all-static one nothing.
  EXPECT_EQ(Child(point, "_New")->m_Flags, Flags({Flag::E_static, Flag::E_cpointer}));
  EXPECT_EQ(Names(point), (std::vector<String>{"X", "_New", "_Get_X", "_Set_X"}));
  EXPECT_EQ(Names(utility), (std::vector<String>{"Help"}));

  // A second pass adds nothing.
  size_t before = Names(derived).size() + Names(point).size();
  mAPI->Spawn(mSpace);
  EXPECT_EQ(Names(derived).size() + Names(point).size(), before);
}

// A class that declares a base's virtual member again keeps its own node,
// the only one of the name: no copy of the base's beside it, and as an
// override it spawns no accessors; the members it does not declare are copied.
TEST_F(Spawning, AMemberTheClassDeclaresOverridesTheBasesCopy) {
  NodePtr base = AddNode(mSpace, Kind::E_class, "Canvas", "Root.Abstract");
  AddNode(base, Kind::E_property, "Image", "int", Flags({Flag::E_virtual, Flag::E_readonly}));
  AddNode(base, Kind::E_property, "Scale", "float", Flag::E_virtual);
  AddNode(base, Kind::E_function, "Draw", "", Flag::E_virtual);
  NodePtr derived = AddNode(mSpace, Kind::E_class, "GLCanvas", "Spawned.Canvas");
  NodePtr image = AddNode(derived, Kind::E_property, "Image", "int", Flags({Flag::E_virtual, Flag::E_readonly}));
  NodePtr draw = AddNode(derived, Kind::E_function, "Draw", "", Flag::E_virtual);
  mAPI->Spawn(mSpace);
  // No member is pure here, so Canvas gets a factory and a clone. The readonly Image gets a getter
  // alone, while Scale gets a getter and a setter.
  EXPECT_EQ(Names(base), (std::vector<String>{"Image", "Scale", "Draw", "_New", "_Clone", "_Get_Image", "_Get_Scale",
                                              "_Set_Scale"}));
  // Declared members keep their places, then come the factory and clone, and the copied Scale goes
  // last. Scale has no accessors here; those stay with Canvas.
  EXPECT_EQ(Names(derived), (std::vector<String>{"Image", "Draw", "_New", "_Clone", "Scale"}));
  // Compares pointers, not names: the node that was added must survive, rather than be replaced by
  // an equal one.
  EXPECT_EQ(Child(derived, "Image"), image);
  EXPECT_EQ(Child(derived, "Draw"), draw);
  EXPECT_TRUE(image->Has(tavtest::Generated::E_overrider));
  EXPECT_TRUE(draw->Has(tavtest::Generated::E_overrider));
  EXPECT_TRUE(Child(derived, "Scale")->Has(tavtest::Generated::E_spawn));
  // A second pass changes nothing.
  mAPI->Spawn(mSpace);
  // Scale is by now a child of GLCanvas like the declared ones. It must be neither copied again
  // nor given accessors of its own.
  EXPECT_EQ(Names(derived), (std::vector<String>{"Image", "Draw", "_New", "_Clone", "Scale"}));
}

// The number in the factory's name counts the functions before the constructor. A and B come
// before the first one, which gives "_New2"; the second has three functions before it, which gives
// "_New3".
TEST_F(Spawning, ConstructorsAreNumberedByEarlierFunctionsWithArguments) {
  NodePtr c = AddNode(mSpace, Kind::E_class, "Shape", "Root.Abstract");
  AddNode(c, Kind::E_function, "A");
  AddNode(c, Kind::E_function, "B");
  NodePtr first = AddNode(c, Kind::E_function, "");
  AddNode(first, Kind::E_arg, "w", "float");
  NodePtr second = AddNode(c, Kind::E_function, "");
  AddNode(second, Kind::E_arg, "h", "float");
  AddNode(c, Kind::E_function, "");  // no arguments: no numbered factory
  mAPI->Spawn(c);
  NodePtr new2 = Child(c, "_New2");
  NodePtr new3 = Child(c, "_New3");
  ASSERT_TRUE(new2 && new3);
  // The constructor's arguments are carried over to its factory, so "_New2" takes the "w" of the
  // first constructor.
  EXPECT_EQ(Names(new2), (std::vector<String>{"w"}));
  EXPECT_EQ(new3->m_NodeType, Kind::E_function);
  EXPECT_EQ(new3->Get_Type().lock(), c);
}

TEST_F(Spawning, PropertiesGetAccessorsByKind) {
  NodePtr c = AddNode(mSpace, Kind::E_class, "Bag", "Root.Abstract");
  AddNode(c, Kind::E_property, "Open", "bool");
  AddNode(c, Kind::E_property, "Items", "int", Flag::E_array);
  AddNode(c, Kind::E_property, "Fixed", "int", Flags({Flag::E_array, Flag::E_readonly}));
  // Marked as spawned: it still gets the element accessors such as "_GetAt_Made", but no
  // "_Get_Made" for the whole array.
  AddNode(c, Kind::E_property, "Made", "int", Flag::E_array, tavtest::Generated::E_spawn);
  mAPI->Spawn(c);
  std::vector<String> names = Names(c);
  // Looks in the list taken after the pass and quietly answers false. Child would record a failure
  // for a missing name, so it cannot be used for the checks that a name is absent.
  auto has = [&](const String& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
  EXPECT_TRUE(has("_Branch_Open"));
  EXPECT_TRUE(has("_Set_Open"));
  for (const char* accessor :
       {"GetAt", "GetBackAt", "Size", "Add", "InsertAt", "Insert", "RemoveAt", "Remove", "SetAt", "SetBackAt", "Clear"})
    EXPECT_TRUE(has(String("_") + accessor + "_Items")) << accessor;
  // A readonly array keeps its reading accessors and loses those that would change it.
  EXPECT_TRUE(has("_GetAt_Fixed") && has("_Size_Fixed") && has("_Get_Fixed"));
  EXPECT_FALSE(has("_Set_Fixed") || has("_Add_Fixed") || has("_Clear_Fixed"));
  EXPECT_FALSE(has("_Get_Made"));
  EXPECT_TRUE(has("_GetAt_Made"));
  NodePtr insert = Child(c, "_Insert_Items");
  EXPECT_EQ(Names(insert), (std::vector<String>{"Index", "Value"}));
  EXPECT_EQ(insert->Func__GetAt_Children(0)->Get_Type().lock(), mAPI->mTypeInt);
  EXPECT_EQ(Child(c, "_Size_Items")->Get_Type().lock(), mAPI->mTypeInt);
  EXPECT_EQ(Child(c, "_GetAt_Items")->m_Visibility, Root::Enum_APINodeVisibility::E_nested);
  EXPECT_EQ(Names(Child(c, "_SetAt_Items")), (std::vector<String>{"Index", "Value"}));
}

TEST_F(Spawning, SendersCallbacksAndBranches) {
  NodePtr c = AddNode(mSpace, Kind::E_class, "Peer", "Root.Abstract");
  NodePtr ping = AddNode(c, Kind::E_function, "Ping");
  ping->m_NetworkFlags = Root::Enum_APINodeNetworkFlags::E_server;
  AddNode(c, Kind::E_function, "Update", "", Flag::E_tick);
  NodePtr choose = AddNode(c, Kind::E_function, "Choose", "", Flag::E_branches);
  // The int type and the pointer flag are there to be lost: the matching argument of
  // "_Branches_Choose" is a plain string.
  AddNode(choose, Kind::E_arg, "which", "int", Flag::E_pointer);
  mAPI->Spawn(c);
  NodePtr send = Child(c, "_Send_Ping");
  EXPECT_EQ(send->Get_Type().lock(), mAPI->mTypeBool);
  EXPECT_EQ(send->Func__GetAt_Children(0)->m_Name, "Connection");
  // The connection type does not resolve in this small API, so the argument leads to a node of
  // kind E_unresolved and not to nothing.
  EXPECT_EQ(send->Func__GetAt_Children(0)->Get_Type().lock()->m_NodeType, Kind::E_unresolved);
  NodePtr callback = Child(c, "_Callback_Update");
  // An exact comparison: E_tick on Update is not passed on to its callback.
  EXPECT_EQ(callback->m_Flags, Flag::E_static);
  NodePtr branches = Child(c, "_Branches_Choose");
  EXPECT_EQ(branches->Get_Type().lock(), mAPI->mTypeString);
  EXPECT_EQ(branches->Func__GetAt_Children(0)->Get_Type().lock(), mAPI->mTypeString);
  EXPECT_FALSE(branches->Func__GetAt_Children(0)->Has(Flag::E_pointer));
}

// A generated accessor is linked to its property's type under the type's own
// name, whatever the property's link and kept name were; the property keeps both.
TEST_F(Spawning, AccessorsTakeThePropertysTypeUnderItsOwnName) {
  NodePtr target = AddNode(mSpace, Kind::E_class, "Target", "Root.Abstract");
  NodePtr copied = AddNode(mSpace, Kind::E_class, "Copied", "Root.Abstract");
  // Cloning leaves a link from the class to its clone. The "Cloned" row shows that accessors stay
  // with the original class and do not follow that link.
  NodePtr copy = copied->CloneAlone();  // the class now leads to a clone of it
  ASSERT_EQ(copied->m_CloneDestination.lock(), copy);
  const struct {
    const char* property;
    NodePtr type;
    const char* keptName;
    const char* accessorName;  // the accessors' kept name
    const char* propertyName;  // the property's kept name after the pass
  } cases[] = {
      {"Plain", target, "Spawned.Target", "Spawned.Target", "Spawned.Target"},
      {"Stale", target, "Spawned.Old", "Spawned.Target", "Spawned.Target"},
      {"Application", target, "App.Target", "Spawned.Target", "App.Target"},
      {"Cloned", copied, "Spawned.Copied", "Spawned.Copied", "Spawned.Copied"},
      {"Missing", Root::APINode::Func_FindURI("Nowhere.Thing", {}, {}), "Nowhere.Thing", "Nowhere.Thing",
       "Nowhere.Thing"},
  };
  NodePtr c = AddNode(mSpace, Kind::E_class, "Holder", "Root.Abstract");
  for (const auto& row : cases) {
    NodePtr property = AddNode(c, Kind::E_property, row.property, "", Flag::E_array);
    // Link and kept name are set directly, because the rows need pairs that disagree, such as a
    // link to Target with the name "Spawned.Old".
    property->m_Type = row.type;
    property->m__TypeName_Type = row.keptName;
  }
  mAPI->Spawn(c);
  for (const auto& row : cases) {
    SCOPED_TRACE(row.property);
    NodePtr property = Child(c, row.property);
    EXPECT_EQ(property->m_Type.lock(), row.type);
    // The pass brings "Spawned.Old" up to date as "Spawned.Target" but leaves "App.Target" as it
    // was.
    EXPECT_EQ(property->m__TypeName_Type, row.propertyName);
    for (const char* accessor : {"_Get_", "_Set_", "_GetAt_", "_Add_"}) {
      NodePtr made = Child(c, accessor + String(row.property));
      ASSERT_TRUE(made);
      EXPECT_EQ(made->m_CloneSource.lock(), property) << accessor;
      // "_Set_" and "_Add_" return nothing, so their own type and kept name are empty. For "_Add_"
      // the type is found on its first argument, checked below.
      const bool typed = String(accessor) != "_Set_" && String(accessor) != "_Add_";
      EXPECT_EQ(made->m_Type.lock(), typed ? row.type : NodePtr()) << accessor;
      EXPECT_EQ(made->m__TypeName_Type, typed ? row.accessorName : "") << accessor;
    }
    EXPECT_EQ(Child(c, String("_Add_") + row.property)->Func__GetAt_Children(0)->m_Type.lock(), row.type);
  }
}

TEST_F(Spawning, AnAlreadyPrefixedNameIsReported) {
  NodePtr c = AddNode(mSpace, Kind::E_class, "Odd", "Root.Abstract");
  // Readonly, so that a getter is the accessor to expect. Its name repeats the prefix: "_Get_"
  // before "_Get_Twice" gives "_Get__Get_Twice".
  AddNode(c, Kind::E_property, "_Get_Twice", "int", Flag::E_readonly);
  tavtest::LogCapture log;
  mAPI->Spawn(c);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Node already spawned."));
  // Called for its failure message alone: the error is logged, yet the accessor must still have
  // been made.
  Child(c, "_Get__Get_Twice");
}

}  // namespace
