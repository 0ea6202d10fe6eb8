// The scene model: its defaults, the stored form with the version step and
// the processor-only RawGravity, gravity through the physics world, the
// clone with its own camera and no physics, Overwrite keeping the scene's
// own lock, ManagedView, the collision lock taken once on destruction and
// the order of the destruction's steps, and what a scene answers for itself
// and its objects as their owner (resource, script host, frozen).
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GameAPIFixture.h"
#include "RecordingPhysics.h"
#include "base/serial/SerialXML.h"
#include "engine/lua/Engine.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/scene/View.h"
#include "plugins/game/state/GameState.h"

namespace tavtest {
namespace {

using Game::Camera;
using Game::Scene;
using Game::View;
using Root::Vector3;
using TAV::StrongPtr;
using Clearing = GUI::Enum_CanvasClearing;

using GameScene = GameAPI;

// A physics world that holds a gravity of its own and notes the calls that
// read or set it.
class GravityWorld : public TAV::ApiObject<GravityWorld, Game::Physics> {
 public:
  void Func_RegisterObject(const StrongPtr<Game::Object>&) override {}
  void Func_UnregisterObject(const StrongPtr<Game::Object>&) override {}
  void Func_UnregisterBody(Game::PhysicsBody) override {}
  bool Func_IsLocked() override { return false; }
  Vector3 Func_GetPosition(const StrongPtr<Game::Object>&) override { return {}; }
  Root::Vector4 Func_GetOrientation(const StrongPtr<Game::Object>&) override { return {}; }
  Vector3 Func_GetVelocity(const StrongPtr<Game::Object>&) override { return {}; }
  void Func_SetPosition(const StrongPtr<Game::Object>&, const Vector3&) override {}
  void Func_SetOrientation(const StrongPtr<Game::Object>&, const Root::Vector4&) override {}
  void Func_SetVelocity(const StrongPtr<Game::Object>&, const Vector3&) override {}
  void Func_SetPhysicsType(const StrongPtr<Game::Object>&, int32_t) override {}
  void Func_SetPhysicsProperty(int32_t, const StrongPtr<Game::Object>&) override {}
  void Func_SetScale(const StrongPtr<Game::Object>&, const Root::Vector3&) override {}
  Root::Vector3 Func_GetScale(const StrongPtr<Game::Object>&) override { return {}; }
  Vector3 Func_GetGravity() override {
    mCalls.push_back("get");
    return mGravity;
  }
  void Func_SetGravity(const Vector3& gravity) override {
    mCalls.push_back("set " + std::to_string(static_cast<int>(gravity.m_Z)));
    mGravity = gravity;
  }
  void Func_Step() override {}
  Vector3 mGravity;
  std::vector<std::string> mCalls;
};

String Write(const StrongPtr<Scene>& scene) { return WriteXMLText(scene); }
StrongPtr<Scene> Read(const String& text) { return ReadXMLText<Scene>(text); }

TEST_F(GameScene, ANewSceneIsFrozenUnfinishedLitWhiteWithDepthAndACameraOfItsOwn) {
  const StrongPtr<Scene> scene = Scene::Func__New();
  EXPECT_TRUE(scene->m_Frozen);
  EXPECT_FALSE(scene->m_Finished);
  EXPECT_EQ(scene->m_InternalVersion, 0);
  EXPECT_FALSE(scene->m_AlwaysProcess);
  EXPECT_TRUE(scene->m_AmbientLightColor == Root::ColorHDR(1.f, 1.f, 1.f, 1.f));
  EXPECT_TRUE(scene->m_RenderDepth);
  for (const Vector3& v : {scene->Get_RawGravity(), scene->m_GridAxisX, scene->m_GridAxisY, scene->m_GridAxisZ})
    EXPECT_TRUE(v == Vector3());
  ASSERT_TRUE(scene->m_DefaultCamera);
  EXPECT_TRUE(*scene->m_DefaultCamera == *Camera::Func__New());
  EXPECT_FALSE(scene->m_EditorCamera);
  EXPECT_FALSE(scene->m_Physics);
  EXPECT_FALSE(scene->mPhysicsMutex.mMutex);
  EXPECT_NE(scene->m_DefaultCamera.Ptr(), Scene::Func__New()->m_DefaultCamera.Ptr());
  EXPECT_EQ(scene->m_PhysicsType, Game::Enum_PhysicsType::E_Disabled);
  EXPECT_EQ(scene->m_PhysicsDensity + scene->m_PhysicsFriction + scene->m_PhysicsGravityFactor, 0.f);
  EXPECT_EQ(static_cast<int>(scene->m_PhysicsRotate), 0);
  EXPECT_FALSE(scene->m_PhysicsSolid || scene->m_PhysicsSleep);
}

TEST_F(GameScene, ReadingRaisesTheVersionAndAnOpaqueBackgroundOfAnOlderSceneClearsColourAndDepth) {
  struct Case {
    const char* what;
    int version;
    float alpha;
    Clearing read;
  };
  const Case cases[] = {
      {"an older scene with a background", 0, 0.5f, Clearing::E_ColorDepth},
      {"an older scene without one", 0, 0.f, Clearing::E_None},
      {"a current scene with a background", 100000, 1.f, Clearing::E_None},
      {"a later scene with a background", 100001, 1.f, Clearing::E_None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StrongPtr<Scene> scene = Scene::Func__New();
    scene->m_InternalVersion = c.version;
    scene->m_DefaultCamera->m_BackgroundColor = Root::ColorHDR(0.f, 0.f, 1.f, c.alpha);
    const String text = Write(scene);
    EXPECT_EQ(text.find("RawGravity"), String::npos) << text;
    const StrongPtr<Scene> read = Read(text);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->m_DefaultCamera);
    EXPECT_EQ(read->m_DefaultCamera->m_Clearing, c.read);
    EXPECT_EQ(read->m_InternalVersion, 100000);
    EXPECT_TRUE(read->m_DefaultCamera->m_BackgroundColor == scene->m_DefaultCamera->m_BackgroundColor);
  }
}

TEST_F(GameScene, StoresItsMembersInOrderAndReadsThemBack) {
  const StrongPtr<Scene> scene = Scene::Func__New();
  scene->m_Finished = true;
  scene->m_InternalVersion = 100000;
  scene->m_AlwaysProcess = true;
  scene->m_AmbientLightColor = Root::ColorHDR(0.5f, 0.5f, 0.5f, 1.f);
  scene->m_RenderOrderIndex = 3;
  scene->m_RenderDepth = false;
  scene->Set_Gravity(Vector3(0.f, 0.f, -10.f));
  scene->m_GridAxisX = Vector3(16.f, 0.f, 0.f);
  scene->m_DefaultCamera->m_Distance = 300.f;
  const String text = Write(scene);
  std::vector<size_t> at;
  for (const char* key : {" Finished=", " InternalVersion=", " AlwaysProcess=", " RenderOrderIndex=", " RenderDepth=",
                          "<AmbientLightColor", "<Gravity", "<GridAxisX", "<DefaultCamera"}) {
    at.push_back(text.find(key));
    EXPECT_NE(at.back(), String::npos) << key << " in " << text;
  }
  EXPECT_TRUE(std::is_sorted(at.begin() + 5, at.end())) << text;
  EXPECT_TRUE(std::is_sorted(at.begin(), at.begin() + 5)) << text;
  const StrongPtr<Scene> read = Read(text);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->m_Finished && read->m_AlwaysProcess && !read->m_RenderDepth);
  EXPECT_EQ(read->m_RenderOrderIndex, 3);
  EXPECT_TRUE(read->Get_RawGravity() == Vector3(0.f, 0.f, -10.f));
  EXPECT_TRUE(read->m_GridAxisX == Vector3(16.f, 0.f, 0.f));
  EXPECT_EQ(read->m_DefaultCamera->m_Distance, 300.f);
  EXPECT_TRUE(read->m_Frozen);
}

TEST_F(GameScene, GravityGoesThroughThePhysicsWorldAndRawGravityNever) {
  const StrongPtr<Scene> scene = Scene::Func__New();
  // Without a world the accessors are plain stores.
  scene->Set_Gravity(Vector3(0.f, 0.f, -5.f));
  EXPECT_TRUE(scene->Get_Gravity() == Vector3(0.f, 0.f, -5.f));

  const StrongPtr<GravityWorld> world = TAV::NewObject<GravityWorld>();
  world->mGravity = Vector3(0.f, 0.f, -9.f);
  scene->m_Physics = world;
  EXPECT_TRUE(scene->Get_RawGravity() == Vector3(0.f, 0.f, -5.f));
  scene->Set_RawGravity(Vector3(0.f, 0.f, -7.f));
  EXPECT_TRUE(world->mCalls.empty());
  // Writing stores the world's value and updates the stored one.
  const String text = Write(scene);
  EXPECT_EQ(world->mCalls, (std::vector<std::string>{"get"}));
  EXPECT_TRUE(scene->Get_RawGravity() == Vector3(0.f, 0.f, -9.f));
  EXPECT_NE(text.find("Z=\"-9\""), String::npos) << text;
  scene->Set_Gravity(Vector3(0.f, 0.f, -3.f));
  EXPECT_EQ(world->mCalls.back(), "set -3");
  EXPECT_TRUE(world->mGravity == Vector3(0.f, 0.f, -3.f));
}

TEST_F(GameScene, AProcessorAlsoVisitsRawGravity) {
  // Only a processor's walk sees RawGravity; the version step is not run
  // for it.
  const StrongPtr<Scene> scene = Scene::Func__New();
  scene->Set_RawGravity(Vector3(1.f, 2.f, 3.f));
  TAV::SerialXMLWrite keys;
  keys.mProcessor = true;
  StrongPtr<TAV::Abstract> object = scene;
  keys.SerializeDynamic("Object", object);
  const String text = keys.GetText();
  EXPECT_NE(text.find("<RawGravity"), String::npos) << text;
  EXPECT_LT(text.find("<Gravity"), text.find("<RawGravity"));
  EXPECT_LT(text.find("<RawGravity"), text.find("<DefaultCamera"));
}

TEST_F(GameScene, AClonesCameraIsItsOwnAndItHasNoPhysicsAndOwnsItself) {
  const StrongPtr<Scene> scene = Scene::Func__New();
  const StrongPtr<Game::Object> child = Game::Object::Func__New(), grandchild = Game::Object::Func__New();
  child->Set_Children({grandchild});
  scene->Set_Children({child});
  scene->m_DefaultCamera->m_Distance = 123.f;
  scene->m_Physics = TAV::NewObject<GravityWorld>();
  scene->mPhysicsMutex.mMutex = std::make_unique<std::mutex>();
  const StrongPtr<Scene> clone = scene->Func__Clone();
  ASSERT_TRUE(clone->m_DefaultCamera);
  EXPECT_NE(clone->m_DefaultCamera.Ptr(), scene->m_DefaultCamera.Ptr());
  EXPECT_EQ(clone->m_DefaultCamera->m_Distance, 123.f);
  EXPECT_FALSE(clone->m_Physics);
  EXPECT_FALSE(clone->mPhysicsMutex.mMutex);
  EXPECT_EQ(clone->m_OwnerInstance.lock().Ptr(), clone.Ptr());
  const TAV::Array<StrongPtr<Game::Object>> all = clone->Func_GetAllChildren();
  ASSERT_EQ(all.size(), 2);
  for (const StrongPtr<Game::Object>& object : all) {
    EXPECT_NE(object.Ptr(), child.Ptr());
    EXPECT_NE(object.Ptr(), grandchild.Ptr());
    EXPECT_EQ(object->m_OwnerInstance.lock().Ptr(), clone.Ptr());
  }

  // A scene whose camera a script cleared clones without one.
  scene->m_DefaultCamera = {};
  EXPECT_FALSE(scene->Func__Clone()->m_DefaultCamera);

  // Overwrite takes the members and keeps the target's own lock.
  const StrongPtr<Scene> target = Scene::Func__New();
  target->mPhysicsMutex.mMutex = std::make_unique<std::mutex>();
  const std::mutex* own = target->mPhysicsMutex.mMutex.get();
  clone->m_RenderOrderIndex = 9;
  target->Overwrite(clone);
  EXPECT_EQ(target->m_RenderOrderIndex, 9);
  EXPECT_EQ(target->mPhysicsMutex.mMutex.get(), own);
}

TEST_F(GameScene, TheManagedViewIsTheFirstFocusedViewOrNone) {
  const StrongPtr<Scene> scene = Scene::Func__New();
  EXPECT_FALSE(scene->Get_ManagedView());
  const StrongPtr<View> first = View::Func__New(), second = View::Func__New();
  scene->Func__Add_FocusedViews(first);
  scene->Func__Add_FocusedViews(second);
  EXPECT_EQ(scene->Get_ManagedView().Ptr(), first.Ptr());
}

// The tick registrations of an object.
int Ticks(const void* object) {
  int registrations = 0;
  Root::SystemInfo::s_Ticks.ForEachOf(object, [&](Root::Callback&) { ++registrations; });
  return registrations;
}

TEST_F(GameScene, EveryMadeOrClonedSceneTicksUntilItGoes) {
  StrongPtr<Scene> scene = Scene::Func__New();
  StrongPtr<Scene> clone = scene->Func__Clone();
  const void* made = scene.Ptr();
  const void* cloned = clone.Ptr();
  EXPECT_EQ(Ticks(made), 1);
  EXPECT_EQ(Ticks(cloned), 1);
  scene = {};
  clone = {};
  EXPECT_EQ(Ticks(made), 0);
  EXPECT_EQ(Ticks(cloned), 0);
}

TEST_F(GameScene, DestructionLetsThePhysicsWorldGoBeforeItsLock) {
  // The world is released while the scene still holds the lock, so a
  // report that runs in the world's own teardown may still take it.
  struct LockingWorld : TAV::ApiObject<LockingWorld, GravityWorld> {
    ~LockingWorld() override {
      if (mLock) {
        std::lock_guard<std::mutex> guard(*mLock);
        *mSeen = true;
      }
    }
    std::mutex* mLock = nullptr;
    bool* mSeen = nullptr;
  };
  bool seen = false;
  {
    StrongPtr<Scene> scene = Scene::Func__New();
    scene->mPhysicsMutex.mMutex = std::make_unique<std::mutex>();
    const StrongPtr<LockingWorld> world = TAV::NewObject<LockingWorld>();
    world->mLock = scene->mPhysicsMutex.mMutex.get();
    world->mSeen = &seen;
    scene->m_Physics = world;
  }
  EXPECT_TRUE(seen);
}

// A script engine whose App object may keep a game state.
class GameSceneHost : public GameAPI {
 protected:
  void SetUp() override {
    GameAPI::SetUp();
    TAV::gEngine = new TAV::Engine();
    mState = Game::GameState::Func__New();
    mStateBefore = Root::SystemInfo::Get_State();
  }
  void TearDown() override {
    Root::SystemInfo::Set_State(mStateBefore);
    Root::SystemInfo::s_WaitCallbacks.clear();
    mState = {};
    GameAPI::TearDown();
  }
  void KeepState(bool keep) {
    auto& values = TAV::gEngine->mScopes["App"].mValues;
    if (keep)
      values["_GameState"] = Root::Variant(StrongPtr<TAV::Abstract>(mState));
    else
      values.erase("_GameState");
  }
  bool Joined(const StrongPtr<Scene>& scene) const {
    for (const TAV::WeakPtr<Scene>& entry : mState->m_Scenes)
      if (entry.lock().Ptr() == scene.Ptr()) return true;
    return false;
  }
  StrongPtr<Game::GameState> mState;
  Root::Enum_SystemState mStateBefore{};
};
using GameSceneJoining = GameSceneHost;
using GameSceneOwner = GameSceneHost;
using GameSceneDestruction = GameSceneHost;

TEST_F(GameSceneJoining, WhileRunningASceneJoinsTheGameStateAtOnceOrWhenItIsKept) {
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
  KeepState(true);
  const StrongPtr<Scene> now = Scene::Func__New();
  EXPECT_TRUE(Joined(now));
  EXPECT_TRUE(Root::SystemInfo::s_WaitCallbacks.empty());

  struct Case {
    const char* what;
    bool clone;
    const char* file;
    int line;
  };
  for (const Case& c : {Case{"made", false, "code/api/game/game/scene/constructor", 6},
                        Case{"cloned", true, "code/api/game/game/scene/copyconstructor", 18}}) {
    SCOPED_TRACE(c.what);
    KeepState(false);
    const StrongPtr<Scene> later = c.clone ? now->Func__Clone() : Scene::Func__New();
    ASSERT_EQ(Root::SystemInfo::s_WaitCallbacks.size(), 1);
    EXPECT_EQ(Root::SystemInfo::s_WaitCallbacks[0].m_ResetFile, c.file);
    EXPECT_EQ(Root::SystemInfo::s_WaitCallbacks[0].m_ResetLine, c.line);
    Root::SystemInfo::Tick();
    EXPECT_FALSE(Joined(later));
    KeepState(true);
    Root::SystemInfo::Tick();
    EXPECT_TRUE(Joined(later));
    EXPECT_TRUE(Root::SystemInfo::s_WaitCallbacks.empty());
  }
}

TEST_F(GameSceneJoining, AGoingSceneLeavesTheGameStatesScenes) {
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
  KeepState(true);
  const StrongPtr<Scene> stays = Scene::Func__New();
  StrongPtr<Scene> goes = Scene::Func__New();
  ASSERT_EQ(mState->m_Scenes.size(), 2);
  goes = {};
  ASSERT_EQ(mState->m_Scenes.size(), 1);
  EXPECT_EQ(mState->m_Scenes[0].lock().Ptr(), stays.Ptr());
}

TEST_F(GameSceneJoining, ASceneMadeWhileNotRunningNeverJoinsByItself) {
  KeepState(true);
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Editing);
  const StrongPtr<Scene> scene = Scene::Func__New();
  const StrongPtr<Scene> clone = scene->Func__Clone();
  EXPECT_TRUE(Root::SystemInfo::s_WaitCallbacks.empty());
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
  Root::SystemInfo::Tick();
  EXPECT_FALSE(Joined(scene));
  EXPECT_FALSE(Joined(clone));
}

