// Keybinds resources: the instance walk over the set and its keybinds,
// adding and moving keybinds, and finishing, which registers a set that
// the Game configuration lists with the game state, once, as soon as the
// game state exists.
#include <gtest/gtest.h>

#include <vector>

#include "KeybindsFixture.h"
#include "base/serial/SerialXML.h"
#include "kit/LogCapture.h"
#include "model/project/Project.h"
#include "plugins/game/config/Config.h"

namespace tavtest {
namespace {

using Game::Keybind;
using Game::Keybinds;
using Game::KeybindsData;
using TAV::StrongPtr;

// Holds a default resource, its set and four keybinds without inputs. mKeybinds keeps the original
// order and its own references, so an index names the same keybind however a test rearranges the
// set.
class GameKeybindsResources : public GameKeybinds {
 protected:
  void SetUp() override {
    GameKeybinds::SetUp();
    mResource = Keybinds::Func__New();
    mResource->m_Name = "Controls";
    // Must come before Get_Object, since the default is what gives the resource its set.
    mResource->Func_ApplyDefault();
    mSet = TAV::DynamicCast<KeybindsData>(mResource->Get_Object());
    // A fatal failure here leaves SetUp before AddKeybind dereferences the set, and GoogleTest
    // then skips the test body.
    ASSERT_TRUE(mSet);
    for (const char* name : {"First", "Second", "Third", "Fourth"}) mKeybinds.push_back(AddKeybind(mSet, name, {}));
  }
  void TearDown() override {
    // References go from the keybinds up to the resource, before the base class takes down the
    // rest.
    mKeybinds.clear();
    mSet = {};
    mResource = {};
    GameKeybinds::TearDown();
  }
  // A project whose Game configuration lists the resource.
  void ListResource() {
    // Call this before Func_Finish: whether the set gets registered depends on the project's
    // configuration at that time.
    const StrongPtr<Root::Project> project = ProjectWithPlugins({"Game"});
    const StrongPtr<Game::Config> config =
        TAV::DynamicCast<Game::Config>(project->Func_GetPluginConfig(Game::Config::sType.lock()));
    ASSERT_TRUE(config);
    config->m_Keybinds.push_back(mResource);
    Root::SystemInfo::Set_AppProject(project);
  }
  // Gives names instead of pointers, so a failed comparison shows the order in readable form.
  std::vector<std::string> Order() const {
    std::vector<std::string> names;
    for (const StrongPtr<Keybind>& keybind : mSet->m_Keybinds) names.push_back(keybind->m_Name);
    return names;
  }
  // The indices count in mKeybinds, not in the set's current order: 2 is Third even after a move.
  Root::ObjectResource::InstanceList Listed(std::initializer_list<int> indices) const {
    Root::ObjectResource::InstanceList list;
    for (int i : indices) list.push_back(mKeybinds[i]);
    return list;
  }

