// The script faces of sprite resources, sprite data, sprite assets and
// sprite tiles, driven from Lua on the live script host: the resource's
// operations through its own overrides, the tile counts that are reported
// and stored anyway, the linked arrays and their back links, the lent and
// copied values, the computed tile members, and the nodes the registration
// gives the four classes.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "BlockCount.h"
#include "GameLuaHost.h"
#include "base/Log.h"
#include "kit/LogCapture.h"
#include "model/api/APINode.h"
#include "model/project/Project.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/physics/Shape.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/opengl/model/RFModel.h"

namespace tavtest {
namespace sprite_binding {

using Game::Sprite;
using Game::SpriteAsset;
using Game::SpriteData;
using Game::SpritePose;
using Game::SpriteTile;
using TAV::StrongPtr;
using NodePtr = StrongPtr<Root::APINode>;

// A sprite that remembers how its resource-change operation was called, so
// that a script's call is seen to reach the class's own override.
class RecordingSprite : public Sprite {
 public:
  void Func_ResourceChanged(const StrongPtr<Root::Resource>& resource, bool remove) override {
    mCalls.push_back(std::string(resource.Ptr() == this ? "self" : resource ? "other" : "none") +
                     (remove ? " removed" : " kept"));
  }
  std::vector<std::string> mCalls;
};

// The sprite "s" with its default data "d" (the Game configuration of a
// project that lists Game), a tile "t" and an asset "a" outside it.
class SpriteBindings : public GameLuaHost {
 protected:
  void SetUp() override {
    GameLuaHost::SetUp();
    mProject = Root::Project::Func__New();
    Root::ProjectPlugin entry;
    mConfig = Game::Config::Func__New();
    entry.m_Config = mConfig;
    mProject->m_Plugins.push_back(entry);
    Root::SystemInfo::Set_AppProject(mProject);
    ASSERT_EQ(Game::ConfigOf(nullptr).Ptr(), mConfig.Ptr());
    mSprite = TAV::NewObject<RecordingSprite>();
    mSprite->Func_ApplyDefault();
    mData = TAV::DynamicCast<SpriteData>(mSprite->Get_Object());
    ASSERT_TRUE(mData);
    mTile = SpriteTile::Func__New();
    mAsset = SpriteAsset::Func__New();
    SetGlobal("s", mSprite, mAPI->Find("Game.Sprite"));
    Global("d", mData);
    Global("t", mTile);
    Global("a", mAsset);
  }
  void TearDown() override {
    Root::ObjectResource::s_PrimingResource.reset();
    Root::SystemInfo::Set_AppProject({});
    mTile = nullptr;
    mAsset = nullptr;
    mData = nullptr;
    mSprite = nullptr;
    mConfig = nullptr;
    mProject = nullptr;
    GameLuaHost::TearDown();
  }
  void Global(const char* name, const StrongPtr<TAV::Abstract>& object) {
    SetGlobal(name, object, object->GetType().lock());
  }
  void Collect() {
    lua_gc(mLua, LUA_GCCOLLECT, 0);
    lua_gc(mLua, LUA_GCCOLLECT, 0);
  }

  StrongPtr<Root::Project> mProject;
  StrongPtr<Game::Config> mConfig;
  StrongPtr<RecordingSprite> mSprite;
  StrongPtr<SpriteData> mData;
  StrongPtr<SpriteTile> mTile;
  StrongPtr<SpriteAsset> mAsset;
};

// Whether a value holds an object, as scripts ask it.
#define HOLDS_OBJECT "Root.Structure.PointerValid"

// The sprite data is the one instance a walk of the sprite meets, the walk
// has no parents, and the editing operations read their arguments (refusing
// values of the wrong kind) and change nothing.
TEST_F(SpriteBindings, TheSpritesInstancesAreItsDataAloneAndItsEditsChangeNothing) {
  mData->Func__Add_Tiles(mTile);
  ExpectLua({
      {"assert(s:GetNextInstance(s, Root.null) == d and s:GetNextInstance(t, Root.null) == d)", ""},
      {"assert(" HOLDS_OBJECT "(s:GetNextInstance(s, d)) == 0)", ""},
      {"for _, x in ipairs({s, d, t, Root.null}) do for _, y in ipairs({d, Root.null}) do "
       "assert(" HOLDS_OBJECT "(s:GetInstanceParent(x, y)) == 0) end end",
       ""},
      // Scripts pass the script-side null: nil is no object.
      {"s:GetNextInstance(s, nil)", "Value of type 'Root.Instance' expected; found: void"},
      {"s:GetNextInstance(s)", "Function 'Game::Sprite::GetNextInstance' expected 2 argument(s), but 1 was provided."},
      {"s:GetInstanceParent(s, d, d)",
       "Function 'Game::Sprite::GetInstanceParent' expected 2 argument(s), but 3 was provided."},
      {"s:RemoveInstances({d}) s:MoveInstances({d}, 3) s:PropertyChanged({}, {}, 1, 2, 1, 1)", ""},
      {"s:RemoveInstances(1)", "Array expected but non-array was provided."},
      {"s:MoveInstances(d, 1)", "Array expected but non-array was provided."},
      {"s:PropertyChanged(1, {}, 1, 2, 0, 0)", "Array expected but non-array was provided."},
      {"s:MoveInstances({d})", "Function 'Game::Sprite::MoveInstances' expected 2 argument(s), but 1 was provided."},
      {"s:PropertyChanged({}, {}, 1, 2, 0)",
       "Function 'Game::Sprite::PropertyChanged' expected 6 argument(s), but 5 was provided."},
      // The object resource's own walk over the sprite's answers: the data
      // alone has no parent.
      {"local c = s:GetInstanceChildren(s, Root.null) assert(#c == 1 and c[1] == d and #s:GetInstanceChildren(s, d) == 0)",
       ""},
      // No count test: surplus values are ignored.
      {"assert(s:GetURI(1, 2) == s:GetURI())", ""},
      {"s:Select({d}) assert(s:GetSpawnInstance(1) == d)", ""},
  });
  EXPECT_EQ(mSprite->Get_Object().Ptr(), mData.Ptr());
  ASSERT_EQ(mData->m_Tiles.size(), 1);
  EXPECT_EQ(mData->m_Tiles[0].Ptr(), mTile.Ptr());
  // Without an object to walk: the error and an empty answer.
  LogCapture log;
  ASSERT_EQ(Try("assert(" HOLDS_OBJECT "(s:GetNextInstance(Root.null, Root.null)) == 0)"), "");
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"No sprite specified."});
  EXPECT_TRUE(log.Has(TAV::Level::Error, "No sprite specified."));
}