// An object asks the scene that is its owner instance: a scene that owns
// itself (every clone, a resource's started copy) answers with its own
// Resource, script host and Frozen, for itself and its objects; a scene or
// an object without an owner answers nothing, no host and not frozen,
// whatever the scene holds.
TEST_F(GameSceneOwner, ASceneAnswersItsResourceHostAndFrozenOnlyAsTheOwner) {
  const StrongPtr<Game::SceneResource> resource = Game::SceneResource::Func__New();
  const StrongPtr<Scene> made = Scene::Func__New();
  made->Set_Children({Game::Object::Func__New()});
  made->m_Resource = resource;
  made->mScriptEngine = TAV::gEngine;
  const StrongPtr<Scene> clone = made->Func__Clone();
  ASSERT_EQ(clone->m_Children.size(), 1);
  struct Case {
    const char* what;
    StrongPtr<Root::Instance> instance;
    bool owned;
  };
  const Case cases[] = {{"the made scene", made, false},
                        {"an object of the made scene", made->m_Children[0], false},
                        {"the clone", clone, true},
                        {"an object of the clone", clone->m_Children[0], true}};
  for (const bool frozen : {true, false}) {
    made->m_Frozen = clone->m_Frozen = frozen;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (frozen ? ", frozen" : ", not frozen"));
      EXPECT_EQ(c.instance->Get_OwnerResource().Ptr(), c.owned ? resource.Ptr() : nullptr);
      EXPECT_EQ(c.instance->GetEngine(), c.owned ? TAV::gEngine : nullptr);
      EXPECT_EQ(c.instance->IsFrozen(), c.owned && frozen);
    }
  }

  // The resource's finish gives its started copy the resource and the
  // script host current then.
  const StrongPtr<Scene> started = Scene::Func__New()->Func__Clone();
  started->Func__Add_Children(Game::Object::Func__New());
  EXPECT_EQ(started->m_Children[0]->GetEngine(), nullptr);
  resource->Func_Finish(started);
  EXPECT_EQ(started->Get_OwnerResource().Ptr(), resource.Ptr());
  EXPECT_EQ(started->GetEngine(), TAV::gEngine);
  EXPECT_EQ(started->m_Children[0]->Get_OwnerResource().Ptr(), resource.Ptr());
  EXPECT_EQ(started->m_Children[0]->GetEngine(), TAV::gEngine);
}

