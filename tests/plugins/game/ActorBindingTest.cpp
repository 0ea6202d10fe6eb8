// The script faces of actor layers, actor poses and the actor, driven from
// Lua on the live script host, and their nodes as the registration leaves
// them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "GameLuaHost.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "kit/LogCapture.h"
#include "model/api/APINode.h"
#include "plugins/game/actor/Actor.h"
#include "plugins/root/resource/InternalFormat.h"

namespace tavtest {
namespace actor_binding {

using NodePtr = TAV::StrongPtr<Root::APINode>;

struct LuaCase {
  const char* code;
  // The error the chunk raises, empty when it runs through.
  const char* error;
};

class GameActorLua : public GameLuaHost {
 protected:
  void SetUp() override {
    GameLuaHost::SetUp();
    // What a sprite still loading would make wait.
    mContext = new TAV::ScriptContext(TAV::gEngine);
    TAV::gEngine->mContext = mContext;
    mActor = Game::Actor::Func__New();
    mSprite = Game::Sprite::Func__New();
    SetGlobal("a", mActor, mActor->GetType().lock());
    SetGlobal("sprite", mSprite, mSprite->GetType().lock());
  }
  void TearDown() override {
    mActor = {};
    mSprite = {};
    TAV::gEngine->mContext = nullptr;
    delete mContext;
    GameLuaHost::TearDown();
  }
  void Expect(std::initializer_list<LuaCase> cases) {
    for (const LuaCase& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
  }
  // Gives the sprite loaded data of one tile with a "Walk" pose of one
  // sequence lasting `length`, and shows it in a layer of the actor.
  void ShowWalk(float length) {
    const auto data = Game::SpriteData::Func__New();
    const auto tile = Game::SpriteTile::Func__New();
    const auto pose = Game::SpritePose::Func__New();
    pose->m_Name = "Walk";
    pose->m_SequenceDuration = length;
    pose->Func__Add_Sequences(Game::SpriteSequence::Func__New());
    tile->Func__Add_Poses(pose);
    data->Func__Add_Tiles(tile);
    mSprite->m_Object = data;
    const auto format = Root::RFInternal::Func__New();
    format->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
    mSprite->Func__Add_Formats(format);
    mActor->m_Layers.push_back(Game::ActorLayer(mSprite, 0, Root::ColorHDR(1, 1, 1, 1), -1));
  }

  TAV::ScriptContext* mContext = nullptr;
  TAV::StrongPtr<Game::Actor> mActor;
  TAV::StrongPtr<Game::Sprite> mSprite;
};

TEST_F(GameActorLua, LayersAndPosesAreMadeByEitherFormWithTheirDefaults) {
  Expect({
      {"local l = Game.ActorLayer._New2(sprite, 3) "
       "assert(l.Sprite == sprite and l.Tile == 3 and l.Attachment == -1) "
       "assert(l.TintColor.Red == 1 and l.TintColor.Green == 1 and l.TintColor.Blue == 1 and l.TintColor.Alpha == 1)",
       ""},
      {"local l = Game.ActorLayer._New2(sprite, 2, Root.ColorHDR._New2(0.5, 0, 0, 1), 4) "
       "assert(l.Tile == 2 and l.TintColor.Red == 0.5 and l.Attachment == 4)",
       ""},
      // The class table picks the form by the values it is given.
      {"local l = Game.ActorLayer(sprite, 3) assert(l.Sprite == sprite and l.Tile == 3 and l.Attachment == -1)", ""},
      {"local l = Game.ActorLayer() assert(l.Tile == 0 and l.Attachment == -1 and l.TintColor.Alpha == 1)", ""},
      {"Game.ActorLayer._New2(sprite)",
       "Function 'Game::ActorLayer::_New2' expected 2 to 4 arguments, but 1 was provided."},
      {"local p = Game.ActorPose._New2('Walk') "
       "assert(p.Name == 'Walk' and p.Speed == 1 and p.Time == 0 and p.Limit == 0) "
       "assert(p.EndTime == 0 and p.Duration == 0 and p.Counter == 0)",
       ""},
      // Time third, Duration last: the pose's own order.
      {"local p = Game.ActorPose._New2('Run', 2, 0.5, 3, 0.75, 4) "
       "assert(p.Speed == 2 and p.Time == 0.5 and p.Limit == 3 and p.EndTime == 0.75 and p.Duration == 4)",
       ""},
      {"local p = Game.ActorPose._New() assert(p.Name == '' and p.Speed == 1 and p.Counter == 0)", ""},
  });
}

TEST_F(GameActorLua, AWrongSpriteIsRefusedWithTheConversionsError) {
  const std::string error = Try("Game.ActorLayer._New2(Game.Object._New(), 1)");
  EXPECT_NE(error.find("Value of type '"), std::string::npos) << error;
  // A tint that is no colour structure: the strict structure pull's error.
  EXPECT_EQ(Try("Game.ActorLayer._New2(sprite, 1, Root.Vector3._New2(1, 2, 3))"),
            "Value of type 'Root.ColorHDR' expected; found: Class__NewCPtr__Root__Vector3");
}

TEST_F(GameActorLua, AnEmptyBoxIsTakenFromTheTilesTheLayersShow) {
  ShowWalk(1.f);
  TAV::DynamicCast<Game::SpriteData>(mSprite->m_Object)->m_Tiles[0]->m_BoundingBox =
      Root::Box(-1.f, -2.f, 0.f, 2.f, 4.f, 8.f);
  Expect({
      {"local b = a.BoundingBox assert(b.X == -1 and b.Y == -2 and b.Width == 2 and b.Height == 4 and b.Depth == 8)",
       ""},
      // A box of a size of its own is kept as given.
      {"a.BoundingBox = Root.Box._New2(0, 0, 0, 1, 1, 1) assert(a.BoundingBox.Width == 1 and a.BoundingBox.Depth == 1)",
       ""},
  });
  EXPECT_EQ(mActor->Get_BoundingBox(), Root::Box(0.f, 0.f, 0.f, 1.f, 1.f, 1.f));
}

TEST_F(GameActorLua, PlayPoseReadsSpeedThenDurationAndLogsWhenGivenBoth) {
  ShowWalk(3.f);
  struct Case {
    const char* code;
    float speed;
    bool error;
  };
  const Case cases[] = {
      {"a:PlayPose('Walk', 2)", 2.f, false},
      {"a:PlayPose('Walk', 0, 1.5)", 2.f, false},
      {"a:PlayPose('Walk', 1, 1.5)", 2.f, true},
      {"a:PlayPose('Walk')", 1.f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    mActor->m_Poses.clear();
    LogCapture log;
    EXPECT_EQ(Try(c.code), "");
    ASSERT_EQ(mActor->m_Poses.size(), 1);
    EXPECT_FLOAT_EQ(mActor->m_Poses[0].m_Speed, c.speed);
    EXPECT_EQ(mActor->m_Poses[0].m_Limit, 0);
    EXPECT_EQ(log.Has(TAV::Level::Error, "Cannot specify both duration and speed when playing pose: Walk"), c.error)
        << testing::PrintToString(log.Messages());
  }
  Expect({
      {"a:PlayPose('Walk', 1, 0, 2, 0.5, 0.75) local p = a.Poses[1] "
       "assert(p.Limit == 2 and p.Time == 0.5 and p.EndTime == 0.75)",
       ""},
      {"a:PlayPose()", "Function 'Game::Actor::PlayPose' expected 1 to 6 arguments, but 0 was provided."},
      {"assert(a:PoseDuration('Walk') == 3 and a:PoseDuration('Jump') == 0)", ""},
  });
}

TEST_F(GameActorLua, LayersAreLentInPlaceAndReplacedByCopies) {
  Expect({
      {"a:_Add_Layers(Game.ActorLayer(sprite, 1)) a.Layers[1].Tile = 4 assert(a.Layers[1].Tile == 4)", ""},
      {"local t = {Game.ActorLayer(sprite, 7), Game.ActorLayer(sprite, 8)} a.Layers = t t[1].Tile = 9 "
       "assert(a:_Size_Layers() == 2 and a.Layers[1].Tile == 7 and a.Layers[2].Tile == 8)",
       ""},
      {"a:_GetAt_Layers(0).Attachment = 2 assert(a.Layers[1].Attachment == 2)", ""},
  });
  ASSERT_EQ(mActor->m_Layers.size(), 2);
  EXPECT_EQ(mActor->m_Layers[0].m_Tile, 7);
  EXPECT_EQ(mActor->m_Layers[0].m_Attachment, 2);
}

TEST_F(GameActorLua, PosesAreReadFromTheBackAndStoppedByName) {
  Expect({
      {"a:_Add_Poses(Game.ActorPose._New2('Walk')) a:_Add_Poses(Game.ActorPose._New2('Run')) "
       "a:_Add_Poses(Game.ActorPose._New2('Walk', 2)) "
       "assert(a:_GetBackAt_Poses(0).Name == 'Walk' and a:_GetBackAt_Poses(0).Speed == 2) "
       "assert(a:_GetBackAt_Poses(1).Name == 'Run')",
       ""},
      {"a:StopPose('Walk') assert(a:_Size_Poses() == 1 and a.Poses[1].Name == 'Run')", ""},
      {"a:StopPose()", "Function 'Game::Actor::StopPose' expected 1 argument(s), but 0 was provided."},
  });
}

TEST_F(GameActorLua, TheObjectMembersListedAgainAreTheActorsOwn) {
  Expect({
      // The box computed from no layers stays the stored one.
      {"a.BoundingBox = Root.Box._New() local b = a.BoundingBox assert(b.Width == 0)", ""},
      {"a:Tick()", ""},
      {"a:Draw()", "Function 'Game::Actor::Draw' expected 1 argument(s), but 0 was provided."},
      {"a:DrawProcess()", "Function 'Game::Actor::DrawProcess' expected 1 argument(s), but 0 was provided."},
      {"a.TintSpecular.Red = 0.25 assert(a.TintSpecular.Red == 0.25 and a.TintColor.Red == 1)", ""},
  });
  EXPECT_FLOAT_EQ(mActor->m_TintSpecular.m_Red, 0.25f);
}

TEST_F(GameActorLua, TheThreeClassesNodesAreBoundAsTheirKindsAsk) {
  // The counts of member and accessor nodes are held with the rest of the
  // stretch (ShapeRegistrationTest.cpp); here: every node has its Lua function.
  for (const char* path : {"Game.ActorLayer", "Game.ActorPose", "Game.Actor"}) {
    for (const NodePtr& child : mAPI->Find(path)->m_Children) {
      if (child && !child->m_Name.empty() && !child->Is(Root::Enum_APINodeType::E_arg))
        EXPECT_TRUE(child->m_ScripterFunction) << path << "." << std::string(child->m_Name);
    }
  }
  // The actor's member nodes: its own, then what it names again of the object.
  std::set<std::string> members;
  for (const NodePtr& child : mAPI->Find("Game.Actor")->m_Children)
    if (child && child->Has(Root::Enum_APINodeGeneratedFlags::E_registered)) members.insert(child->m_Name);
  EXPECT_EQ(members, (std::set<std::string>{"TintColor", "TintSpecular", "Layers", "Poses", "PlayPose", "StopPose",
                                             "PoseDuration", "_New", "_Clone", "BoundingBox", "DrawProcess", "Draw",
                                             "Tick"}));
  EXPECT_FALSE(mAPI->Find("Game.ActorLayer._Clone"));
  EXPECT_FALSE(mAPI->Find("Game.ActorPose._Clone"));
  // The constructors run from node calls, each form by its own invoker.
  for (const char* type : {"Game.ActorLayer.", "Game.ActorPose."}) {
    const NodePtr made = mAPI->Find(std::string(type) + "_New");
    const NodePtr made2 = mAPI->Find(std::string(type) + "_New2");
    ASSERT_TRUE(made && made2) << type;
    EXPECT_TRUE(made->m_ScripterCaller && made2->m_ScripterCaller) << type;
    EXPECT_NE(made->m_ScripterCaller, made2->m_ScripterCaller) << type;
  }
  // The box listed again has the actor's own wrappers and no accessors.
  const NodePtr box = mAPI->Find("Game.Actor.BoundingBox");
  const NodePtr objectBox = mAPI->Find("Game.Object.BoundingBox");
  ASSERT_TRUE(box && objectBox);
  EXPECT_TRUE(box->m_ScripterFunction && box->m_ScripterSetter);
  EXPECT_NE(box->m_ScripterFunction, objectBox->m_ScripterFunction);
  EXPECT_NE(box->m_ScripterSetter, objectBox->m_ScripterSetter);
  EXPECT_FALSE(mAPI->Find("Game.Actor._Get_BoundingBox"));
  EXPECT_FALSE(mAPI->Find("Game.Actor._Set_BoundingBox"));
  EXPECT_NE(mAPI->Find("Game.Actor.Draw")->m_ScripterFunction, mAPI->Find("Game.Object.Draw")->m_ScripterFunction);
}

}  // namespace actor_binding
}  // namespace tavtest