// ResourceChanged and FindURI take their trailing arguments as optional
// (the flag false when left out); the counts name the sprite's nodes.
TEST_F(SpriteBindings, TheResourceOperationsCountTheirArgumentsAndReachTheOverride) {
  ExpectLua({
      {"s:ResourceChanged(s) s:ResourceChanged(s, 1) s:ResourceChanged(d.OwnerResource, 0)", ""},
      {"s:ResourceChanged()", "Function 'Game::Sprite::ResourceChanged' expected 1 to 2 arguments, but 0 was provided."},
      {"s:ResourceChanged(s, 1, 1)",
       "Function 'Game::Sprite::ResourceChanged' expected 1 to 2 arguments, but 3 was provided."},
      {"assert(" HOLDS_OBJECT "(Game.Sprite.FindURI('nowhere', Root.null, Root.null)) == 0)", ""},
      {"Game.Sprite.FindURI()", "Function 'Game::Sprite::FindURI' expected 1 to 3 arguments, but 0 was provided."},
      {"Game.Sprite.FindURI('a', nil, nil, nil)",
       "Function 'Game::Sprite::FindURI' expected 1 to 3 arguments, but 4 was provided."},
      {"s:AddInstance(d, t)", "Function 'Game::Sprite::AddInstance' expected 3 argument(s), but 2 was provided."},
      {"s:Finish()", "Function 'Game::Sprite::Finish' expected 1 argument(s), but 0 was provided."},
      {"s:UpdateAPI('x')", "Function 'Game::Sprite::UpdateAPI' expected 2 argument(s), but 1 was provided."},
  });
  EXPECT_EQ(mSprite->mCalls, (std::vector<std::string>{"self kept", "self removed", "none kept"}));
  // Without a class the lookup makes no placeholder; a sprite of the
  // project is found there and comes back as a sprite.
  {
    LogCapture log;
    ASSERT_EQ(Try("assert(" HOLDS_OBJECT "(Game.Sprite.FindURI('nowhere')) == 0)"), "");
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: Type"));
  }
  mSprite->m_Name = "hero";
  mProject->m_Resources.push_back(mSprite);
  Global("p", mProject);
  EXPECT_EQ(Try("local found = Game.Sprite.FindURI('hero', p) assert(found == s and found:GetURI() == s:GetURI()) "
                "assert(found:GetNextInstance(found, Root.null) == d)"),
            "");
}

// ApplyDefault gives the sprite a new data with the configured axes and the
// default counts; the old data lives on only where something holds it.
TEST_F(SpriteBindings, ApplyDefaultMakesANewDataWithTheConfiguredAxes) {
  ASSERT_EQ(mConfig->m_DefaultAxisX, Root::Vector3(32.f, 0.f, 0.f));
  mConfig->m_DefaultAxisY = Root::Vector3(0.f, 32.f, 0.f);
  mConfig->m_DefaultAxisZ = Root::Vector3(0.f, 0.f, 32.f);
  ExpectLua({
      {"local old = s:GetNextInstance(s, Root.null) s:ApplyDefault() local n = s:GetNextInstance(s, Root.null) "
       "assert(n ~= old and old == d) "
       "assert(n.TileAxisX.X == 32 and n.TileAxisX.Y == 0 and n.TileAxisX.Z == 0) "
       "assert(n.TileAxisY.X == 0 and n.TileAxisY.Y == 32 and n.TileAxisY.Z == 0) "
       "assert(n.TileAxisZ.X == 0 and n.TileAxisZ.Y == 0 and n.TileAxisZ.Z == 32) "
       "assert(n.TileCountX == 8 and n.TileCountY == 8 and n.TileCountZ == 1 and n.TileColumns == 4) "
       "assert(n:_Size_Tiles() == 0 and n:_Size_Assets() == 0 and " HOLDS_OBJECT "(n.Images) == 0)",
       ""},
      // A data made by script keeps zero axes.
      {"local n = Game.SpriteData._New() assert(n.TileAxisX.X == 0 and n.TileAxisZ.Z == 0 and n.TileCountZ == 1) "
       "assert(" HOLDS_OBJECT "(n.Resource) == 0 and " HOLDS_OBJECT "(n.OwnerResource) == 0)",
       ""},
  });
  EXPECT_NE(mSprite->Get_Object().Ptr(), mData.Ptr());
}

