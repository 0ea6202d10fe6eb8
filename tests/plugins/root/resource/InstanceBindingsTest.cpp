// Instances, object resources and modules as scripts reach them: a new
// instance's members and its tags, the owner resource a class answers with,
// the instance queries, adding, naming, finding and selecting instances,
// muting, registering and priming, the members that change nothing, and the
// count errors that name each class's own node.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <utility>
#include <vector>

#include "kit/RootExpressions.h"
#include "kit/RootLuaFixture.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/project/Plugin.h"
#include "model/project/Project.h"
#include "model/resource/Instance.h"
#include "plugins/root/resource/InternalFormat.h"
#include "model/resource/ObjectResource.h"

namespace tavtest {
namespace {

using TAV::StrongPtr;
using InstancePtr = Root::ObjectResource::InstancePtr;

// An instance whose class answers for the resource that owns it.
class OwnedInstance : public Root::Instance {
 public:
  // Overrides the virtual getter, so a script that reads OwnerResource on this object gets
  // whatever the test put in mOwner.
  StrongPtr<Root::ObjectResource> Get_OwnerResource() const override { return mOwner; }
  StrongPtr<Root::ObjectResource> mOwner;
};

// An object resource (or module) whose walk is a list of instances with
// their parents, in order.
template <class Base> class Listing : public Base {
 public:
  InstancePtr Func_GetNextInstance(const StrongPtr<TAV::Abstract>&, const InstancePtr& current) override {
    // A null current asks for the start of the walk, and an empty list answers null at once.
    if (!current) return mOrder.empty() ? InstancePtr() : mOrder[0].first;
    // Writing the bound as i + 1 < size keeps an empty list from wrapping below zero. It also
    // leaves the last entry unmatched, so the last instance and an unlisted one both end the walk
    // with null.
    for (size_t i = 0; i + 1 < mOrder.size(); ++i)
      if (mOrder[i].first.Ptr() == current.Ptr()) return mOrder[i + 1].first;
    return nullptr;
  }
  InstancePtr Func_GetInstanceParent(const StrongPtr<TAV::Abstract>&, const InstancePtr& instance) override {
    // An instance listed without a parent and one that is not listed both give null; a caller
    // can't tell them apart.
    for (const auto& [child, parent] : mOrder)
      if (child.Ptr() == instance.Ptr()) return parent;
    return nullptr;
  }
  // Appends to the walk only. The instance's ID and the resource's ID table stay as they are, so
  // tests that need an ID set it themselves or go through AddInstance.
  InstancePtr Add(const String& name, const InstancePtr& parent = nullptr) {
    InstancePtr instance = Root::Instance::Func__New();
    instance->m_Name = name;
    mOrder.emplace_back(instance, parent);
    return instance;
  }
  // Pairs of instance and parent. The order of the entries is the order of the walk, so a parent
  // is added before its children.
  std::vector<std::pair<InstancePtr, InstancePtr>> mOrder;
};
using ListedResource = Listing<Root::ObjectResource>;
using ListedModule = Listing<Root::Module>;

// Gives scripts two globals, r for an object resource named "Scene" and m for a module named
// "Logic". Both walk a list the test fills, so the queries run against a known tree without a real
// object behind it.
class InstanceFaces : public RootCalls {
 protected:
  void SetUp() override {
    RootCalls::SetUp();
    NodePtr test = AddNode(mAPI->GetRootNode(), Kind::E_namespace, "Test");
    // The class goes into the namespace before the namespace is registered with the scripter,
    // because scripts refer to it as Test.Button.
    mButton = AddNode(test, Kind::E_class, "Button", "Root.Instance");
    mAPI->ClearCaches();
    mScripter->RegisterType(test);
    mResource = TAV::NewObject<ListedResource>();
    mResource->m_Name = "Scene";
    mModule = TAV::NewObject<ListedModule>();
    mModule->m_Name = "Logic";
    Push("r", mResource, Node("Root.ObjectResource"));
    Push("m", mModule, Node("Root.Module"));
  }
  void TearDown() override {
    // A registered root's record holds its resource, which holds the root.
    mResource->mOrder.clear();
    mModule->mOrder.clear();
    // The resources are released while the registry and the Lua state of the base fixture still
    // exist, so this comes before its TearDown.
    mResource.reset();
    mModule.reset();
    RootCalls::TearDown();
  }
  void Push(const char* name, const StrongPtr<TAV::Abstract>& object, const NodePtr& type) {
    // The node decides as which class the script sees the object. That is how an OwnedInstance,
    // which has no node of its own, is passed as a Root.Instance.
    TAV::LuaPushObject(mLua, object, type);
    SetGlobal(name);
  }
  // An instance of the class Test.Button.
  InstancePtr NewButton(const String& name) {
    InstancePtr button = Root::Instance::Func__New();
    button->m_Name = name;
    // No C++ type stands behind Test.Button. A plain instance is made to answer with that class
    // through the override type in its meta data.
    button->GetMeta().SetOverrideType(mButton);
    return button;
  }

