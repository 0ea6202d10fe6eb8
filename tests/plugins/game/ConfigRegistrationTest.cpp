// The registration of cameras, views, locations, render groups and the
// configuration: the last class blocks of the table in their order, what
// the whole stretch holds, the boolean read nodes, the factories' invokers,
// the classes without copies, the members cameras and views name again
// from Game.Object and the configuration's camera setter (the member and
// accessor counts per class also stand in the stretch table of
// ShapeRegistrationTest.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BlockCount.h"
#include "GameAPIFixture.h"
#include "model/api/APINode.h"
#include "plugins/game/handles/GameHandles.h"

namespace tavtest {
namespace config_registration {

using NodePtr = TAV::StrongPtr<Root::APINode>;
using GameLastStretch = GameAPI;

TEST_F(GameLastStretch, FlagsReadThroughBranchNodesAndFactoriesHaveTheirOwnInvokers) {
  for (const char* path : {"Game.Camera._Branch_VRForcePerspective", "Game.Camera._Branch_VRClampOrientation",
                           "Game.View._Branch_FocusedFree"}) {
    const NodePtr branch = mAPI->Find(path);
    ASSERT_TRUE(branch) << path;
    const std::string property = std::string(path).replace(std::string(path).find("_Branch_"), 8, "");
    EXPECT_EQ(branch->m_ScripterFunction, mAPI->Find(property)->m_ScripterFunction) << path;
  }
  EXPECT_FALSE(mAPI->Find("Game.Camera._Get_VRForcePerspective"));
  EXPECT_FALSE(mAPI->Find("Game.View._Get_FocusedFree"));
  const NodePtr first = mAPI->Find("Game.Location._New");
  const NodePtr second = mAPI->Find("Game.Location._New2");
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->m_ScripterCaller && second->m_ScripterCaller);
  EXPECT_NE(first->m_ScripterCaller, second->m_ScripterCaller);
  EXPECT_NE(first->m_ScripterFunction, second->m_ScripterFunction);
  for (const char* path : {"Game.Camera._New", "Game.View._New", "Game.RenderGroup._New", "Game.Config._New"}) {
    EXPECT_TRUE(mAPI->Find(path) && mAPI->Find(path)->m_ScripterCaller) << path;
  }
  for (const char* path : {"Game.Location._Clone", "Game.RenderGroup._Clone"}) EXPECT_FALSE(mAPI->Find(path)) << path;
  // The view's draw events are registered and given nothing to call.
  for (const char* name : {"DrawBefore", "DrawBelow", "DrawAbove", "DrawAfter"}) {
    const NodePtr event = mAPI->Find(std::string("Game.View.") + name);
    ASSERT_TRUE(event) << name;
    EXPECT_TRUE(event->Has(Root::Enum_APINodeGeneratedFlags::E_registered)) << name;
    EXPECT_FALSE(event->m_ScripterFunction || event->m_ScripterSetter || event->m_ScripterCaller) << name;
  }
  // The view's drawing fires them through the handles the table filled.
  EXPECT_EQ(Game::g_event_Game_View_DrawBefore.Ptr(), mAPI->Find("Game.View.DrawBefore").Ptr());
  EXPECT_EQ(Game::g_event_Game_View_DrawBelow.Ptr(), mAPI->Find("Game.View.DrawBelow").Ptr());
  EXPECT_EQ(Game::g_event_Game_View_DrawAbove.Ptr(), mAPI->Find("Game.View.DrawAbove").Ptr());
  EXPECT_EQ(Game::g_event_Game_View_DrawAfter.Ptr(), mAPI->Find("Game.View.DrawAfter").Ptr());
}

struct Property {
  const char* name;
  enum Form { kPlain, kFlag, kArray } form;
};

struct Block {
  const char* path;
  std::vector<Property> properties;
  // The member nodes after the properties, in order.
  std::vector<const char*> members;
};

// What a camera and a view name again from Game.Object before their
// factory, and after their clone.
std::vector<const char*> NamedAgain(std::vector<const char*> own) {
  for (const char* name :
       {"RenderGroup", "PhysicsType", "PhysicsDensity", "PhysicsFriction", "PhysicsRestitution",
        "PhysicsVelocityDamping", "PhysicsRotationDamping", "PhysicsInertiaMultiplier", "PhysicsSolid",
        "PhysicsRotate", "PhysicsTranslate", "PhysicsOrientation", "PhysicsSweep", "PhysicsSleep",
        "PhysicsMaximumVelocity", "PhysicsMaximumRotation", "PhysicsGravityFactor", "CollisionStarted",
        "CollisionEnded", "CollisionActorStarted", "CollisionActorEnded", "MousePressed", "MouseEntered",
        "MouseMoved", "MouseLeft", "MouseReleased", "_New", "_Clone", "BoundingBox", "DrawProcess", "Draw", "Tick"})
    own.push_back(name);
  return own;
}

const std::vector<Block>& Blocks() {
  static const std::vector<Block> kBlocks = {
      {"Game.Camera",
       {{"Clearing"}, {"BackgroundColor"}, {"Projection"}, {"FieldOfView"}, {"RangeNear"}, {"RangeFar"},
        {"TargetOffset"}, {"Distance"}, {"VRForcePerspective", Property::kFlag},
        {"VRClampOrientation", Property::kFlag}, {"VectorSource"}, {"VectorDestination"}, {"VectorForward"},
        {"VectorUp"}},
       NamedAgain({})},
      {"Game.View",
       {{"FocusedScene"}, {"FocusedCamera"}, {"FocusedActor"}, {"FocusedFree", Property::kFlag},
        {"FocusedPosition"}, {"LayeredScenesBelow", Property::kArray}, {"LayeredScenesAbove", Property::kArray},
        {"ManagedCamera"}, {"FocusedCanvas"}, {"ProjectionInfo"}, {"RenderImage"}, {"ManagedSurface"},
        {"CameraSourceOffset"}},
       NamedAgain({"DrawBefore", "DrawBelow", "DrawAbove", "DrawAfter"})},
      {"Game.Location", {{"Scene"}, {"Position"}}, {"_New", "_New2"}},
      {"Game.RenderGroup", {{"Name"}, {"Sorting"}, {"OrderIndex"}}, {"_New"}},
      {"Game.Config",
       {{"Canvases", Property::kArray}, {"Keybinds", Property::kArray}, {"SpritePoses", Property::kArray},
        {"RenderGroups", Property::kArray}, {"Physics"}, {"LoadingFont"}, {"CursorHitTestFramerate"}, {"VRScale"},
        {"VROffset"}, {"DefaultAxisX"}, {"DefaultAxisY"}, {"DefaultAxisZ"}, {"DefaultCamera"}},
       {"_New", "_Clone"}},
  };
  return kBlocks;
}

// The accessor nodes of a property of each form, in order.
const std::vector<const char*>& Accessors(Property::Form form) {
  static const std::vector<const char*> kPlain = {"_Get_", "_Set_"};
  static const std::vector<const char*> kFlag = {"_Branch_", "_Set_"};
  static const std::vector<const char*> kArray = {"_Get_",       "_Set_",      "_GetAt_",    "_GetBackAt_",
                                                  "_Size_",      "_Add_",      "_InsertAt_", "_Insert_",
                                                  "_RemoveAt_",  "_Remove_",   "_SetAt_",    "_SetBackAt_",
                                                  "_Clear_"};
  return form == Property::kFlag ? kFlag : form == Property::kArray ? kArray : kPlain;
}

// The stretch's node names in registration order, block by block: the
// member nodes, then the accessors property by property.
std::vector<std::string> StretchNames() {
  std::vector<std::string> names;
  for (const Block& block : Blocks()) {
    const std::string at = std::string(block.path) + ".";
    for (const Property& p : block.properties) names.push_back(at + p.name);
    for (const char* m : block.members) names.push_back(at + m);
    for (const Property& p : block.properties)
      for (const char* prefix : Accessors(p.form)) names.push_back(at + prefix + p.name);
  }
  return names;
}

// The five blocks follow the projection enumeration and end the classes'
// part of the table: the plug-in's callback entries and its state node
// come next.
TEST_F(GameLastStretch, TheLastBlocksStandInOrderAfterTheProjectionEnumeration) {
  const std::vector<std::string> expected = StretchNames();
  std::vector<std::string> rows;
  for (const TAV::RegistrationRow& row : Game::Registrar().CurrentTable()->Rows())
    if (row.name) rows.push_back(row.name);
  ASSERT_EQ(expected.size(), 274u);
  EXPECT_EQ(expected.back(), "Game.Config._Set_DefaultCamera");
  size_t first = 0;
  while (first < rows.size() && rows[first] != "Game.CameraProjection") ++first;
  ASSERT_LT(first + expected.size() + 3, rows.size());
  ++first;
  EXPECT_EQ(std::vector<std::string>(rows.begin() + first, rows.begin() + first + expected.size()), expected);
  EXPECT_EQ(std::vector<std::string>(rows.begin() + first + expected.size(), rows.end()),
            std::vector<std::string>({"Game.PluginValidate", "Game.PluginStart", "Game._Get_State"}));
  RecordProperty("CameraFirstPosition", int(first + 1));
}

// What the whole stretch holds: the member nodes are registered and the
// accessors not; every node but the 22 events has a script function; the
// read-and-write properties their setters (the accessors none); the six
// factories their invokers.
TEST_F(GameLastStretch, TheStretchFromTheCameraToTheConfiguration) {
  std::vector<std::string> misflagged;
  BlockCount total;
  for (const Block& block : Blocks()) total = total + CountBlock(*mAPI, block.path, misflagged);
  EXPECT_EQ(total, (BlockCount{274, 118, 156, 252, 81, 6, 22}));
  EXPECT_EQ(misflagged, std::vector<std::string>());
}

// A member named again is one node bound to the class's own wrappers, with
// no accessor nodes of its own and no accessor rows looked up for it; the
// configuration's camera property and its _Set_ node share one setter.
TEST_F(GameLastStretch, NamedAgainMembersAreTheClassesOwnAndTheCameraSetterIsShared) {
  const NodePtr base = mAPI->Find("Game.Object.PhysicsType");
  ASSERT_TRUE(base);
  for (const char* scope : {"Game.Camera", "Game.View"}) {
    SCOPED_TRACE(scope);
    const std::string at = std::string(scope) + ".";
    for (const char* name : {"PhysicsType", "PhysicsDensity", "PhysicsSolid", "RenderGroup"}) {
      const NodePtr again = mAPI->Find(at + name);
      ASSERT_TRUE(again) << name;
      Root::APINode::ScripterFunction function = nullptr, setter = nullptr;
      for (const TAV::BindingEntry& entry : Game::Registrar().Entries()) {
        if (std::string(entry.scope) != scope || std::string(entry.member) != name) continue;
        function = entry.function;
        setter = entry.setter;
      }
      EXPECT_TRUE(function && setter) << name;
      EXPECT_EQ(again->m_ScripterFunction, function) << name;
      EXPECT_EQ(again->m_ScripterSetter, setter) << name;
      for (const char* accessor : {"_Get_", "_Set_", "_Branch_"})
        EXPECT_FALSE(mAPI->Find(at + accessor + name)) << accessor << name;
    }
    EXPECT_NE(mAPI->Find(at + "PhysicsType")->m_ScripterSetter, base->m_ScripterSetter);
    for (const char* name : {"CollisionStarted", "MouseReleased"}) {
      const NodePtr event = mAPI->Find(at + name);
      ASSERT_TRUE(event) << name;
      EXPECT_TRUE(event->Has(Root::Enum_APINodeGeneratedFlags::E_registered)) << name;
      EXPECT_FALSE(event->m_ScripterFunction || event->m_ScripterSetter || event->m_ScripterCaller) << name;
    }
  }
  const TAV::RegistrationTable* table = Game::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  int lookups = 0;
  for (const TAV::RegistrationRow& row : table->Rows()) {
    const std::string name = row.name ? row.name : "";
    if ((name.starts_with("Game.Camera._") || name.starts_with("Game.View._")) && name.ends_with("_PhysicsType"))
      ++lookups;
  }
  EXPECT_EQ(lookups, 0);
  const NodePtr camera = mAPI->Find("Game.Config.DefaultCamera");
  const NodePtr set = mAPI->Find("Game.Config._Set_DefaultCamera");
  ASSERT_TRUE(camera && set);
  EXPECT_TRUE(camera->m_ScripterSetter);
  EXPECT_EQ(set->m_ScripterFunction, camera->m_ScripterSetter);
}

}  // namespace config_registration
}  // namespace tavtest