// Every tile-count assignment is checked with the other two counts and
// stored whatever the check said; while a resource is primed only the range
// is reported.
TEST_F(SpriteBindings, TileCountsAreReportedAndStoredAnyway) {
  const char* const kRange = "Tile counts must be between 1 and 64.";
  const struct {
    int32_t y, z;
    const char* assignment;
    int32_t stored;
    int level;  // -1: nothing logged
    std::string message;
  } cases[] = {
      {8, 1, "d.TileCountX = 100", 100, TAV::Level::Error, kRange},
      {8, 1, "d.TileCountX = 0", 0, TAV::Level::Error, kRange},
      {8, 1, "d.TileCountX = 16", 16, -1, ""},
      {32, 1, "d.TileCountX = 32", 32, TAV::Level::Warning,
       "Large tile count X/Y/Z can cause performance issues: 1024 {32,32,1}"},
      // 4096 is not above the limit.
      {64, 1, "d.TileCountX = 64", 64, TAV::Level::Warning,
       "Large tile count X/Y/Z can cause performance issues: 4096 {64,64,1}"},
      {64, 2, "d.TileCountX = 64", 64, TAV::Level::Error, "Maximum tile count (X*Y*Z) can not exceed 4096: 8192 {64,64,2}"},
      {64, 2, "d:_Set_TileCountX(64)", 64, TAV::Level::Error,
       "Maximum tile count (X*Y*Z) can not exceed 4096: 8192 {64,64,2}"},
  };
  for (const bool priming : {false, true}) {
    if (priming) Root::ObjectResource::s_PrimingResource = mSprite;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.assignment) + (priming ? ", priming" : ""));
      mData->m_TileCountX = 8;
      mData->m_TileCountY = c.y;
      mData->m_TileCountZ = c.z;
      LogCapture log;
      ASSERT_EQ(Try(c.assignment), "");
      EXPECT_EQ(mData->m_TileCountX, c.stored);
      EXPECT_EQ(Try("assert(d.TileCountX == " + std::to_string(c.stored) + ")"), "");
      const bool said = c.level >= 0 && (!priming || c.message == kRange);
      EXPECT_EQ(log.Count(), said ? 1u : 0u);
      if (said) EXPECT_TRUE(log.Has(c.level, c.message));
    }
  }
  // Y and Z check the counts they would make in their own places.
  Root::ObjectResource::s_PrimingResource.reset();
  mData->m_TileCountX = 64;
  mData->m_TileCountY = 8;
  mData->m_TileCountZ = 1;
  LogCapture log;
  ASSERT_EQ(Try("d.TileCountY = 32 d.TileCountZ = 65"), "");
  EXPECT_EQ(log.Messages(),
            (std::vector<std::string>{"Large tile count X/Y/Z can cause performance issues: 2048 {64,32,1}", kRange}));
  EXPECT_EQ(mData->m_TileCountY, 32);
  EXPECT_EQ(mData->m_TileCountZ, 65);
}

// The structures of the data are lent: a write through one changes the
// data; an assignment copies the value.
TEST_F(SpriteBindings, TheDatasVectorsAreLentAndAssignedByCopy) {
  ASSERT_EQ(Try("d.TileAxisX.X = 5 d.DefaultTrackOrientation.W = 0.5 "
                "local v = Root.Vector3(1, 2, 3) d.TileAxisY = v v.X = 9 "
                "local q = d.DefaultSpriteOrientation d.DefaultSpriteOrientation = Root.Vector4(1, 0, 0, 0) "
                "assert(q.X == 1 and q.W == 0)"),
            "");
  EXPECT_EQ(mData->m_TileAxisX.m_X, 5.f);
  EXPECT_EQ(mData->m_DefaultTrackOrientation.m_W, 0.5f);
  EXPECT_EQ(mData->m_TileAxisY, Root::Vector3(1.f, 2.f, 3.f));
  EXPECT_EQ(mData->m_DefaultSpriteOrientation, Root::Vector4(1.f, 0.f, 0.f, 0.f));
  // The image list is held as given.
  ASSERT_EQ(Try("local list = Root.ImageList() d.Images = list assert(d.Images == list and d:_Get_Images() == list)"),
            "");
  EXPECT_TRUE(mData->m_Images);
  // The strict conversion takes no other structure.
  EXPECT_NE(Try("d.TileAxisZ = Root.Vector4(1, 2, 3, 4)"), "");
  EXPECT_EQ(mData->m_TileAxisZ, mConfig->m_DefaultAxisZ);
}

// What each array of the data does to the element it takes in: tiles,
// animations and shapes point back through Parent, models through
// ParentInstance, assets not at all; every member that puts an element in
// links it, those that take one out leave the link; an empty element is
// refused by the single-element members and stored unlinked by the
// whole-array setter.
TEST_F(SpriteBindings, TheDatasArraysLinkWhatTheyTakeIn) {
  const struct {
    const char* array;
    const char* make;
    const char* link;  // empty: no back link
    const char* empty;  // an empty element (none for the unlinked array)
  } arrays[] = {
      {"Tiles", "Game.SpriteTile._New()", "Parent", "Game.SpritePose._New().Parent"},
      {"Animations", "Game.SpriteAnimation._New()", "Parent", "Game.SpriteAnimationFrame._New().Parent"},
      {"PhysicsShapes", "Game.ShapeBox._New()", "Parent", "Root.null"},
      {"Models", "Root.Model._New()", "ParentInstance", "Root.null"},
      {"Assets", "Game.SpriteAsset._New()", "", ""},
  };
  for (const auto& c : arrays) {
    SCOPED_TRACE(c.array);
    const std::string A = c.array;
    const std::string make = c.make;
    const std::string linked = std::string(c.link).empty()
                                   ? "local function linked(x) return true end "
                                   : std::string("local function linked(x) return x.") + c.link + " == d end ";
    const std::string unlinked = std::string(c.link).empty()
                                     ? "local function unlinked(x) return true end "
                                     : std::string("local function unlinked(x) return " HOLDS_OBJECT "(x.") + c.link +
                                           ") == 0 end ";
    // Each member that puts one in.
    ASSERT_EQ(Try(linked + unlinked + "d." + A + " = {} local e = {} for i = 1, 6 do e[i] = " + make + " end " +
                  "for i = 1, 6 do assert(unlinked(e[i])) end " + "d:_Add_" + A + "(e[1]) d:_InsertAt_" + A +
                  "(0, e[2]) d:_Insert_" + A + "(e[1], e[3]) " + "d:_Add_" + A + "(e[6]) d:_SetAt_" + A +
                  "(3, e[4]) d:_SetBackAt_" + A + "(0, e[5]) " + "assert(d:_Size_" + A + "() == 4 and d:_GetAt_" + A +
                  "(0) == e[2] and d:_GetAt_" + A + "(1) == e[3]) " + "assert(d:_GetBackAt_" + A +
                  "(1) == e[1] and d:_GetBackAt_" + A + "(0) == e[5]) " +
                  "for i = 1, 5 do assert(linked(e[i]), i) end " +
                  // e[6] was overwritten by _SetAt_ and keeps the link.
                  "assert(linked(e[6])) " + "d:_RemoveAt_" + A + "(0) d:_Remove_" + A + "(e[3]) d:_Clear_" + A +
                  "() " + "assert(d:_Size_" + A + "() == 0) for i = 1, 6 do assert(linked(e[i]), i) end " +
                  // The whole array.
                  "local f = " + make + " d." + A + " = {f} assert(linked(f) and d:_GetAt_" + A + "(0) == f)"),
              "");
    if (!*c.empty) continue;
    const std::string empty = c.empty;
    for (const std::string member : {"_Add_" + A + "(" + empty + ")", "_InsertAt_" + A + "(0, " + empty + ")",
                                     "_SetAt_" + A + "(0, " + empty + ")", "_SetBackAt_" + A + "(0, " + empty + ")",
                                     "_Insert_" + A + "(d:_GetAt_" + A + "(0), " + empty + ")"}) {
      SCOPED_TRACE(member);
      LogCapture log;
      ASSERT_EQ(Try("d:" + member + " assert(d:_Size_" + A + "() == 1 and " HOLDS_OBJECT "(d:_GetAt_" + A + "(0)) == 1)"),
                "");
      EXPECT_EQ(log.Messages(), std::vector<std::string>{"Cannot store an empty element in 'Game.SpriteData." + A + "'."});
      EXPECT_TRUE(log.Has(TAV::Level::Error, "Cannot store an empty element in 'Game.SpriteData." + A + "'."));
    }
    LogCapture log;
    ASSERT_EQ(Try("local g = " + make + " d." + A + " = {g, " + empty + "} assert(d:_Size_" + A +
                  "() == 2 and d:_GetAt_" + A + "(0)." + c.link + " == d and " HOLDS_OBJECT "(d:_GetAt_" + A + "(1)) == 0)"),
              "");
    EXPECT_EQ(log.Count(), 0u);
  }
}