  NodePtr mButton;
  StrongPtr<ListedResource> mResource;
  StrongPtr<ListedModule> mModule;
};

TEST_F(InstanceFaces, ANewInstanceHasItsDefaults) {
  // PointerValid gives 0 or 1, so the three digits at the end stand for OwnerInstance,
  // OwnerResource and Metadata, all null.
  EXPECT_EQ(Outcome("local i = Root.Instance._New() return i.ID .. ' ' .. i.RemoteID .. ' [' .. i.Name .. '] ' .. "
                    "#i.Tags .. ' ' .. Root.Structure.PointerValid(i.OwnerInstance) .. "
                    "Root.Structure.PointerValid(i.OwnerResource) .. Root.Structure.PointerValid(i.Metadata)"),
            "-1 -1 [] 0 000");
  // The getter nodes read the same.
  EXPECT_EQ(Outcome("local i = Root.Instance._New() return i:_Get_ID() .. ' ' .. i:_Get_RemoteID()"), "-1 -1");
}

TEST_F(InstanceFaces, TheOwnerResourceIsTheClasssAnswer) {
  StrongPtr<OwnedInstance> owned = TAV::NewObject<OwnedInstance>();
  owned->mOwner = mResource;
  Push("owned", owned, Node("Root.Instance"));
  EXPECT_EQ(Outcome("return owned.OwnerResource == r"), "true");
  EXPECT_EQ(Outcome("return owned:_Get_OwnerResource().Name"), "Scene");
  // A plain instance has no owner to answer with, which shows that the results above come from the
  // override.
  EXPECT_EQ(Outcome("return Root.Structure.PointerValid(Root.Instance._New().OwnerResource)"), "0");
}

TEST_F(InstanceFaces, TagsAreEditedInPlace) {
  struct Case {
    const char* edit;
    const char* tags;
  } cases[] = {
      // Before the first of two equal tags; a missing one changes nothing.
      {"i:_Insert_Tags('b', 'x')", "a,x,b,c,b"},
      {"i:_Insert_Tags('none', 'x')", "a,b,c,b"},
      // Only the first of two equal tags goes.
      {"i:_Remove_Tags('b')", "a,c,b"},
      {"i:_InsertAt_Tags(1, 'x')", "a,x,b,c,b"},
      {"i:_SetBackAt_Tags(0, 'z')", "a,b,c,z"},
      {"i:_RemoveAt_Tags(0)", "b,c,b"},
      {"i:_Clear_Tags(1, 2)", ""},
  };
  // Every case starts from a new instance with the tags a, b, c, b, so no edit sees the result of
  // another. The indices of the nodes start at 0: inserting at 1 puts x between a and b. The
  // "BackAt" forms count from the end, so position 0 is the last tag and z replaces the second b.
  // The clear empties the whole array whatever numbers it is passed.
  for (const Case& c : cases) {
    EXPECT_EQ(Outcome("local i = Root.Instance._New() i.Tags = {'a', 'b', 'c', 'b'} " + String(c.edit) +
                      " return table.concat(i.Tags, ',')"),
              c.tags)
        << c.edit;
  }
  // From the end, position 0 is c; from the front, position 1 is b. The size is 3 although a
  // number is passed along, which gives "cb3".
  EXPECT_EQ(Outcome("local i = Root.Instance._New() i.Tags = {'a', 'b', 'c'} return i:_GetBackAt_Tags(0) .. "
                    "i:_GetAt_Tags(1) .. i:_Size_Tags(7)"),
            "cb3");
}

TEST_F(InstanceFaces, ATagBeyondTheEndIsEmptyAndLogged) {
  LogCapture log;
  // With two tags the last valid index is 1, so 2 is the first one out of range. The script gets
  // an empty string and runs on; the only sign of the mistake is the log line with index and size.
  EXPECT_EQ(Outcome("local i = Root.Instance._New() i.Tags = {'a', 'b'} return '[' .. i:_GetAt_Tags(2) .. ']'"), "[]");
  EXPECT_TRUE(log.Contains("' array index: 2, size: 2")) << log.Count();
}

TEST_F(InstanceFaces, AClonedInstanceKeepsItsValuesAndClass) {
  InstancePtr button = NewButton("OK");
  button->m_Tags = {"x"};
  Push("button", button, mButton);
  // The copy has the name and the tag but is another object, hence "false" at the end. Tags[1] is
  // the first tag here, since a Lua table counts from 1.
  EXPECT_EQ(Outcome("local c = button:_Clone(5) return c.Name .. c.Tags[1] .. tostring(c == button)"), "OKxfalse");
  // Surplus arguments to _New are accepted and don't end up in the ID.
  EXPECT_EQ(Outcome("return Root.Instance._New(1, 2).ID"), "-1");
}

// What the queries give on an object resource and a module with no
// instances in their walk and nothing selected.
TEST_F(InstanceFaces, QueriesOfAnEmptyResourceAreEmpty) {
  for (const char* resource : {"r", "m"}) {
    const String r = resource;
    EXPECT_EQ(Outcome("return Root.Structure.PointerValid(" + r + ":GetNextInstance(Root.null, Root.null)) .. " +
                      "Root.Structure.PointerValid(" + r + ":GetInstanceParent(Root.null, Root.null)) .. " +
                      "Root.Structure.PointerValid(" + r + ":GetSpawnInstance())"),
              "000")
        << r;
    EXPECT_EQ(Outcome("return #" + r + ":GetInstanceChildren(Root.null, Root.null)"), "0") << r;
  }
  // The text is three answers in a row: 0 children, 1 for a name that is still free, and "root" as
  // the only entry of the validation list.
  EXPECT_EQ(Outcome("return #r:GetInstanceAllChildren(Root.null, Root.null) .. r:IsUniqueInstanceName(Root.null, "
                    "'Any') .. table.concat(r:ValidateInstances(), ',')"),
            "01root");
  // Module nodes are reached through the object resource's class.
  EXPECT_EQ(Outcome("return Root.ObjectResource.IsUniqueInstanceName(m, Root.null, 'Any')"), "1");
}

TEST_F(InstanceFaces, AddingWithoutParentFails) {
  LogCapture log;
  // The refusal reaches the script as a plain 0, not as a script error. The ID table is checked as
  // well, because a failed add must not use up an ID.
  EXPECT_EQ(Outcome("return r:AddInstance(Root.null, Root.Instance._New(), 0)"), "0");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Object resource could not add instance without parent specified."));
  EXPECT_EQ(mResource->m_IDTable.size(), 0);
}

TEST_F(InstanceFaces, AddedInstancesGetFreeNamesAndTheirIndexAsID) {
  InstancePtr root = mResource->Add("Root");
  mResource->Add("Item", root);
  mResource->Add("Item1", root);
  // The resource needs the root as its object as well as in the walk, since the two are set
  // independently in this fixture.
  mResource->m_Object = root;
  Push("root", root, Node("Root.Instance"));
  // Item and Item1 are taken, so a becomes Item2 with ID 0, read as "Item20". Fresh is free and
  // keeps its name with ID 1, read as "Fresh1". The leading "11" is the success of both calls, and
  // "true2" says that entry 1 of the ID table is b and that the table holds two entries.
  EXPECT_EQ(Outcome("local a = Root.Instance._New() a.Name = 'Item' local b = Root.Instance._New() b.Name = 'Fresh' "
                    "local ok = r:AddInstance(root, a, 0) .. r:AddInstance(root, b, 0) "
                    "return ok .. ' ' .. a.Name .. a.ID .. ' ' .. b.Name .. b.ID .. ' ' .. "
                    "tostring(r:_GetAt_IDTable(1) == b) .. r:_Size_IDTable()"),
            "11 Item20 Fresh1 true2");
}

TEST_F(InstanceFaces, TheRenameFlagNamesAfterTheClass) {
  Push("button", NewButton("OK"), mButton);
  Push("other", NewButton("Cancel"), mButton);
  // "Button10" is the name Button1 followed by ID 0: the old name OK is dropped and the class name
  // gets a number. The parent is a new instance outside the walk, which is enough as long as it
  // isn't null.
  EXPECT_EQ(Outcome("m:AddInstance(Root.Instance._New(), button, 1) return button.Name .. button.ID"), "Button10");
  // Without the flag a free name stays.
  EXPECT_EQ(Outcome("m:AddInstance(Root.Instance._New(), other, 0) return other.Name .. other.ID"), "Cancel1");
}

TEST_F(InstanceFaces, FindingTakesTheFirstInstanceBelowTheParentOrTheOneOfTheID) {
  InstancePtr root = mResource->Add("Root");
  InstancePtr first = mResource->Add("First", root);
  InstancePtr button = NewButton("Second");
  // The button is listed by hand, since Add makes plain instances and this one must answer as
  // Test.Button. It comes after First, so a search that finds it has passed over an earlier child.
  mResource->mOrder.emplace_back(button, root);
  // The IDs are set to values that differ from the positions in the walk, so a match by ID can't
  // be mistaken for a match by index.
  first->m_ID = 4;
  button->m_ID = 7;
  Push("root", root, Node("Root.Instance"));
  struct Case {
    const char* arguments;
    const char* found;
  } cases[] = {
      // The top of the tree without a parent, else the parent's first child.
      {"root, Root.null, Root.null, ''", "Root"},        {"root, root, Root.null, ''", "First"},
      {"root, Root.null, Root.null, '', 7", "Second"},   {"root, Root.null, Root.null, '', 5", "none"},
      {"root, root, Root.Instance, 'Second'", "Second"}, {"root, root, Test.Button, ''", "Second"},
      {"root, root, Root.Instance, 'Missing'", "none"},
  };
  for (const Case& c : cases) {
    // A null result is turned into the word none, because reading Name from it would not give a
    // text to compare. With ID 7 the button is found though no parent is given, while ID 5 belongs
    // to no instance and finds nothing. For Test.Button with an empty name, First is skipped for
    // its class.
    EXPECT_EQ(Outcome("local found = r:FindInstance(" + String(c.arguments) +
                      ") return Root.Structure.PointerValid(found) == 1 and found.Name or 'none'"),
              c.found)
        << c.arguments;
  }
}

TEST_F(InstanceFaces, TheSpawnInstanceIsTheFirstSelected) {
  InstancePtr a = mModule->Add("A");
  InstancePtr b = mModule->Add("B");
  Push("a", a, Node("Root.Instance"));
  Push("b", b, Node("Root.Instance"));
  // The walk has A first but the selection has B first, so the leading B proves that the
  // selection's order counts. Next comes "B,A", the selection as it was passed, and the 0 shows
  // that selecting in the module left the other resource's selection empty.
  EXPECT_EQ(Outcome("m:Select({b, a}) local s = r.Selected return m:GetSpawnInstance().Name .. "
                    "table.concat({m.Selected[1].Name, m.Selected[2].Name}, ',') .. #s"),
            "BB,A0");
  // Index 2 is the second selected instance in Lua's counting. The module is passed as the object
  // to the base class's getter, which reads the same selection.
  EXPECT_EQ(Outcome("return Root.ObjectResource._Get_Selected(m)[2].Name"), "A");
}

TEST_F(InstanceFaces, MutingTwiceOrUnmutingOverAnObjectIsRefused) {
  const StrongPtr<TAV::Abstract> object = Root::Instance::Func__New();
  mResource->m_Object = object;
  LogCapture log;
  // Muting moves the object from one member to the other: Object reads 0 and MutedObject 1, and
  // the pointer is still the same.
  EXPECT_EQ(Outcome("r:MuteObject(1) return Root.Structure.PointerValid(r.Object) .. "
                    "Root.Structure.PointerValid(r.MutedObject)"),
            "01");
  EXPECT_EQ(mResource->m_MutedObject.Ptr(), object.Ptr());
  // This must be checked before the second mute, which logs an error on purpose.
  EXPECT_EQ(log.Count(), 0u);
  // A second mute would overwrite the object put aside, and with it the only member that still
  // holds it. The assertion stops that, and the check after it confirms the muted object stayed.
  Outcome("r:MuteObject(1)");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: !m_MutedObject"));
  EXPECT_EQ(mResource->m_MutedObject.Ptr(), object.Ptr());
  EXPECT_EQ(Outcome("r:MuteObject(0) return Root.Structure.PointerValid(r.Object) .. "
                    "Root.Structure.PointerValid(r.MutedObject)"),
            "10");
  EXPECT_EQ(mResource->m_Object.Ptr(), object.Ptr());
  // Fills both members at once, a state the calls above don't produce, so that unmuting would have
  // to replace a live object. It is refused and the object stays.
  mResource->m_MutedObject = Root::Instance::Func__New();
  Outcome("r:MuteObject(0)");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: !m_Object"));
  EXPECT_EQ(mResource->m_Object.Ptr(), object.Ptr());
}

TEST_F(InstanceFaces, ARootAnotherResourceRegisteredIsRefused) {
  InstancePtr root = mResource->Add("Root");
  Push("root", root, Node("Root.Instance"));
  Outcome("r:RegisterInstances(root)");
  // The first registration gives the root a class node of its own as override type. Its address is
  // kept to show later that the refused call didn't replace it.
  Root::APINode* record = root->mMeta->GetOverrideType().lock().Ptr();
  // The capture starts after the valid registration, so the error it finds can only come from the
  // module's attempt.
  LogCapture log;
  Outcome("Root.ObjectResource.RegisterInstances(m, root)");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: Object->mMeta->GetOverrideType() == classNode"));
  EXPECT_EQ(root->mMeta->GetOverrideType().lock().Ptr(), record);
  // The root still belongs to the resource that registered it first, not to the module.
  EXPECT_EQ(root->mMeta->mObjectResource.Ptr(), mResource.Ptr());
}

TEST_F(InstanceFaces, APlaceholderPrimedElsewhereIsRefused) {
  StrongPtr<Root::Project> project = ProjectWithPlugins({});
  StrongPtr<Root::ObjectResource> real = Root::ObjectResource::Func__New();
  real->m_Name = "Level";
  project->Func__Add_Resources(real);
  // This lookup gets an empty second argument and returns an object other than the project's
  // "Level". The assertion below makes sure of that, as the rest of the test means nothing if the
  // real resource came back.
  StrongPtr<TAV::Abstract> found = Root::Resource::Func_FindURI("Level", {}, Node("Root.ObjectResource"));
  auto placeholder = TAV::StaticCast<Root::ObjectResource>(found);
  ASSERT_TRUE(placeholder && placeholder.Ptr() != real.Ptr());
  // The project is set as the domain only after the lookup, so the placeholder exists before there
  // is anything it could resolve to.
  placeholder->m_UnresolvedDomain = project;
  Push("placeholder", placeholder, Node("Root.ObjectResource"));
  LogCapture log;
  Outcome("placeholder:PrimeObject()");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: This == GetThis()"));
  // The refused call must leave nothing behind: no object on the placeholder, and no resource
  // still marked as the one being primed.
  EXPECT_FALSE(placeholder->m_Object);
  EXPECT_EQ(Outcome("return Root.Structure.PointerValid(Root.ObjectResource.PrimingResource)"), "0");
}

// The members a plain object resource or module does nothing with.
TEST_F(InstanceFaces, TheEditingMembersChangeNothingHere) {
  InstancePtr a = mModule->Add("A");
  Push("a", a, Node("Root.Instance"));
  for (const char* resource : {"r", "m"}) {
    const String r = resource;
    // The capture is made anew for each resource, so the count of 0 is checked for r and m
    // separately.
    LogCapture log;
    // The script ends by returning "done", which it reaches only if none of the calls before it
    // raised an error.
    EXPECT_EQ(Outcome(r + ":ApplyDefault() " + r + ":Finish(a) " + r + ":RemoveInstances({a}) " + r +
                      ":MoveInstances({a}, 2) " + r +
                      ":PropertyChanged({Root.Instance}, {0}, Root.Variant._New6(3), "
                      "1, 1, 0) " +
                      r + ":ResourceChanged(Root.null) " + r + ":ResourceChanged(r, 1) " +
                      "Root.ObjectResource.RemoveOverrides(" + r + ", a) return 'done'"),
              "done")
        << r;
    EXPECT_EQ(log.Count(), 0u) << r;
  }
  EXPECT_EQ(a->m_Name, "A");
  EXPECT_FALSE(mModule->m_Object);
  // Sizes can't be negative, so a sum of 0 means that both the ID table and the selection are
  // empty.
  EXPECT_EQ(mModule->m_IDTable.size() + mModule->m_Selected.size(), 0);
}

TEST_F(InstanceFaces, NoResourceIsPrimingOutsideAPriming) {
  // Read in three ways: as a member of an object resource, through the class's getter without any
  // object, and as a member of a module.
  EXPECT_EQ(Outcome("return Root.Structure.PointerValid(r.PrimingResource) .. "
                    "Root.Structure.PointerValid(Root.ObjectResource._Get_PrimingResource()) .. "
                    "Root.Structure.PointerValid(m.PrimingResource)"),
            "000");
}

TEST_F(InstanceFaces, TheClassNodeIsNamedAfterTheResource) {
  // The name is the prefix "_Res_" and the resource's name. The comparison checks that the member
  // and its getter node give the same node.
  EXPECT_EQ(Outcome("return r.ClassNode.Name .. ' ' .. tostring(r:_Get_ClassNode() == r.ClassNode)"),
            "_Res_Scene true");
}

// Each class's own node is named, with the counts of its member.
TEST_F(InstanceFaces, ACountErrorNamesTheNodeCalled) {
  struct Case {
    const char* call;
    const char* message;
  } cases[] = {
      {"r:AddInstance(Root.null, Root.null)",
       "Function 'Root::ObjectResource::AddInstance' expected 3 argument(s), but 2 was provided."},
      {"m:AddInstance(Root.null, Root.null)",
       "Function 'Root::Module::AddInstance' expected 3 argument(s), but 2 was provided."},
      {"m:GetNextInstance(Root.null)",
       "Function 'Root::Module::GetNextInstance' expected 2 argument(s), but 1 was provided."},
      {"m:Finish()", "Function 'Root::Module::Finish' expected 1 argument(s), but 0 was provided."},
      {"m:PropertyChanged({}, {}, Root.Variant._New6(1), 0, 0)",
       "Function 'Root::Module::PropertyChanged' expected 6 argument(s), but 5 was provided."},
      {"r:ResourceChanged()",
       "Function 'Root::ObjectResource::ResourceChanged' expected 1 to 2 arguments, but 0 was provided."},
      {"m:ResourceChanged(Root.null, 0, 0)",
       "Function 'Root::Module::ResourceChanged' expected 1 to 2 arguments, but 3 was provided."},
      {"r:FindInstance(Root.null, Root.null, Root.null)",
       "Function 'Root::ObjectResource::FindInstance' expected 4 to 5 arguments, but 3 was provided."},
      {"r:PrimeObject(0, 0)",
       "Function 'Root::ObjectResource::PrimeObject' expected 0 to 1 arguments, but 2 was provided."},
      {"r:ResourceRefreshObject(Root.null)",
       "Function 'Root::ObjectResource::ResourceRefreshObject' expected 2 to 3 arguments, but 1 was provided."},
      {"r:MoveInstances({})",
       "Function 'Root::ObjectResource::MoveInstances' expected 2 argument(s), but 1 was provided."},
      {"r:Select()", "Function 'Root::ObjectResource::Select' expected 1 argument(s), but 0 was provided."},
  };
  // The object before the colon isn't counted, so AddInstance with two nulls reports 2, not 3.
  // Members with a fixed count say "argument(s)", those with an optional last one give a range
  // such as "1 to 2 arguments". The prefix "error: " is how Outcome reports a script that failed.
  for (const Case& c : cases) EXPECT_EQ(Outcome(String(c.call)), "error: " + String(c.message)) << c.call;
}

// The resource member set under the class nodes of the object resources and
// the media resources: each class's lookup, URI, clone and count errors.
class ResourceClasses : public RootExpressions {};

TEST_F(ResourceClasses, EachClassCarriesTheResourceMemberSet) {
  for (const char* k : {"Root.ObjectResource", "Root.Module", "Root.Font", "Root.Image", "Root.ImageList", "Root.Model",
                        "Root.Audio", "Root.Raw"}) {
    SCOPED_TRACE(k);
    const String K = k;
    String path = K;
    // Scripts write Root.Font while messages and type names are built from Root::Font, so both
    // spellings are kept.
    path.replace(path.find('.'), 1, "::");
    // A placeholder of the class, found again without the class.
    StrongPtr<TAV::Abstract> placeholder = ObjectOf(K + ".FindURI('Set/" + path + "', Root.null, " + K + ")");
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->GetType(false).lock(), Node(K));
    // The class's path is part of the URI, so each round has a placeholder of its own and this
    // lookup can't hit one from an earlier class.
    EXPECT_EQ(ObjectOf(K + ".FindURI('Set/" + path + "')"), placeholder);
    // A copy typed by the class; the URI of the resource.
    Run("original = " + K + "._New() original.Name = 'Copied' original.FolderPath = 'Here'");
    // Eval leaves the copy on the Lua stack for TopTypeName to look at, and the lua_pop after it
    // restores the balance for the next round.
    Eval(K + "._Clone(original, 1)");
    // This replace changes path itself, from Root::Font to Root__Font. Any use of the "::" form
    // has to come before it, and the message below starts again from k.
    EXPECT_EQ(TopTypeName(), "Class__StrongPtr__" + path.replace(path.find("::"), 2, "__"));
    lua_pop(mLua, 1);
    // "Here/Copied" is the folder and the name; the second "Copied" is the name of the clone.
    EXPECT_EQ(Text(K + ".GetURI(original, 1) .. original:_Clone().Name"), "Here/CopiedCopied");
    EXPECT_EQ(
        Text("select(2, pcall(" + K + ".UpdateAPI, original, 'x'))"),
        "Function '" + String(k).replace(4, 1, "::") + "::UpdateAPI' expected 2 argument(s), but 1 was provided.");
  }
}

TEST_F(ResourceClasses, AModulesAPINodeIsItsObject) {
  StrongPtr<Root::Module> module = Root::Module::Func__New();
  module->m_Name = "Logic";
  SetObject("module", module);
  // Without an object nothing changes; with an API node as its object,
  // that node becomes the module's API node.
  Run("module:UpdateAPI('', '')");
  EXPECT_FALSE(module->m_API);
  // A node that is neither null nor the later object, so the test can tell "left alone" from
  // "cleared" and from "replaced".
  const NodePtr before = Root::APINode::Func__New();
  module->m_API = before;
  Run("module:UpdateAPI('', 'ignored')");
  EXPECT_EQ(module->m_API, before);
  const NodePtr object = Root::APINode::Func__New();
  module->m_Object = object;
  Run("Root.Module.UpdateAPI(module, 'Editor', 'ignored')");
  EXPECT_EQ(module->m_API, object);
  // Through the object resource's node the override answers too.
  module->m_API = before;
  // The API node was put back first; otherwise the check would pass on the result of the call
  // before, even if this one did nothing.
  Run("Root.ObjectResource.UpdateAPI(module, '', '')");
  EXPECT_EQ(module->m_API, object);
}

TEST_F(ResourceClasses, AnObjectResourcesUpdateNamesItsInstancesInItsClassNode) {
  StrongPtr<Root::ObjectResource> resource = Root::ObjectResource::Func__New();
  resource->m_Name = "Scene";
  SetObject("scene", resource);
  Run("scene:UpdateAPI('', 'the scene')");
  // The node is fetched once and kept, so the last check also shows that the second update writes
  // into this node and doesn't make a new one.
  const NodePtr classNode = resource->Get_ClassNode();
  EXPECT_EQ(classNode->m_Name, "_Res_Scene");
  // Without an object the class node is made and keeps its description.
  EXPECT_EQ(classNode->m_Description, "");
  // With an object present the update writes the description: the resource's name in quotes, a
  // comma, and the text passed as second argument.
  resource->m_Object = Root::Instance::Func__New();
  Run("scene:UpdateAPI('', 'the scene')");
  EXPECT_EQ(classNode->m_Description, "\"Scene\", the scene");
}

}  // namespace
}  // namespace tavtest