// The destructor's steps in order, with a thread inside a collision report
// holding the lock of the queues: the physics world goes first (while the
// thread still holds the lock), then the destructor waits for the lock,
// which the thread lets go only once the world has gone; only then does the
// scene leave the game state and the tick list. No step waits on time: the
// world's release wakes the thread, and the destructor's wait is the lock.
TEST_F(GameSceneDestruction, ThePhysicsGoesThenTheLockIsAwaitedThenTheSceneLeaves) {
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
  KeepState(true);
  StrongPtr<Scene> scene = Scene::Func__New();
  const void* raw = scene.Ptr();
  // Where the scene still stands: its tick registrations and the game
  // state's scenes (weak entries do not lock while the scene goes).
  const auto standing = [&](const char* step) {
    return std::string(step) + ": ticks " + std::to_string(Ticks(raw)) + ", game state's scenes " +
           std::to_string(mState->m_Scenes.size());
  };
  ASSERT_EQ(standing("made"), "made: ticks 1, game state's scenes 1");
  scene->mPhysicsMutex.mMutex = std::make_unique<std::mutex>();
  std::mutex& queues = *scene->mPhysicsMutex.mMutex;

  std::mutex guard;  // guards the three below
  std::condition_variable changed;
  bool held = false, worldGone = false;
  std::vector<std::string> steps;
  std::thread report([&] {
    queues.lock();
    {
      std::unique_lock<std::mutex> lock(guard);
      held = true;
      changed.notify_all();
      changed.wait(lock, [&] { return worldGone; });
    }
    // A destructor that did not wait for the lock would go on meanwhile and
    // unregister the tick: a bounded spin lets that show (a waiting
    // destructor changes nothing, so the spin runs out and the step is the
    // same).
    for (int i = 0; i < 10000 && Ticks(raw) == 1; ++i) std::this_thread::yield();
    {
      std::lock_guard<std::mutex> lock(guard);
      steps.push_back(standing("the report lets go"));
    }
    queues.unlock();
  });
  {
    std::unique_lock<std::mutex> lock(guard);
    changed.wait(lock, [&] { return held; });
  }
  {
    const StrongPtr<RecordingPhysics> world = TAV::NewObject<RecordingPhysics>();
    world->mOnRelease = [&] {
      std::lock_guard<std::mutex> lock(guard);
      steps.push_back(standing("the world goes"));
      worldGone = true;
      changed.notify_all();
    };
    scene->m_Physics = world;
  }
  scene = {};
  {
    std::lock_guard<std::mutex> lock(guard);
    steps.push_back(standing("the scene is gone"));
  }
  report.join();
  EXPECT_EQ(steps, (std::vector<std::string>{"the world goes: ticks 1, game state's scenes 1",
                                             "the report lets go: ticks 1, game state's scenes 1",
                                             "the scene is gone: ticks 0, game state's scenes 0"}));
}

}  // namespace
}  // namespace tavtest