// A value of the wrong kind is raised as an error and stores nothing.
TEST_F(SpriteBindings, ValuesOfTheWrongKindAreRaisedAndStoreNothing) {
  mData->Func__Add_Tiles(mTile);
  ExpectLua({
      {"d.Tiles = 5", "Array expected but non-array was provided."},
      {"d.Tiles = {t, d}", "Value of type 'Game.SpriteTile' expected; found: Class__StrongPtr__Game__SpriteData"},
      {"d:_Add_Tiles(d)", "Value of type 'Game.SpriteTile' expected; found: Class__StrongPtr__Game__SpriteData"},
      {"d.Resource = t", "Value of type 'Root.ObjectResource' expected; found: Class__StrongPtr__Game__SpriteTile"},
      {"d.TileAxisX = 3", "Value of type 'Root.Vector3' expected; found: void"},
      {"d.Models = {Game.SpriteTile._New()}",
       "Value of type 'Root.Model' expected; found: Class__StrongPtr__Game__SpriteTile"},
      {"t.Poses = {Game.SpriteSequence._New()}",
       "Value of type 'Game.SpritePose' expected; found: Class__StrongPtr__Game__SpriteSequence"},
      {"t.Parent = Game.SpriteTile._New()",
       "Value of type 'Game.SpriteData' expected; found: Class__StrongPtr__Game__SpriteTile"},
      {"t.BoundingBox = Root.Vector3(1, 2, 3)", "Value of type 'Root.Box' expected; found: Class__NewCPtr__Root__Vector3"},
      {"a.ModelTextureImageIndices = 4", "Array expected but non-array was provided."},
      {"s:Select(d)", "Array expected but non-array was provided."},
  });
  EXPECT_EQ(mData->m_Tiles.size(), 1);
  EXPECT_FALSE(mData->m_Resource.lock());
  EXPECT_EQ(mData->m_TileAxisX, mConfig->m_DefaultAxisX);
  EXPECT_TRUE(mData->m_Models.empty());
  EXPECT_TRUE(mTile->m_Poses.empty());
  EXPECT_EQ(mTile->m_Parent.lock().Ptr(), mData.Ptr());
  EXPECT_EQ(mTile->m_BoundingBox, Root::Box());
  EXPECT_TRUE(mAsset->m_ModelTextureImageIndices.empty());
}

// The assets point at nothing: an empty one is stored like any other.
TEST_F(SpriteBindings, AnEmptyAssetIsStoredSilently) {
  LogCapture log;
  ASSERT_EQ(Try("d:_Add_Assets(Root.null) d:_Add_Assets(a) d:_SetAt_Assets(1, Root.null) "
                "assert(d:_Size_Assets() == 2 and " HOLDS_OBJECT "(d:_GetAt_Assets(1)) == 0)"),
            "");
  EXPECT_EQ(log.Count(), 0u);
}

// A tile's Parent and Index: set by the array, kept after removal while
// Index reads -1; Parent assigned alone adds the tile nowhere.
TEST_F(SpriteBindings, ATilesIndexIsItsPlaceInItsDatasTiles) {
  ExpectLua({
      {"assert(t.Index == -1 and " HOLDS_OBJECT "(t.Parent) == 0)", ""},
      {"d:_Add_Tiles(Game.SpriteTile._New()) d:_Add_Tiles(Game.SpriteTile._New()) d:_Add_Tiles(t) "
       "assert(t.Index == 2 and t:_Get_Index() == 2 and t.Parent == d)",
       ""},
      {"d:_RemoveAt_Tiles(2) assert(t.Index == -1 and t.Parent == d and d:_Size_Tiles() == 2)", ""},
      {"local u = Game.SpriteTile._New() u.Parent = d assert(u.Parent == d and u.Index == -1 and d:_Size_Tiles() == 2)",
       ""},
      // The table is a copy: changing it changes nothing in the data.
      {"local tiles = d.Tiles tiles[1] = t tiles[3] = t assert(#d.Tiles == 2 and d.Tiles ~= tiles and d:_GetAt_Tiles(0) ~= t)",
       ""},
  });
  // A read-only property takes no value.
  ASSERT_EQ(Try("t.Index = 3"), "");
  EXPECT_EQ(Try("assert(t.Index == -1)"), "");
}

