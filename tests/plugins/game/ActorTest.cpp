// Actors and their poses, run as a script runs them (an engine with a
// current script context): playing a pose at a speed, for a duration or a
// number of cycles, a replayed name, a sprite still loading, stopping, the
// tick's end rules and frozen scenes, the pose's length, the layers'
// merged tile boxes, and the stored form with each layer's sprite by URI.
#include <gtest/gtest.h>

#include <vector>

#include "GameAPIFixture.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "kit/LogCapture.h"
#include "model/project/Project.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/actor/Actor.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/root/resource/InternalFormat.h"

namespace tavtest {
namespace {

using Game::Actor;
using Game::ActorLayer;
using Game::ActorPose;
using TAV::StrongPtr;

constexpr const char* kBoth = "Cannot specify both duration and speed when playing pose: Walk";

class GameActor : public GameAPI {
 protected:
  void SetUp() override {
    GameAPI::SetUp();
    TAV::gEngine = new TAV::Engine();
    mContext = new TAV::ScriptContext(TAV::gEngine);
    TAV::gEngine->mContext = mContext;
    mActor = Actor::Func__New();
  }
  void TearDown() override {
    mActor = {};
    mSprites.clear();
    TAV::gEngine->mContext = nullptr;
    delete mContext;
    delete TAV::gEngine;
    TAV::gEngine = nullptr;
    GameAPI::TearDown();
  }

  // A sprite whose data has one tile, with a sprite pose of each of these
  // names and sequence durations (each with one sequence), shown by a new
  // layer of the actor; its format's status says whether it has loaded.
  StrongPtr<Game::SpriteTile> AddLayer(const std::vector<std::pair<const char*, float>>& poses,
                                       Root::Enum_ResourceFormatStatus status =
                                           Root::Enum_ResourceFormatStatus::E_Success) {
    const StrongPtr<Game::Sprite> sprite = Game::Sprite::Func__New();
    const StrongPtr<Game::SpriteData> data = Game::SpriteData::Func__New();
    const StrongPtr<Game::SpriteTile> tile = Game::SpriteTile::Func__New();
    for (const auto& [name, duration] : poses) {
      const StrongPtr<Game::SpritePose> pose = Game::SpritePose::Func__New();
      pose->m_Name = name;
      pose->m_SequenceDuration = duration;
      pose->Func__Add_Sequences(Game::SpriteSequence::Func__New());
      tile->Func__Add_Poses(pose);
    }
    data->Func__Add_Tiles(tile);
    sprite->m_Object = data;
    const StrongPtr<Root::RFInternal> format = Root::RFInternal::Func__New();
    format->m_Status = status;
    sprite->Func__Add_Formats(format);
    mSprites.push_back(sprite);
    mActor->m_Layers.push_back(ActorLayer(sprite, 0, Root::ColorHDR(), -1));
    return tile;
  }
  void Tick(int times, double seconds = 0.25) {
    Root::SystemInfo::Set_TickInterval(seconds);
    for (int i = 0; i < times; ++i) mActor->Func_Tick();
  }