  StrongPtr<Keybinds> mResource;
  StrongPtr<KeybindsData> mSet;
  std::vector<StrongPtr<Keybind>> mKeybinds;
};

TEST_F(GameKeybindsResources, TheDefaultIsAnEmptyFrozenSetOfItsClass) {
  const StrongPtr<Keybinds> resource = Keybinds::Func__New();
  resource->Func_ApplyDefault();
  const StrongPtr<KeybindsData> set = TAV::DynamicCast<KeybindsData>(resource->Get_Object());
  ASSERT_TRUE(set);
  EXPECT_TRUE(set->m_Keybinds.empty());
  EXPECT_TRUE(set->m_Frozen);
  EXPECT_EQ(resource->m_Formats.size(), 1);
  EXPECT_EQ(resource->Get_Type().lock(), KeybindsData::sType.lock());
}

TEST_F(GameKeybindsResources, TheWalkGivesTheSetThenItsKeybindsInOrder) {
  std::vector<std::string> walked;
  // A null start gives the set, the set gives its first keybind, and the last keybind gives null,
  // which ends the loop.
  for (Root::ObjectResource::InstancePtr at = mResource->Func_GetNextInstance(mSet, nullptr); at;
       at = mResource->Func_GetNextInstance(mSet, at))
    walked.push_back(at->m_Name);
  // The first name is empty because "Controls" was given to the resource, not to its set.
  EXPECT_EQ(walked, (std::vector<std::string>{"", "First", "Second", "Third", "Fourth"}));
  // A keybind outside the set has no successor, so the walk ends instead of starting over.
  EXPECT_FALSE(mResource->Func_GetNextInstance(mSet, Keybind::Func__New()));
  EXPECT_FALSE(mResource->Func_GetInstanceParent(mSet, mSet));
  EXPECT_EQ(mResource->Func_GetInstanceParent(mSet, mKeybinds[2]).Ptr(), mSet.Ptr());
  LogCapture log;
  EXPECT_FALSE(mResource->Func_GetNextInstance(nullptr, nullptr));
  EXPECT_TRUE(log.Has(static_cast<int>(TAV::Level::Error), "No keybinds specified."));
}

// Kind 0 moves to the end, 1 one place towards the end, 2 one place towards the start and 3 to the
// start. Moving Second by kind 1 swaps it with Third; a keybind already at the edge stays. Another
// kind logs an error and leaves the order alone.
TEST_F(GameKeybindsResources, MovingKeybindsByKind) {
  const struct {
    const char* what;
    std::initializer_list<int> moved;
    int kind;
    std::vector<std::string> order;
  } cases[] = {
      {"third to the front", {2}, 3, {"Third", "First", "Second", "Fourth"}},
      {"first to the back", {0}, 0, {"Second", "Third", "Fourth", "First"}},
      {"second one back", {1}, 1, {"First", "Third", "Second", "Fourth"}},
      {"last one back", {3}, 1, {"First", "Second", "Third", "Fourth"}},
      {"second one forward", {1}, 2, {"Second", "First", "Third", "Fourth"}},
      {"first one forward", {0}, 2, {"First", "Second", "Third", "Fourth"}},
      {"kind 5", {2}, 5, {"First", "Second", "Third", "Fourth"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Refills the set in its original order, because the case before may have rearranged it.
    mSet->m_Keybinds.clear();
    for (const StrongPtr<Keybind>& keybind : mKeybinds) mSet->m_Keybinds.push_back(keybind);
    // A new capture for the case keeps an error logged by one case out of the next one's check.
    LogCapture log;
    mResource->Func_MoveInstances(Listed(c.moved), c.kind);
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(log.Has(static_cast<int>(TAV::Level::Error), "Invalid array movement."), c.kind == 5);
  }
}

TEST_F(GameKeybindsResources, RemovingChangesNothingAndForeignInstancesAreSkipped) {
  // Both keybinds are in the set, so the unchanged order shows that the call itself removes
  // nothing.
  mResource->Func_RemoveInstances(Listed({0, 1}));
  EXPECT_EQ(Order(), (std::vector<std::string>{"First", "Second", "Third", "Fourth"}));
  // A keybind of no set, and the set itself, are not moved.
  Root::ObjectResource::InstanceList foreign = {Keybind::Func__New(), mSet};
  mResource->Func_MoveInstances(foreign, 3);
  EXPECT_EQ(Order(), (std::vector<std::string>{"First", "Second", "Third", "Fourth"}));
}

TEST_F(GameKeybindsResources, AddingJoinsOnlyKeybindsUnderTheSet) {
  const StrongPtr<Keybind> added = Keybind::Func__New();
  // The new keybind goes to the end, index 4 after the four from SetUp.
  EXPECT_TRUE(mResource->Func_AddInstance(mSet, added, true));
  ASSERT_EQ(mSet->m_Keybinds.size(), 5);
  EXPECT_EQ(mSet->m_Keybinds[4].Ptr(), added.Ptr());
  // Under a keybind, or something that is no keybind: nothing joins.
  mResource->Func_AddInstance(mKeybinds[0], Keybind::Func__New(), true);
  mResource->Func_AddInstance(mSet, Root::Instance::Func__New(), true);
  EXPECT_EQ(mSet->m_Keybinds.size(), 5);
}

TEST_F(GameKeybindsResources, AnUnlistedResourceIsFinishedButNeverRegistered) {
  // Finishing unfreezes the set and gives it the current script host even when no project lists
  // the resource. No wait callback is left behind either, as there is nothing to register.
  mResource->Func_Finish(mSet);
  EXPECT_FALSE(mSet->m_Frozen);
  EXPECT_EQ(mSet->m_ScriptEngine, TAV::gEngine);
  EXPECT_TRUE(mState->m_KeybindsDatas.empty());
  EXPECT_TRUE(Root::SystemInfo::s_WaitCallbacks.empty());
}

TEST_F(GameKeybindsResources, AListedResourceFinishedTwiceIsRegisteredOnce) {
  ListResource();
  mResource->Func_Finish(mSet);
  // The second call must find the set already in the game state's list; a second entry would have
  // it evaluated twice in a tick.
  mResource->Func_Finish(mSet);
  ASSERT_EQ(mState->m_KeybindsDatas.size(), 1);
  EXPECT_EQ(mState->m_KeybindsDatas[0].Ptr(), mSet.Ptr());
}

TEST_F(GameKeybindsResources, AResourceFinishedBeforeTheGameStateWaitsForIt) {
  ListResource();
  // Takes the game state out of the scope only; mState keeps the object alive so that it can be
  // put back below.
  TAV::gEngine->mScopes["App"].mValues.erase("_GameState");
  mResource->Func_Finish(mSet);
  ASSERT_EQ(Root::SystemInfo::s_WaitCallbacks.size(), 1);
  EXPECT_EQ(Root::SystemInfo::s_WaitCallbacks[0].m_ResetFile, "code/api/game/game/keybinds/method_finish");
  EXPECT_EQ(Root::SystemInfo::s_WaitCallbacks[0].m_ResetLine, 12);
  // A tick without a game state registers nothing and must leave the callback waiting, or the tick
  // after the state returns would have nothing to run.
  Root::SystemInfo::Tick();
  EXPECT_TRUE(mState->m_KeybindsDatas.empty());
  TAV::gEngine->mScopes["App"].mValues["_GameState"] = Root::Variant(TAV::StrongPtr<TAV::Abstract>(mState));
  // Now the callback finds the state, registers the set and is dropped from the waiting list.
  Root::SystemInfo::Tick();
  ASSERT_EQ(mState->m_KeybindsDatas.size(), 1);
  EXPECT_EQ(mState->m_KeybindsDatas[0].Ptr(), mSet.Ptr());
  EXPECT_TRUE(Root::SystemInfo::s_WaitCallbacks.empty());
}

TEST_F(GameKeybindsResources, ASetReadFromItsResourceKnowsTheResource) {
  const StrongPtr<Keybind> jump = mKeybinds[0];
  jump->m_Inputs.push_back(Key(Root::Enum_KeyboardKey::E_Space));
  // Written to the field directly, since Set_Enabled would evaluate the set while the system is
  // Running.
  mSet->m_Enabled = false;
  TAV::SerialXMLWrite xml;
  StrongPtr<TAV::Abstract> object = mSet;
  xml.SerializeDynamic("Object", object);
  TAV::SerialXMLRead reader;
  reader.Parse(xml.GetText());
  // The domain has to be set before the object is read, as that is where the new set gets its
  // m_Resource from.
  reader.SetDomain(mResource);
  // Starts out null, so the set checked below can only be one the reader made.
  StrongPtr<TAV::Abstract> read;
  reader.SerializeDynamic("Object", read);
  const StrongPtr<KeybindsData> back = TAV::DynamicCast<KeybindsData>(read);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->m_Resource.lock().Ptr(), mResource.Ptr());
  EXPECT_FALSE(back->m_Enabled);
  ASSERT_EQ(back->m_Keybinds.size(), 4);
  EXPECT_EQ(back->m_Keybinds[0]->m_Name, "First");
  EXPECT_EQ(back->m_Keybinds[0]->m_Inputs.size(), 1);
}

}  // namespace
}  // namespace tavtest