// The factories and clones from Lua: a clone is a new object of the class
// (a tile's clone owns clones of its poses, a data's clone clones of its
// tiles, each pointing at its own owner); positions outside an array are
// logged by the array, never raised.
TEST_F(SpriteBindings, ClonesAreNewObjectsAndBadPositionsAreLogged) {
  mData->Func__Add_Tiles(mTile);
  mTile->Func__Add_Poses(SpritePose::Func__New());
  ExpectLua({
      {"local c = t:_Clone() assert(c ~= t and c:_Size_Poses() == 1 and c:_GetAt_Poses(0) ~= t:_GetAt_Poses(0)) "
       "assert(c:_GetAt_Poses(0).Parent == c and c.Parent == d and c.Index == -1)",
       ""},
      {"local c = d:_Clone() assert(c ~= d and c:_Size_Tiles() == 1 and c:_GetAt_Tiles(0) ~= t) "
       "assert(c:_GetAt_Tiles(0).Parent == c and c:_GetAt_Tiles(0).Index == 0 and t.Parent == d)",
       ""},
      {"a.ModelTexturePaths = {'p'} local c = a:_Clone() c:_Add_ModelTexturePaths('q') "
       "assert(c ~= a and a:_Size_ModelTexturePaths() == 1 and c:_Size_ModelTexturePaths() == 2)",
       ""},
      {"local c = s:_Clone() assert(c ~= s and " HOLDS_OBJECT "(c:GetNextInstance(c, Root.null)) == 1) "
       "assert(c:GetNextInstance(c, Root.null) ~= d)",
       ""},
  });
  LogCapture log;
  ASSERT_EQ(Try("assert(" HOLDS_OBJECT "(d:_GetAt_Tiles(3)) == 0 and a:_GetAt_ModelTexturePaths(2) == '') "
                "d:_RemoveAt_Tiles(7) assert(d:_Size_Tiles() == 1)"),
            "");
  const std::vector<std::string> messages = log.Messages();
  ASSERT_EQ(messages.size(), 3u) << testing::PrintToString(messages);
  EXPECT_TRUE(messages[0].ends_with("' array index: 3, size: 1")) << messages[0];
  EXPECT_TRUE(messages[1].ends_with("' array index: 2, size: 1")) << messages[1];
  EXPECT_TRUE(messages[2].ends_with("' array remove index: 7, size: 1")) << messages[2];
  for (const Root::LogEntry& entry : log.Entries()) EXPECT_EQ(entry.Level, TAV::Level::Error) << entry.Message;
}

// OwnerResource and Resource name the sprite the data was read from, and
// read as empty values once the sprite is gone: neither keeps it alive.
TEST_F(SpriteBindings, TheOwnerResourceGoesWithTheSprite) {
  StrongPtr<Sprite> other = Sprite::Func__New();
  other->Func_ApplyDefault();
  Global("r", other);
  Global("held", other->Get_Object());
  ASSERT_EQ(Try("held.Resource = r d.Resource = r "
                "assert(held.OwnerResource == r and held.Resource == r and held:_Get_OwnerResource() == r) "
                "assert(d.OwnerResource == r and d:_Get_Resource() == r)"),
            "");
  EXPECT_EQ(mData->m_Resource.lock().Ptr(), other.Ptr());
  // The data held by the script alone; the sprite by nothing.
  Global("held", other->Get_Object());
  other = nullptr;
  lua_pushnil(mLua);
  lua_setglobal(mLua, "r");
  Collect();
  EXPECT_EQ(Try("assert(" HOLDS_OBJECT "(held.OwnerResource) == 0 and " HOLDS_OBJECT "(held.Resource) == 0) "
                "assert(" HOLDS_OBJECT "(d.OwnerResource) == 0 and " HOLDS_OBJECT "(d.Resource) == 0)"),
            "");
  EXPECT_EQ(Try("assert(d._Set_OwnerResource == nil)"), "");
}

// A new asset's values; its indices are numbers the wrappers never check;
// its two arrays travel as new tables and are edited by their members.
TEST_F(SpriteBindings, AnAssetsIndicesAndTextureListsAreStoredAsGiven) {
  ExpectLua({
      {"local n = Game.SpriteAsset._New() assert(n.Name == '' and n.Visible == 1 and n:_Branch_Visible() == 1) "
       "assert(n.ImageIndex == -1 and n.AnimationIndex == -1 and n.ModelIndex == -1 and n.PhysicsShapeIndex == -1) "
       "assert(n:_Size_ModelTextureImageIndices() == 0 and #n.ModelTexturePaths == 0 and n._Get_Visible == nil)",
       ""},
      {"a.ImageIndex = 1000 a.ModelIndex = -7 a.Visible = 0 assert(a.ImageIndex == 1000 and a.ModelIndex == -7) "
       "assert(a.Visible == 0)",
       ""},
      {"local n = Game.SpriteAsset._New() n.AnimationIndex = 0x100000005 n.Visible = 7 "
       "assert(n.AnimationIndex == 5 and n.Visible == 1)",
       ""},
      {"a.ModelTexturePaths = {'x', 'a'} a:_Insert_ModelTexturePaths('a', 'b') a:_Insert_ModelTexturePaths('q', 'c') "
       "local p = a.ModelTexturePaths assert(#p == 3 and p[1] == 'x' and p[2] == 'b' and p[3] == 'a')",
       ""},
      {"a.ModelTextureImageIndices = {3, 4, 3} a:_Remove_ModelTextureImageIndices(3) "
       "local i = a.ModelTextureImageIndices assert(#i == 2 and i[1] == 4 and i[2] == 3) "
       "a:_Remove_ModelTextureImageIndices(9) assert(a:_Size_ModelTextureImageIndices() == 2)",
       ""},
      {"a.ModelTextureImageIndices = {5, 6} assert(a:_GetBackAt_ModelTextureImageIndices(0) == 6) "
       "a:_SetBackAt_ModelTextureImageIndices(1, 7) assert(a:_GetAt_ModelTextureImageIndices(0) == 7)",
       ""},
      // Two reads are two tables; changing one changes nothing.
      {"a.ModelTexturePaths = {'m', 'n'} local one, two = a.ModelTexturePaths, a.ModelTexturePaths "
       "assert(one ~= two and one[2] == two[2]) one[2] = 'z' one[3] = 'w' "
       "assert(a:_GetAt_ModelTexturePaths(1) == 'n' and a:_Size_ModelTexturePaths() == 2)",
       ""},
      {"a:_InsertAt_ModelTexturePaths(1)",
       "Function 'Game::SpriteAsset::_InsertAt_ModelTexturePaths' expected 2 argument(s), but 1 was provided."},
  });
  EXPECT_EQ(mAsset->m_ImageIndex, 1000);
  EXPECT_EQ(mAsset->m_ModelTexturePaths, (TAV::StringArray{"m", "n"}));
  EXPECT_EQ(mAsset->m_ModelTextureImageIndices, (TAV::Array<int32_t>{7, 6}));
  // An asset in the data's list has no link to it.
  ASSERT_EQ(Try("d:_Add_Assets(a) assert(d:_GetAt_Assets(0) == a and a.Parent == nil)"), "");
}