  TAV::ScriptContext* mContext = nullptr;
  StrongPtr<Actor> mActor;
  std::vector<StrongPtr<Game::Sprite>> mSprites;
};

TEST_F(GameActor, PlayingAPoseSetsItsSpeedAndCycleLength) {
  struct Case {
    const char* what;
    float speed, duration;
    int limit;
    float storedSpeed, storedDuration;
    bool error;
  };
  const Case cases[] = {
      {"a duration over sequences of 0.5 and 1", 0.f, 2.f, 0, 0.5f, 1.f, false},
      {"a duration with the default speed as well", 1.f, 2.f, 0, 0.5f, 1.f, true},
      {"the name alone", 1.f, 0.f, 0, 1.f, 0.f, false},
      {"a limit counts cycles of the pose's length", 2.f, 0.f, 3, 2.f, 1.f, false},
  };
  AddLayer({{"Walk", 0.5f}, {"Run", 4.f}});
  AddLayer({{"Walk", 1.f}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mActor->m_Poses.clear();
    LogCapture log;
    mActor->Func_PlayPose("Walk", c.speed, c.duration, c.limit, 0.f, 0.f);
    ASSERT_EQ(mActor->m_Poses.size(), 1);
    const ActorPose& pose = mActor->m_Poses[0];
    EXPECT_EQ(pose.m_Name, "Walk");
    EXPECT_FLOAT_EQ(pose.m_Speed, c.storedSpeed);
    EXPECT_FLOAT_EQ(pose.m_Duration, c.storedDuration);
    EXPECT_EQ(pose.m_Limit, c.limit);
    EXPECT_EQ(log.Contains(kBoth), c.error) << testing::PrintToString(log.Messages());
    EXPECT_FALSE(mContext->mPaused);
  }
}

TEST_F(GameActor, APoseOfThreeCyclesEndsAfterTheThird) {
  AddLayer({{"Walk", 1.f}});
  mActor->Func_PlayPose("Walk", 1.f, 0.f, 3, 0.f, 0.f);
  Tick(11);
  ASSERT_EQ(mActor->m_Poses.size(), 1);
  EXPECT_EQ(mActor->m_Poses[0].m_Counter, 2);
  Tick(1);
  EXPECT_EQ(mActor->m_Poses.size(), 0);
}

TEST_F(GameActor, ReplayingANameRestartsItsLatestEntryInPlaceWithItsCounter) {
  mActor->m_Poses.push_back(ActorPose("Walk", 1.f, 3.f, 0, 0.f, 1.f));
  mActor->m_Poses.push_back(ActorPose("Run", 1.f, 0.f, 0, 0.f, 0.f));
  mActor->m_Poses.push_back(ActorPose("Walk", 1.f, 5.f, 0, 0.f, 1.f));
  mActor->m_Poses[0].m_Counter = 3;
  mActor->m_Poses[2].m_Counter = 5;
  mActor->Func_PlayPose("Walk", 2.f, 0.f, 0, 0.25f, 0.75f);
  ASSERT_EQ(mActor->m_Poses.size(), 2);
  EXPECT_EQ(mActor->m_Poses[0].m_Name, "Run");
  const ActorPose& walk = mActor->m_Poses[1];
  EXPECT_EQ(walk, ([] {
              ActorPose expected("Walk", 2.f, 0.25f, 0, 0.75f, 0.f);
              expected.m_Counter = 5;
              return expected;
            }()));
}

TEST_F(GameActor, ASpriteStillLoadingMakesTheScriptWaitAndChangesNothing) {
  AddLayer({{"Walk", 1.f}});
  AddLayer({{"Walk", 2.f}}, Root::Enum_ResourceFormatStatus::E_Pending);
  mActor->m_Poses.push_back(ActorPose("Idle", 1.f, 0.f, 0, 0.f, 0.f));
  EXPECT_EQ(mActor->Func_PoseDuration("Walk"), 0.f);
  EXPECT_TRUE(mContext->mPaused);
  mContext->mPaused = false;
  for (const float duration : {2.f, 0.f}) {
    SCOPED_TRACE(duration);
    mActor->Func_PlayPose("Walk", 0.f, duration, 3, 0.f, 0.f);
    EXPECT_TRUE(mContext->mPaused);
    ASSERT_EQ(mActor->m_Poses.size(), 1);
    EXPECT_EQ(mActor->m_Poses[0].m_Name, "Idle");
    mContext->mPaused = false;
  }
  // Without a limit or a duration the length is not needed.
  mActor->Func_PlayPose("Walk", 1.f, 0.f, 0, 0.f, 0.f);
  EXPECT_FALSE(mContext->mPaused);
  EXPECT_EQ(mActor->m_Poses.size(), 2);
}

TEST_F(GameActor, StoppingAPoseRemovesEveryEntryOfItsName) {
  for (const char* name : {"Walk", "Run", "Walk", "Jump"}) mActor->m_Poses.push_back(ActorPose(name, 1, 0, 0, 0, 0));
  mActor->Func_StopPose("Swim");
  EXPECT_EQ(mActor->m_Poses.size(), 4);
  mActor->Func_StopPose("Walk");
  ASSERT_EQ(mActor->m_Poses.size(), 2);
  EXPECT_EQ(mActor->m_Poses[0].m_Name, "Run");
  EXPECT_EQ(mActor->m_Poses[1].m_Name, "Jump");
}

TEST_F(GameActor, APoseEndsByItsLimitAndEndTime) {
  struct Case {
    const char* what;
    int limit;
    float endTime, duration;
    int endsAtTick;  // 0: still playing after 40 ticks of 0.25 s
  };
  const Case cases[] = {
      {"no limit, no end time", 0, 0.f, 1.f, 0},
      {"three whole cycles", 3, 0.f, 1.f, 12},
      {"no cycle length, an end time of 0.5", 0, 0.5f, 0.f, 2},
      {"half of the first cycle", 0, 0.5f, 1.f, 2},
      {"half into the third cycle", 2, 0.5f, 1.f, 10},
      {"a negative limit with an end time", -1, 0.5f, 1.f, 0},
      {"a limit without a cycle length", 3, 0.f, 0.f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mActor->m_Poses.clear();
    mActor->m_Poses.push_back(ActorPose("Walk", 1.f, 0.f, c.limit, c.endTime, c.duration));
    int ended = 0;
    for (int tick = 1; tick <= 40 && ended == 0; ++tick) {
      Tick(1);
      if (mActor->m_Poses.empty()) ended = tick;
    }
    EXPECT_EQ(ended, c.endsAtTick);
  }
}

TEST_F(GameActor, PosesStandStillInAFrozenScene) {
  const StrongPtr<Game::Scene> scene = Game::Scene::Func__New();
  mActor->m_OwnerInstance = scene;
  scene->Func__Add_Children(mActor);
  mActor->m_Poses.push_back(ActorPose("Walk", 1.f, 1.5f, 0, 0.f, 1.f));
  mActor->m_Poses[0].m_Counter = 1;
  scene->m_Frozen = true;
  Tick(4);
  EXPECT_EQ(mActor->m_Poses[0].m_Time, 1.5f);
  EXPECT_EQ(mActor->m_Poses[0].m_Counter, 1);
  scene->m_Frozen = false;
  Tick(4);
  EXPECT_EQ(mActor->m_Poses[0].m_Time, 2.5f);
  EXPECT_EQ(mActor->m_Poses[0].m_Counter, 2);
}

TEST_F(GameActor, APosesLengthIsTheLongestSequenceOfItsNameUnlessAnEntryGivesOne) {
  AddLayer({{"Walk", 0.5f}, {"Walk", 0.75f}});
  const StrongPtr<Game::SpriteTile> second = AddLayer({{"Walk", 1.f}, {"Run", 3.f}});
  // A sprite pose with neither sequences nor shapes does not count.
  const StrongPtr<Game::SpritePose> bare = Game::SpritePose::Func__New();
  bare->m_Name = "Walk";
  bare->m_SequenceDuration = 9.f;
  second->Func__Add_Poses(bare);
  // A layer whose tile is missing adds nothing.
  mActor->m_Layers.push_back(ActorLayer(mSprites[0], 4, Root::ColorHDR(), -1));
  EXPECT_FLOAT_EQ(mActor->Func_PoseDuration("Walk"), 1.f);
  EXPECT_FLOAT_EQ(mActor->Func_PoseDuration("Swim"), 0.f);
  mActor->m_Poses.push_back(ActorPose("Walk", 1.f, 0.f, 0, 0.f, 0.f));
  mActor->m_Poses.push_back(ActorPose("Walk", 1.f, 0.f, 0, 0.f, 6.f));
  EXPECT_FLOAT_EQ(mActor->Func_PoseDuration("Walk"), 6.f);
  EXPECT_FALSE(mContext->mPaused);
}

TEST_F(GameActor, TheBoxMergesTheLayersTileBoxesUntilItHasASize) {
  AddLayer({{"Idle", 1.f}})->Set_BoundingBox(Root::Box(-8, -8, 0, 16, 16, 32));
  AddLayer({{"Idle", 1.f}})->Set_BoundingBox(Root::Box(0, -4, -2, 20, 4, 4));
  mActor->m_Layers.push_back(ActorLayer(mSprites[0], 3, Root::ColorHDR(), -1));
  mActor->m_Layers.push_back(ActorLayer());
  EXPECT_EQ(mActor->Get_BoundingBox(), Root::Box(-8, -8, -2, 28, 16, 34));
  // Kept once it has a size, whatever the layers show later.
  mActor->m_Layers.clear();
  EXPECT_EQ(mActor->Get_BoundingBox(), Root::Box(-8, -8, -2, 28, 16, 34));
  mActor->Set_BoundingBox(Root::Box());
  EXPECT_EQ(mActor->Get_BoundingBox(), Root::Box());
}

// A layer's sprite is a project's resource, stored by its URI: read in that
// project each layer shows the same sprite again; read where the URI names
// nothing loaded, it is the placeholder of that URI. It used to be written
// as an empty element and read back as no sprite at all.
TEST_F(GameActor, TheStoredFormKeepsEachLayersSpriteByItsURI) {
  AddLayer({{"Walk", 1.f}});
  AddLayer({{"Hold", 1.f}});
  mSprites[0]->m_Name = "Hero";
  mSprites[1]->m_Name = "sword";
  mSprites[1]->m_FolderPath = "Props";
  mActor->m_Layers[1].m_TintColor = Root::ColorHDR(0.5f, 0.25f, 1.f, 1.f);
  mActor->m_Layers[1].m_Attachment = 2;
  mActor->m_Layers.push_back(ActorLayer());
  mActor->m_Poses.push_back(ActorPose("Walk", 2.f, 0.5f, 3, 0.25f, 1.f));
  const StrongPtr<Root::Project> project = Root::Project::Func__New();
  for (const StrongPtr<Game::Sprite>& sprite : mSprites) project->Func__Add_Resources(sprite);

  const String text = WriteXMLText(mActor);
  EXPECT_NE(text.find("Sprite=\"Hero\""), String::npos) << text;
  EXPECT_NE(text.find("Sprite=\"Props/sword\""), String::npos) << text;
  const StrongPtr<Actor> read = ReadXMLText<Actor>(text, project);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->m_Layers.size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(read->m_Layers[i] == mActor->m_Layers[i]) << "layer " << i;
  EXPECT_TRUE(read->m_Poses == mActor->m_Poses);

  const StrongPtr<Root::Project> other = Root::Project::Func__New();
  const StrongPtr<Actor> elsewhere = ReadXMLText<Actor>(text, other);
  ASSERT_TRUE(elsewhere);
  const StrongPtr<Game::Sprite> placeholder = elsewhere->m_Layers[0].m_Sprite.lock();
  ASSERT_TRUE(placeholder);
  EXPECT_TRUE(placeholder->IsPlaceholder());
  EXPECT_EQ(placeholder->Func_GetURI(), "Hero");
  EXPECT_TRUE(elsewhere->m_Layers[2].m_Sprite.expired());
}

}  // namespace
}  // namespace tavtest
