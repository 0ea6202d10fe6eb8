// Render records and locations: a record made for an object takes its
// arrival index and the order index and sorting of the configured render
// group it names; removing an object from a scene drops the records of its
// subtree; a location keeps its scene by reference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameAPIFixture.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialVariant.h"
#include "base/serial/SerialXML.h"
#include "model/project/Project.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/render/RenderRecord.h"
#include "plugins/game/scene/Location.h"
#include "plugins/game/scene/Scene.h"

namespace tavtest {
namespace {

using Game::Location;
using Game::Object;
using Game::RenderRecord;
using Game::Scene;
using Sorting = Game::Enum_RenderGroupSorting;
using TAV::StrongPtr;

class GameRenderRecords : public GameAPI {
 protected:
  void SetUp() override {
    GameAPI::SetUp();
    const StrongPtr<Root::Project> project = ProjectWithPlugins({"Game"});
    Root::SystemInfo::Set_AppProject(project);
    mConfig = TAV::DynamicCast<Game::Config>(project->Func_GetPluginConfig(Game::Config::sType.lock()));
    ASSERT_TRUE(mConfig);
    mScene = Scene::Func__New();
  }
  void TearDown() override {
    mScene = {};
    mConfig = {};
    GameAPI::TearDown();
  }
  void SetGroups(std::initializer_list<std::pair<const char*, Sorting>> groups) {
    TAV::Array<Game::RenderGroup> array;
    for (const auto& [name, sorting] : groups) {
      Game::RenderGroup group;
      group.m_Name = name;
      group.m_Sorting = sorting;
      array.push_back(group);
    }
    mConfig->Set_RenderGroups(array);
  }
  StrongPtr<Object> Drawing(const char* name, const char* group = "") {
    StrongPtr<Object> object = Object::Func__New();
    object->m_Name = name;
    object->m_RenderGroup = group;
    mScene->Func__Add_Children(object);
    return object;
  }

  StrongPtr<Game::Config> mConfig;
  StrongPtr<Scene> mScene;
};

TEST_F(GameRenderRecords, ARecordTakesTheOrderIndexAndSortingOfItsGroup) {
  // The groups' order indices: a NeighborGroup or Neighbor group shares the
  // index of the group after it.
  SetGroups({{"floor", Sorting::E_None},
             {"shadows", Sorting::E_NeighborGroup},
             {"walls", Sorting::E_Group},
             {"sparks", Sorting::E_Neighbor},
             {"hud", Sorting::E_None}});
  std::vector<int> order;
  for (const Game::RenderGroup& group : mConfig->m_RenderGroups) order.push_back(group.m_OrderIndex);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 1, 2, 2}));

  const struct {
    const char* group;
    int order;
    Sorting sorting;
  } cases[] = {
      {"floor", 0, Sorting::E_None},    {"shadows", 1, Sorting::E_NeighborGroup},
      {"walls", 1, Sorting::E_Group},   {"sparks", 2, Sorting::E_Neighbor},
      {"hud", 2, Sorting::E_None},      {"", 0, Sorting::E_None},
      {"nowhere", 0, Sorting::E_None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    const RenderRecord record = RenderRecord::Make(*Drawing("object", c.group), *mScene);
    EXPECT_EQ(record.mOrderIndex, c.order);
    EXPECT_EQ(record.mSorting, static_cast<int>(c.sorting));
    EXPECT_EQ(record.mSubObjectIndex, -1);
    EXPECT_EQ(record.mDepthStart, 0.f);
    EXPECT_EQ(record.mDepthEnd, 0.f);
  }

  // Two groups of one name: the later one's settings.
  SetGroups({{"glass", Sorting::E_Group}, {"solid", Sorting::E_None}, {"glass", Sorting::E_Neighbor}});
  const RenderRecord glass = RenderRecord::Make(*Drawing("window", "glass"), *mScene);
  EXPECT_EQ(glass.mOrderIndex, 2);
  EXPECT_EQ(glass.mSorting, static_cast<int>(Sorting::E_Neighbor));

  // Without groups, nothing sorts.
  SetGroups({});
  const RenderRecord plain = RenderRecord::Make(*Drawing("plain", "glass"), *mScene);
  EXPECT_EQ(plain.mOrderIndex, 0);
  EXPECT_EQ(plain.mSorting, static_cast<int>(Sorting::E_None));
}

TEST_F(GameRenderRecords, RecordsNumberTheirArrivalAndLeaveWithTheSubtreeOfARemovedObject) {
  const StrongPtr<Object> a = Drawing("A");
  const StrongPtr<Object> a1 = Object::Func__New();
  a->Func__Add_Children(a1);
  const StrongPtr<Object> b = Drawing("B");
  for (Object* object : {a.Ptr(), b.Ptr(), a1.Ptr(), b.Ptr()})
    mScene->mRenderRecords.push_back(RenderRecord::Make(*object, *mScene));
  std::vector<int> arrival;
  for (const RenderRecord& record : mScene->mRenderRecords) arrival.push_back(record.mIndex);
  EXPECT_EQ(arrival, (std::vector<int>{0, 1, 2, 3}));

  mScene->Func__RemoveAt_Children(0);
  ASSERT_EQ(mScene->mRenderRecords.size(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(mScene->mRenderRecords[i].mObject, b.Ptr()) << i;
  EXPECT_EQ(mScene->mRenderRecords[0].mIndex, 1);
  EXPECT_EQ(mScene->mRenderRecords[1].mIndex, 3);
}

TEST_F(GameRenderRecords, ALocationKeepsItsSceneByReferenceAndAnEmptyOneStaysEmpty) {
  const Location at(mScene, Root::Vector3(1, 2, 3));
  EXPECT_TRUE(at == Location(mScene, Root::Vector3(1, 2, 3)));
  EXPECT_FALSE(at == Location(Scene::Func__New(), Root::Vector3(1, 2, 3)));
  // A scene that has gone counts as none.
  const Location gone(Scene::Func__New(), Root::Vector3());
  EXPECT_TRUE(gone == Location());

  // The scene reference, read out and into another location.
  for (const Location& from : {at, Location()}) {
    TAV::SerialVariantWrite get({"Scene"}, {-1});
    Location source = from;
    source.Serialize(&get);
    TAV::SerialVariantRead set(get);
    Location into(Scene::Func__New(), Root::Vector3());
    into.Serialize(&set);
    EXPECT_EQ(into.m_Scene.lock().Ptr(), from.m_Scene.lock().Ptr());
  }

  // The stored form: the position, and an empty scene stays empty.
  TAV::SerialXMLWrite xml;
  Location stored;
  stored.m_Position = Root::Vector3(4, 5, 6);
  xml.Serialize("Location", stored, Location());
  TAV::SerialXMLRead reader;
  reader.Parse(xml.GetText());
  Location read;
  reader.Serialize("Location", read, Location());
  EXPECT_TRUE(read == stored) << xml.GetText();
}

}  // namespace
}  // namespace tavtest