// A new tile's values; the direction flags are stored as written, bits
// outside the three axes included; its poses point back at it and keep the
// link when they leave.
TEST_F(SpriteBindings, ATilesDirectionsAreStoredAsWrittenAndItsPosesPointBack) {
  ExpectLua({
      {"local n = Game.SpriteTile._New() assert(n.Name == '' and n.RenderGroup == '' and n:_Size_Poses() == 0) "
       "assert(n.DirectionNotches == 8 and n.DirectionAxes == 4 and n.DirectionFlip == 1) "
       "assert(n.DirectionRotateGraphic == 0 and n.DirectionCamera == 0 and n:_Branch_DirectionCamera() == 0) "
       "assert(n.Empty == 1 and n:_Branch_Empty() == 1 and n.Index == -1 and " HOLDS_OBJECT "(n.CachedPrimaryPose) == 0) "
       "local b = n.BoundingBox assert(b.X == 0 and b.Width == 0 and b.Depth == 0)",
       ""},
      {"t.DirectionAxes = 3 assert(t.DirectionAxes == 3) t.DirectionAxes = 9 assert(t.DirectionAxes == 9) "
       "t.DirectionFlip = 6 t.DirectionRotateGraphic = 255 t.DirectionCamera = 1 t.DirectionNotches = -2",
       ""},
      // The low 32 bits are stored and read back zero-extended.
      {"local n = Game.SpriteTile._New() n.DirectionAxes = 0x100000003 n.DirectionFlip = -1 "
       "assert(n.DirectionAxes == 3 and n.DirectionFlip == 4294967295 and n:_Get_DirectionFlip() == 4294967295)",
       ""},
      {"local p = Game.SpritePose._New() t:_Add_Poses(p) assert(p.Parent == t and p.Index == 0) "
       "t:_Clear_Poses() assert(p.Parent == t and p.Index == -1 and t:_Size_Poses() == 0)",
       ""},
      {"local p, q = Game.SpritePose._New(), Game.SpritePose._New() t.Poses = {p, q} "
       "assert(p.Parent == t and q.Parent == t and q.Index == 1) "
       "local poses = t.Poses poses[1] = q assert(t:_GetAt_Poses(0) == p and t.Poses ~= poses)",
       ""},
      {"t.CachedPrimaryPose = t:_GetAt_Poses(1) assert(t.CachedPrimaryPose == t:_GetAt_Poses(1))", ""},
      {"t:_SetBackAt_Poses(0)", "Function 'Game::SpriteTile::_SetBackAt_Poses' expected 2 argument(s), but 1 was provided."},
      {"assert(t._Get_Empty == nil and t._Set_Empty == nil and t._Set_PrimaryPose == nil)", ""},
  });
  EXPECT_EQ(static_cast<uint32_t>(mTile->m_DirectionAxes), 9u);
  EXPECT_EQ(static_cast<uint32_t>(mTile->m_DirectionFlip), 6u);
  EXPECT_EQ(static_cast<uint32_t>(mTile->m_DirectionRotateGraphic), 255u);
  EXPECT_TRUE(mTile->m_DirectionCamera);
  EXPECT_EQ(mTile->m_DirectionNotches, -2);
  // A pose is refused when empty, and the tile keeps its two.
  LogCapture log;
  ASSERT_EQ(Try("t:_Add_Poses(Game.SpriteSequence._New().Parent) assert(t:_Size_Poses() == 2)"), "");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Cannot store an empty element in 'Game.SpriteTile.Poses'."));
}

