// A whole-array setter stores an array as it is given, empty elements too:
// the walks a script reaches over such arrays pass the empty elements by.
// The tick of a scene and of its objects, the draw of a scene (its objects,
// a tile patch and an actor on a sprite whose tiles, poses, sequences and
// tracks hold empty elements) and the finish stages of a scene resource.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../opengl/RecordingGL.h"
#include "ActiveRenderer.h"
#include "RunningGameFixture.h"
#include "kit/LogCapture.h"
#include "plugins/game/actor/Actor.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/game/tile/Tilepatch.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/root/resource/InternalFormat.h"

namespace tavtest {
namespace {

using namespace Game;
using TAV::StrongPtr;

class GameSchemeWalks : public RunningGame {
 protected:
  void SetUp() override {
    RunningGame::SetUp();
    mScene = Scene::Func__New();
    mScene->m_Name = "Scene";
    mScene->m_Frozen = false;
    mScene->m_AlwaysProcess = true;
    mScene->m_OwnerInstance = mScene;
    // A holds an empty child before B.
    mA = Named("A");
    mB = Named("B");
    mScene->Func__Add_Children(mA);
    mA->Set_Children({StrongPtr<Object>(), mB});
  }
  void TearDown() override {
    mA = mB = {};
    mScene = {};
    RunningGame::TearDown();
  }
  StrongPtr<Object> Named(const char* name) {
    StrongPtr<Object> object = Object::Func__New();
    object->m_Name = name;
    object->m_OwnerInstance = mScene;
    return object;
  }
  // A loaded sprite whose data holds, at every level, an empty element
  // before the live one: tile 1 has pose "Walk" with a sequence holding a
  // track, which shows model 0, an empty one.
  static StrongPtr<Sprite> SpriteWithGaps() {
    const StrongPtr<SpriteSequenceTrack> track = SpriteSequenceTrack::Func__New();
    track->m_ModelIndex = 0;
    const StrongPtr<SpriteSequence> sequence = SpriteSequence::Func__New();
    sequence->Set_Tracks({StrongPtr<SpriteSequenceTrack>(), track});
    const StrongPtr<SpritePose> pose = SpritePose::Func__New();
    pose->m_Name = "Walk";
    pose->Set_Sequences({StrongPtr<SpriteSequence>(), sequence});
    const StrongPtr<SpriteTile> tile = SpriteTile::Func__New();
    tile->Set_Poses({StrongPtr<SpritePose>(), pose});
    const StrongPtr<SpriteData> data = SpriteData::Func__New();
    data->Set_Tiles({StrongPtr<SpriteTile>(), tile});
    data->Set_Animations({StrongPtr<SpriteAnimation>()});
    data->Set_Models({StrongPtr<Root::Model>()});
    data->Set_PhysicsShapes({StrongPtr<Shape>()});
    const StrongPtr<Sprite> sprite = Sprite::Func__New();
    data->m_Resource = sprite;
    sprite->m_Object = data;
    const StrongPtr<Root::RFInternal> format = Root::RFInternal::Func__New();
    format->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
    sprite->Func__Add_Formats(format);
    return sprite;
  }
  // No entry at Warning or above since the capture.
  static void ExpectQuiet(const LogCapture& log) {
    for (const Root::LogEntry& entry : log.Entries()) EXPECT_LT(entry.Level, TAV::Level::Warning) << entry.Message;
  }

  StrongPtr<Scene> mScene;
  StrongPtr<Object> mA, mB;
};

TEST_F(GameSchemeWalks, TicksPassAnEmptyChildBy) {
  Root::SystemInfo::Set_TickInterval(0.25f);
  mB->m_Velocity = Root::Vector3(4, 0, 0);
  LogCapture log;
  mScene->Func_SceneTick();
  EXPECT_EQ(mB->m_Position, Root::Vector3(1, 0, 0));
  mA->Func_Tick();
  EXPECT_EQ(mB->m_Position, Root::Vector3(2, 0, 0));
  mA->Func_MatrixUnprepare();
  EXPECT_EQ(mScene->Func_GetAllChildren().size(), 2);
  ExpectQuiet(log);
}

TEST_F(GameSchemeWalks, DrawingPassesEmptyElementsBy) {
  RecordingGL gl;
  ActiveRenderer active;
  const StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Func__New();
  active.Install(renderer);
  const StrongPtr<OpenGL::RenderContext> context = OpenGL::RenderContext::Func__New();
  const StrongPtr<Sprite> sprite = SpriteWithGaps();
  const StrongPtr<Tilepatch> patch = Tilepatch::Func__New();
  mB->Func__Add_Children(patch);
  patch->Set_Sprite(sprite);
  patch->Func_SetTileSpriteTile(0, 1);
  const StrongPtr<Actor> actor = Actor::Func__New();
  mB->Func__Add_Children(actor);
  actor->Func__Add_Layers(ActorLayer(sprite, 1, Root::ColorHDR(1, 1, 1, 1), -1));
  ActorPose walking;
  walking.m_Name = "Walk";
  actor->Func__Add_Poses(walking);
  LogCapture log;
  for (const auto phase : {OpenGL::Renderer::Enum_RenderPhase::E_ShadowMap, OpenGL::Renderer::Enum_RenderPhase::E_Draw,
                           OpenGL::Renderer::Enum_RenderPhase::E_HitTest}) {
    renderer->m_CurrentPhase = phase;
    mScene->Func_Draw(context);
  }
  // The walk reached the objects behind the empty child.
  EXPECT_FALSE(mScene->mRenderRecords.empty());
  ExpectQuiet(log);
  active.Restore();
}

TEST_F(GameSchemeWalks, TheFinishStagesPassAnEmptyChildBy) {
  const StrongPtr<SceneResource> resource = SceneResource::Func__New();
  resource->m_Name = "Level";
  resource->Func_ApplyDefault();
  std::vector<std::string> created;
  mScene->m_Frozen = true;
  LogCapture log;
  resource->Func_Finish(mScene);
  TAV::gEngine->mStarted = true;
  StartFrames();
  for (int i = 0; i < 4 && !mScene->m_Finished; ++i) RunFrame(0.02);
  EXPECT_TRUE(mScene->m_Finished);
  std::vector<std::string> walked;
  for (Root::ObjectResource::InstancePtr at = resource->Func_GetNextInstance(mScene, nullptr); at;
       at = resource->Func_GetNextInstance(mScene, at))
    walked.push_back(at->m_Name);
  EXPECT_EQ(walked, (std::vector<std::string>{"Scene", "A", "B"}));
  ExpectQuiet(log);
}

}  // namespace
}  // namespace tavtest