// The primary pose is the one the configuration names first, else the
// first pose; a tile without poses has none and says nothing.
TEST_F(SpriteBindings, ThePrimaryPoseFollowsTheConfiguredPoses) {
  const StrongPtr<SpritePose> walk = SpritePose::Func__New();
  const StrongPtr<SpritePose> idle = SpritePose::Func__New();
  Global("walk", walk);
  Global("idle", idle);
  ASSERT_EQ(Try("walk.Name = 'Walk' idle.Name = 'Idle' t.Poses = {walk, idle}"), "");
  const struct {
    std::vector<const char*> configured;
    const char* primary;
  } cases[] = {
      {{"Idle", "Walk"}, "idle"},
      {{}, "walk"},
      {{"Run", "Idle"}, "walk"},
      {{"Walk"}, "walk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.primary);
    mConfig->m_SpritePoses.clear();
    for (const char* name : c.configured) mConfig->m_SpritePoses.push_back(name);
    EXPECT_EQ(Try(std::string("assert(t.PrimaryPose == ") + c.primary + " and t:_Get_PrimaryPose() == " + c.primary +
                  ")"),
              "");
  }
  LogCapture log;
  EXPECT_EQ(Try("assert(" HOLDS_OBJECT "(Game.SpriteTile._New().PrimaryPose) == 0)"), "");
  // Without a project there is no configuration: the first pose.
  Root::SystemInfo::Set_AppProject({});
  EXPECT_EQ(Try("assert(t.PrimaryPose == walk)"), "");
  EXPECT_EQ(log.Count(), 0u);
}

// Empty asks the poses: a tile is empty until one of its poses has a
// sequence with a track.
TEST_F(SpriteBindings, ATileIsEmptyUntilAPoseHasATrack) {
  ExpectLua({
      {"local p = Game.SpritePose._New() t:_Add_Poses(p) assert(t.Empty == 1) "
       "local q = Game.SpriteSequence._New() p:_Add_Sequences(q) assert(t.Empty == 1) "
       "q:_Add_Tracks(Game.SpriteSequenceTrack._New()) assert(t.Empty == 0 and t:_Branch_Empty() == 0) "
       "t:_InsertAt_Poses(0, Game.SpritePose._New()) assert(t.Empty == 0)",
       ""},
  });
}

// The box is a cache: the first read of a box without size computes it
// from the tile's tracks; an assigned box with a size is returned as it is,
// in place (a write through the lent box changes the tile's); an assigned
// box without size is computed again.
TEST_F(SpriteBindings, ATilesBoxIsComputedOnlyWhileItHasNoSize) {
  const StrongPtr<Root::Model> model = Root::Model::Func__New();
  const StrongPtr<OpenGL::RFModel> format = OpenGL::RFModel::Func__New();
  format->Set_BoundingBox(Root::Box(0.f, 0.f, 0.f, 1.f, 1.f, 1.f));
  model->Func__Add_Formats(format);
  mData->Func__Add_Models(model);
  const StrongPtr<SpritePose> pose = SpritePose::Func__New();
  const StrongPtr<Game::SpriteSequence> sequence = Game::SpriteSequence::Func__New();
  const StrongPtr<Game::SpriteSequenceTrack> track = Game::SpriteSequenceTrack::Func__New();
  track->m_ModelIndex = 0;
  sequence->Func__Add_Tracks(track);
  pose->Func__Add_Sequences(sequence);
  mTile->Func__Add_Poses(pose);
  // Outside a data the tile keeps the box it holds.
  ASSERT_EQ(Try("local b = t.BoundingBox assert(b.Width == 0 and b.Height == 0 and b.X == 0)"), "");
  mData->Func__Add_Tiles(mTile);
  ExpectLua({
      // The model's unit box turned by the data's default track orientation,
      // a quarter about Z.
      {"local b = t.BoundingBox assert(math.abs(b.X + 1) < 1e-4 and math.abs(b.Width - 1) < 1e-4)", ""},
      {"t.BoundingBox = Root.Box(1, 2, 3, 4, 5, 6) local b = t.BoundingBox "
       "assert(b.X == 1 and b.Y == 2 and b.Z == 3 and b.Width == 4 and b.Height == 5 and b.Depth == 6)",
       ""},
      {"local b = t.BoundingBox b.Width = 2 assert(t.BoundingBox.Width == 2) "
       "t.BoundingBox = Root.Box(7, 7, 7, 7, 0, 0) assert(b.X == 7 and b.Width == 7 and t.BoundingBox.Height == 0)",
       ""},
      {"t:_Set_BoundingBox(Root.Box(9, 9, 9, 0, 0, 0)) local b = t:_Get_BoundingBox() "
       "assert(math.abs(b.X + 1) < 1e-4 and math.abs(b.Width - 1) < 1e-4 and math.abs(b.Y) < 1e-4)",
       ""},
  });
  format->Set_BoundingBox(Root::Box(0.f, 0.f, 0.f, 5.f, 5.f, 5.f));
  ASSERT_EQ(Try("assert(math.abs(t.BoundingBox.Width - 1) < 1e-4)"), "");
}

// The nodes the registration gives the four classes, counted from the
// registry: member nodes carry the registered flag, accessors their script
// function alone; the _Copy nodes hold nothing; the factories alone have
// native invokers.
TEST_F(SpriteBindings, TheFourClassesNodes) {
  const struct {
    const char* name;
    BlockCount count;
  } blocks[] = {
      {"Game.SpriteTile", {53, 17, 36, 52, 11, 1, 1}},
      {"Game.SpriteAsset", {48, 10, 38, 48, 8, 1, 0}},
      {"Game.SpriteData", {108, 20, 88, 107, 16, 1, 1}},
      {"Game.Sprite", {17, 17, 0, 17, 0, 1, 0}},
  };
  std::vector<std::string> misflagged;
  for (const auto& block : blocks) EXPECT_EQ(CountBlock(*mAPI, block.name, misflagged), block.count) << block.name;
  EXPECT_EQ(misflagged, std::vector<std::string>());
  // A property's read and set nodes share its getter and setter.
  for (const char* name : {"Game.SpriteTile", "Game.SpriteAsset", "Game.SpriteData"}) {
    for (const NodePtr& node : mAPI->Find(name)->m_Children) {
      if (!node || !node->Is(Root::Enum_APINodeType::E_property)) continue;
      const std::string path = std::string(name) + ".";
      const NodePtr get = mAPI->Find(path + "_Get_" + node->m_Name);
      const NodePtr branch = mAPI->Find(path + "_Branch_" + node->m_Name);
      const NodePtr set = mAPI->Find(path + "_Set_" + node->m_Name);
      ASSERT_TRUE(get || branch) << node->m_Name;
      EXPECT_TRUE(node->m_ScripterFunction) << node->m_Name;
      EXPECT_EQ((get ? get : branch)->m_ScripterFunction, node->m_ScripterFunction) << node->m_Name;
      EXPECT_EQ(bool(set), bool(node->m_ScripterSetter)) << node->m_Name;
      if (set) EXPECT_EQ(set->m_ScripterFunction, node->m_ScripterSetter) << node->m_Name;
    }
  }
  for (const char* path : {"Game.SpriteTile._Copy", "Game.SpriteData._Copy"}) {
    const NodePtr node = mAPI->Find(path);
    ASSERT_TRUE(node) << path;
    EXPECT_TRUE(node->Has(Root::Enum_APINodeGeneratedFlags::E_registered)) << path;
    EXPECT_FALSE(node->m_ScripterFunction || node->m_ScripterSetter || node->m_ScripterCaller) << path;
  }
  // The booleans read through _Branch_ nodes; the read-only ones have no
  // _Set_ node.
  for (const char* path : {"Game.SpriteTile._Branch_DirectionCamera", "Game.SpriteTile._Branch_Empty",
                           "Game.SpriteAsset._Branch_Visible", "Game.SpriteTile._Set_DirectionCamera",
                           "Game.SpriteAsset._Set_Visible", "Game.SpriteData._Get_OwnerResource"})
    EXPECT_TRUE(mAPI->Find(path)) << path;
  for (const char* path : {"Game.SpriteTile._Get_Empty", "Game.SpriteTile._Set_Empty", "Game.SpriteTile._Get_DirectionCamera",
                           "Game.SpriteAsset._Get_Visible", "Game.SpriteTile._Set_Index",
                           "Game.SpriteTile._Set_PrimaryPose", "Game.SpriteData._Set_OwnerResource"})
    EXPECT_FALSE(mAPI->Find(path)) << path;
}

// The rows of the four classes in the registration table: each class's
// member nodes first, in the order of its description, then its accessors
// property by property; the classes one after another, the sprite last.
TEST_F(SpriteBindings, TheFourClassesRowsStandInTheirOrder) {
  const TAV::RegistrationTable* table = Game::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  const struct {
    const char* name;
    std::vector<std::string> members;
  } classes[] = {
      {"Game.SpriteTile",
       {"_Copy", "Name", "Poses", "Parent", "DirectionCamera", "DirectionNotches", "DirectionAxes", "DirectionFlip",
        "DirectionRotateGraphic", "RenderGroup", "PrimaryPose", "CachedPrimaryPose", "Empty", "Index", "BoundingBox",
        "_New", "_Clone"}},
      {"Game.SpriteAsset",
       {"Name", "Visible", "ImageIndex", "AnimationIndex", "ModelIndex", "PhysicsShapeIndex",
        "ModelTextureImageIndices", "ModelTexturePaths", "_New", "_Clone"}},
      {"Game.SpriteData",
       {"_Copy", "OwnerResource", "Resource", "TileColumns", "TileAxisX", "TileAxisY", "TileAxisZ", "TileCountX",
        "TileCountY", "TileCountZ", "DefaultSpriteOrientation", "DefaultTrackOrientation", "Images", "Animations",
        "Models", "PhysicsShapes", "Assets", "Tiles", "_New", "_Clone"}},
      {"Game.Sprite",
       {"_New", "_Clone", "ApplyDefault", "GetNextInstance", "GetInstanceParent", "GetInstanceChildren", "Finish",
        "GetSpawnInstance", "Select", "AddInstance", "RemoveInstances", "MoveInstances", "PropertyChanged",
        "ResourceChanged", "FindURI", "GetURI", "UpdateAPI"}},
  };
  const std::span<const TAV::RegistrationRow> rows = table->Rows();
  int last = -1;
  for (const auto& c : classes) {
    SCOPED_TRACE(c.name);
    const std::string prefix = std::string(c.name) + ".";
    std::vector<std::string> members, accessors;
    int first = -1;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
      const std::string name = rows[i].name ? rows[i].name : "";
      if (!name.starts_with(prefix) || name.find('.', prefix.size()) != std::string::npos) continue;
      if (first < 0) first = i;
      const std::string member = name.substr(prefix.size());
      const NodePtr node = mAPI->Find(name);
      ASSERT_TRUE(node) << name;
      if (TAV::IsSpawnedAccessor(*node)) {
        accessors.push_back(member);
      } else {
        // Every member before the first accessor.
        EXPECT_TRUE(accessors.empty()) << member;
        members.push_back(member);
      }
    }
    EXPECT_GT(first, last);
    last = first;
    EXPECT_EQ(members, c.members);
    // Accessors follow their properties' order.
    size_t at = 0;
    for (const std::string& accessor : accessors) {
      while (at < c.members.size() && !accessor.ends_with("_" + c.members[at])) ++at;
      EXPECT_LT(at, c.members.size()) << accessor << " out of order";
    }
  }
  // The eleven array accessors of one array, in the generated order.
  std::vector<std::string> tiles;
  for (const TAV::RegistrationRow& row : rows) {
    const std::string name = row.name ? row.name : "";
    if (name.starts_with("Game.SpriteData._") && name.ends_with("_Tiles")) tiles.push_back(name.substr(16));
  }
  EXPECT_EQ(tiles, (std::vector<std::string>{"_Get_Tiles", "_Set_Tiles", "_GetAt_Tiles", "_GetBackAt_Tiles",
                                             "_Size_Tiles", "_Add_Tiles", "_InsertAt_Tiles", "_Insert_Tiles",
                                             "_RemoveAt_Tiles", "_Remove_Tiles", "_SetAt_Tiles", "_SetBackAt_Tiles",
                                             "_Clear_Tiles"}));
}

// The sprite's resolver stands before its FindURI, which scripts call as a
// static function.
TEST_F(SpriteBindings, TheSpriteResolvesURIsThroughItsFindURI) {
  const NodePtr type = mAPI->Find("Game.Sprite");
  ASSERT_TRUE(type);
  EXPECT_TRUE(type->m_TypeFindURI);
  const NodePtr find = mAPI->Find("Game.Sprite.FindURI");
  ASSERT_TRUE(find && find->m_ScripterFunction);
  const TAV::RegistrationTable* table = Game::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  const std::span<const TAV::RegistrationRow> rows = table->Rows();
  int findURI = -1, changed = -1;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const std::string name = rows[i].name ? rows[i].name : "";
    if (name == "Game.Sprite.FindURI") findURI = i;
    if (name == "Game.Sprite.ResourceChanged") changed = i;
  }
  ASSERT_GT(findURI, 0);
  EXPECT_TRUE(rows[findURI - 1].step) << "no resolver step before Game.Sprite.FindURI";
  EXPECT_EQ(changed, findURI - 2);
}

#undef HOLDS_OBJECT

}  // namespace sprite_binding
}  // namespace tavtest
