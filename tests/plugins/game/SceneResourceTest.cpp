// Scene resources: the walk over the scene's objects and its ends, the
// parents and children it answers, adding and moving objects, the default
// scene from the configuration, and the finish step with its three stages on
// the fake clock's frames (the game canvases that list the resource, the
// physics world of the configured class, and Created once the application
// has started).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameAPIFixture.h"
#include "RecordingPhysics.h"
#include "RunningGameFixture.h"
#include "base/Variant.h"
#include "engine/lua/Engine.h"
#include "kit/FakeFrame.h"
#include "kit/LogCapture.h"
#include "model/project/Project.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/actor/Actor.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/state/GameState.h"
#include "plugins/game/tile/Tilepatch.h"
#include "plugins/opengl/model/RFModel.h"
#include "plugins/root/resource/InternalFormat.h"

namespace tavtest {
namespace {

using Game::GameCanvas;
using Game::GameState;
using Game::Object;
using Game::Scene;
using Game::SceneResource;
using InstanceList = Root::ObjectResource::InstanceList;
using TAV::StrongPtr;

// Log levels are compared as plain numbers here, since the log entries carry their level as an
// integer.
constexpr int kError = static_cast<int>(TAV::Level::Error);
constexpr int kFatal = static_cast<int>(TAV::Level::Fatal);
// The finish step's waits carry this text as their m_ResetFile; Waits() picks them out of the
// global wait list by it.
const char kFinishSource[] = "code/api/game/game/sceneresource/method_finish";

// The back-end the configuration names as PhysicsJolt's class, to see the
// collision lock made for that class whatever stands behind it.
class JoltStandIn : public TAV::ApiObject<JoltStandIn, RecordingPhysics> {};

// The handlers below are plain functions and cannot carry a test's state, so they share this one
// list. It outlives a single test, which is why SetUp and TearDown both clear it.
std::vector<std::string>& Raised() {
  static std::vector<std::string> raised;
  return raised;
}

// The text is a template argument, so each text gives a function of its own that still fits the
// script's function pointer. A handler called on something that is no Root::Instance records "?"
// in place of the name.
template <const char* kWhat>
void Record(StrongPtr<TAV::Abstract> object, StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  const auto* instance = dynamic_cast<const Root::Instance*>(object.Ptr());
  Raised().push_back(std::string(kWhat) + " " + (instance ? std::string(instance->m_Name) : "?"));
}
// These are named arrays because a string literal cannot be a template argument; the address of an
// object with static storage can.
constexpr char kCreated[] = "Created";
constexpr char kLinked[] = "linked";
constexpr char kCancelled[] = "cancelled";

// Records "cancelled" and the name, then sets the global cancel flag, so a test can see what still
// runs after a handler has cancelled.
void RecordAndCancel(StrongPtr<TAV::Abstract> object, StrongPtr<TAV::Abstract> owner,
                     const TAV::Array<Root::Variant>& arguments) {
  Record<kCancelled>(object, owner, arguments);
  Root::SystemInfo::Set_CancelEvent(true);
}

// Wraps a C++ function as a script in the internal language, so that it can stand as an event's
// handler or as a linked script.
StrongPtr<Root::Script> Internal(Root::Script::InternalFunction function) {
  return Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Internal, function, "");
}

StrongPtr<Object> Named(const char* name) {
  StrongPtr<Object> object = Object::Func__New();
  object->m_Name = name;
  return object;
}

// A null entry becomes the text "null", so a wrong list shows up as a readable difference instead
// of a dereferenced null pointer.
std::vector<std::string> Names(const TAV::Array<StrongPtr<Object>>& objects) {
  std::vector<std::string> names;
  for (const auto& object : objects) names.push_back(object ? std::string(object->m_Name) : "null");
  return names;
}

// Fixture for a running game with helpers that build scenes, resources, canvases and back-ends. A
// test first changes the configuration (ListOnCanvas, Set_Physics), then calls KeepGameState if
// canvases matter, then Func_Finish. After that RunFrame drives the remaining waits, and setting
// the engine's mStarted lets the created stage go on.
class GameSceneResources : public RunningGame {
 protected:
  // The base must run first, because it provides the project whose plugin configuration is fetched
  // here. If the configuration is not found, the assertion leaves SetUp before the frames start.
  void SetUp() override {
    RunningGame::SetUp();
    mConfig = TAV::DynamicCast<Game::Config>(mProject->Func_GetPluginConfig(Game::Config::sType.lock()));
    ASSERT_TRUE(mConfig);
    Raised().clear();
    StartFrames();
  }
  // The fixture lets go of its scenes, resources, scripts, state and configuration before the base
  // takes down the game they belong to.
  void TearDown() override {
    Raised().clear();
    mTree.clear();
    mLinked.clear();
    mResources.clear();
    mState = {};
    mConfig = {};
    RunningGame::TearDown();
  }

  // The resource is also put into mResources, so it lives until TearDown even if the test drops
  // its own pointer. A test about a resource that goes away must therefore create it directly.
  StrongPtr<SceneResource> NewResource(const char* name) {
    StrongPtr<SceneResource> resource = SceneResource::Func__New();
    resource->m_Name = name;
    resource->Func_ApplyDefault();
    mResources.push_back(resource);
    return resource;
  }
  // A frozen scene named `name` holding A (A1, A2) and B, each recording its
  // Created, owned by the scene as a started copy is; mTree holds them in
  // walk order.
  StrongPtr<Scene> Tree(const char* name = "Scene") {
    // A new scene starts out frozen; finishing it clears the flag.
    StrongPtr<Scene> scene = Scene::Func__New();
    scene->m_Name = name;
    // The tests use these indices: 0 is the scene, 1 is A, 2 is A1, 3 is A2 and 4 is B. Another
    // call to Tree replaces the list and so drops its hold on the earlier scene.
    mTree = {scene, Named("A"), Named("A1"), Named("A2"), Named("B")};
    mTree[0]->Func__Add_Children(mTree[1]);
    mTree[1]->Func__Add_Children(mTree[2]);
    mTree[1]->Func__Add_Children(mTree[3]);
    mTree[0]->Func__Add_Children(mTree[4]);
    for (const StrongPtr<Object>& object : mTree) {
      object->evt_Created = Internal(&Record<kCreated>);
      object->m_OwnerInstance = scene;
    }
    return scene;
  }
  // The game state the App object keeps, with one game canvas per entry of
  // the configuration.
  void KeepGameState() {
    // Canvases are made from the entries present at this moment, so every ListOnCanvas call has to
    // come before this one; an entry listed later would get no canvas.
    mState = GameState::Func__New();
    for (const Game::ConfigCanvas& entry : mConfig->m_Canvases) {
      StrongPtr<GameCanvas> canvas = GameCanvas::Func__New();
      canvas->m_ConfigCanvas = entry;
      mState->Func__Add_Canvases(canvas);
    }
    // This value in the App scope is where the game state is found. Until it is set, finishing a
    // scene that a canvas lists leaves a wait behind.
    TAV::gEngine->mScopes["App"].mValues["_GameState"] = Root::Variant(StrongPtr<TAV::Abstract>(mState));
  }
  // Appends one canvas entry and keeps the resources in the order given, which is the order the
  // canvas must later show their scenes in. The control name takes the number of entries before
  // the append: Canvas0, then Canvas1.
  void ListOnCanvas(std::initializer_list<StrongPtr<SceneResource>> resources) {
    Game::ConfigCanvas entry;
    entry.m_ControlName = "Canvas" + std::to_string(mConfig->m_Canvases.size());
    for (const StrongPtr<SceneResource>& resource : resources) entry.m_Scenes.push_back(resource);
    mConfig->m_Canvases.push_back(entry);
  }
  // The back-end classes of the fixture's registry.
  void RegisterBackEnds() {
    // Each back-end needs two things: a class node in the API tree, which the configuration can
    // name, and the C++ type registered under the same dotted name. Call this before looking
    // either name up with Find.
    AddNode(mAPI->Find("Game"), Kind::E_class, "RecordingPhysics", "Game.Physics");
    mAPI->RegisterType<RecordingPhysics>("Game.RecordingPhysics");
    const NodePtr jolt = AddNode(mAPI->GetRootNode(), Kind::E_namespace, "PhysicsJolt");
    AddNode(jolt, Kind::E_class, "Physics", "Game.Physics");
    mAPI->RegisterType<JoltStandIn>("PhysicsJolt.Physics");
  }
  // A null instance starts the walk and each answer is passed back in to get the next one; an
  // empty answer ends the loop.
  std::vector<std::string> Walk(const StrongPtr<SceneResource>& resource, const StrongPtr<Scene>& scene) {
    std::vector<std::string> names;
    for (Root::ObjectResource::InstancePtr at = resource->Func_GetNextInstance(scene, nullptr); at;
         at = resource->Func_GetNextInstance(scene, at))
      names.push_back(at->m_Name);
    return names;
  }
  // Canvases hold their scenes weakly, so every scene on the canvas must still be alive when this
  // is called.
  std::vector<std::string> Shown(const GameCanvas& canvas) {
    std::vector<std::string> names;
    for (const TAV::WeakPtr<Scene>& scene : canvas.m_Scenes) names.push_back(scene.lock()->m_Name);
    return names;
  }
  // The lines of the finish step's waits (a new scene's own wait to join
  // the game state aside).
  std::vector<int> Waits() const {
    // The line numbers tell which stage is waiting: 19 is a listed scene waiting for the game
    // state, 44 the stage that waits for content to load, and 123 the created stage waiting for
    // the application's start. A scene can have more than one at a time, as in {19, 123}.
    std::vector<int> lines;
    for (const Root::WaitCallback& wait : Root::SystemInfo::s_WaitCallbacks)
      if (wait.m_ResetFile == kFinishSource) lines.push_back(wait.m_ResetLine);
    return lines;
  }

  // The project's own configuration object; changes a test makes to it are what the resources
  // read.
  StrongPtr<Game::Config> mConfig;
  StrongPtr<GameState> mState;
  std::vector<StrongPtr<SceneResource>> mResources;
  TAV::Array<StrongPtr<Object>> mTree;
  // Keeps linked scripts referenced for the length of the test.
  std::vector<StrongPtr<Root::Script>> mLinked;
};

TEST_F(GameSceneResources, TheWalkGoesThroughTheSceneInPreOrderAndEndsAfterItsLastObject) {
  const StrongPtr<SceneResource> resource = NewResource("Level");
  const StrongPtr<Scene> scene = Tree();
  EXPECT_EQ(Walk(resource, scene), (std::vector<std::string>{"Scene", "A", "A1", "A2", "B"}));
  // Starting from null answers the scene itself, not its first child.
  EXPECT_EQ(resource->Func_GetNextInstance(scene, nullptr).Ptr(), scene.Ptr());
  EXPECT_FALSE(resource->Func_GetNextInstance(scene, mTree[4]));
  // An object its parent does not hold goes on after its parent's last
  // child; the walk never leaves the scene it was given.
  const StrongPtr<Object> stray = Named("stray");
  // Setting m_Parent directly skips Func__Add_Children, so the object points at A while A's list
  // still holds just A1 and A2.
  stray->m_Parent = mTree[1];
  // The search for stray among A's children fails, so the walk goes on as if from A2, the last of
  // them, and climbs to B.
  EXPECT_EQ(resource->Func_GetNextInstance(scene, stray).Ptr(), mTree[4].Ptr());
  const StrongPtr<Object> above = Named("above");
  // The scene now has a parent and a following sibling. Climbing up from B has to stop at the
  // scene given as root; going one level further would answer "after".
  above->Func__Add_Children(scene);
  above->Func__Add_Children(Named("after"));
  EXPECT_FALSE(resource->Func_GetNextInstance(scene, mTree[4]));

  // Both a null root and an object that is not a scene (A) are refused with the same error and an
  // empty answer.
  for (const StrongPtr<TAV::Abstract>& root : {StrongPtr<TAV::Abstract>(), StrongPtr<TAV::Abstract>(mTree[1])}) {
    LogCapture log;
    EXPECT_FALSE(resource->Func_GetNextInstance(root, nullptr));
    EXPECT_TRUE(log.Has(kError, "No scene specified."));
  }
}

TEST_F(GameSceneResources, ParentsAndChildrenOfTheObjectsAndNoneOfAnEmptyInstance) {
  const StrongPtr<SceneResource> resource = NewResource("Level");
  const StrongPtr<Scene> scene = Tree();
  EXPECT_EQ(resource->Func_GetInstanceParent(scene, mTree[2]).Ptr(), mTree[1].Ptr());
  // The scene is the top of its tree, so it has no parent to answer.
  EXPECT_FALSE(resource->Func_GetInstanceParent(scene, scene));
  const InstanceList children = resource->Func_GetInstanceChildren(scene, scene);
  ASSERT_EQ(children.size(), 2);
  EXPECT_EQ(children[0].Ptr(), mTree[1].Ptr());
  EXPECT_EQ(children[1].Ptr(), mTree[4].Ptr());
  // A leaf answers an empty list. This runs before the log capture, so it plays no part in the
  // error count below.
  EXPECT_TRUE(resource->Func_GetInstanceChildren(scene, mTree[4]).empty());

  LogCapture log;
  EXPECT_FALSE(resource->Func_GetInstanceParent(scene, nullptr));
  EXPECT_TRUE(resource->Func_GetInstanceChildren(scene, nullptr).empty());
  const std::vector<std::string> messages = log.Messages();
  // One message comes from each of the two calls with a null instance.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "No instance specified."), 2) << log.Count();
  EXPECT_TRUE(log.Has(kError, "No instance specified."));
}

TEST_F(GameSceneResources, MovingObjectsAmongTheirSiblingsByKind) {
  const StrongPtr<SceneResource> resource = NewResource("Level");
  const StrongPtr<Scene> scene = Scene::Func__New();
  const TAV::Array<StrongPtr<Object>> siblings = {Named("A"), Named("B"), Named("C"), Named("D")};
  // Among no children: one that names the scene as its parent without being
  // held by it, and one without a parent.
  const StrongPtr<Object> foreign = Named("foreign");
  // The scene counts as this object's parent but does not list it, so looking up its index fails
  // just as it does for an object without a parent.
  foreign->m_Parent = scene;
  const StrongPtr<Object> orphan = Named("orphan");
  // Every case starts from A, B, C, D and gives the objects to move, the kind of movement, the
  // resulting order and how often each of the two errors is logged.
  const struct {
    const char* what;
    std::vector<StrongPtr<Object>> moved;
    int kind;
    std::vector<std::string> order;
    int invalidMovements, missing;
  } cases[] = {
      {"kind 0: to the back", {siblings[1]}, 0, {"A", "C", "D", "B"}, 0, 0},
      {"kind 1: one later", {siblings[1]}, 1, {"A", "C", "B", "D"}, 0, 0},
      {"kind 2: one earlier", {siblings[1]}, 2, {"B", "A", "C", "D"}, 0, 0},
      {"kind 3: to the front, in list order", {siblings[2], siblings[3]}, 3, {"D", "C", "A", "B"}, 0, 0},
      {"kind 7: nothing, once per object", {siblings[0], siblings[1]}, 7, {"A", "B", "C", "D"}, 2, 0},
      {"objects among no children skipped, the others moved", {foreign, siblings[2], orphan}, 3,
       {"C", "A", "B", "D"}, 0, 2},
  };
  // Objects are moved one after another, each on the result of the last. For kind 3 with C and D,
  // C goes first and gives C, A, B, D; then D goes first and gives D, C, A, B, so the last object
  // in the list ends up in front.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The siblings are shared by the cases, so the list is rebuilt each time; otherwise one case
    // would start from the order the last one left.
    scene->Func__Clear_Children();
    for (const StrongPtr<Object>& object : siblings) scene->Func__Add_Children(object);
    InstanceList moved;
    for (const StrongPtr<Object>& object : c.moved) moved.push_back(object);
    LogCapture log;
    // In the last case foreign and orphan each log a failed index and are passed over, while C
    // between them still moves to the front. One bad object does not end the loop.
    resource->Func_MoveInstances(moved, c.kind);
    EXPECT_EQ(Names(scene->m_Children), c.order);
    const std::vector<std::string> messages = log.Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Invalid array movement."), c.invalidMovements);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Failed assertion: index != INVALID"), c.missing);
    // Whatever is logged must be exactly an Error; a Fatal entry would fail the case.
    for (const Root::LogEntry& entry : log.Entries()) EXPECT_EQ(entry.Level, kError) << entry.Message;
  }
}

TEST_F(GameSceneResources, AddingAttachesTheObjectUnderItsParentAndRefusesWhatIsNoObject) {
  const StrongPtr<SceneResource> resource = NewResource("Level");
  // Asking the resource for its object creates the default scene.
  const StrongPtr<Scene> scene = TAV::DynamicCast<Scene>(resource->Get_Object());
  ASSERT_TRUE(scene);
  const StrongPtr<RecordingPhysics> physics = RecordingPhysics::Func__New();
  // The back-end is set before the add, so that attaching the object shows up as a recorded
  // registration.
  scene->m_Physics = physics;
  const StrongPtr<Object> added = Named("Crate");
  EXPECT_TRUE(resource->Func_AddInstance(scene, added, false));
  ASSERT_EQ(scene->m_Children.size(), 1);
  EXPECT_EQ(scene->m_Children[0].Ptr(), added.Ptr());
  EXPECT_EQ(added->m_Parent.lock().Ptr(), scene.Ptr());
  EXPECT_EQ(physics->mCalls, (std::vector<std::string>{"register Crate"}));
  // The base step named and numbered it.
  EXPECT_EQ(added->m_ID, resource->m_IDTable.size() - 1);

  LogCapture log;
  // The instance given does exist, but it is a plain Root::Instance and no game object; the error
  // calls it null all the same.
  EXPECT_FALSE(resource->Func_AddInstance(scene, Root::Instance::Func__New(), false));
  EXPECT_TRUE(log.Has(kError, "Cannot add a null object to a scene."));
  // A plain instance cannot serve as the parent either, even though the object to add is a valid
  // one.
  EXPECT_FALSE(resource->Func_AddInstance(Root::Instance::Func__New(), Named("Lost"), false));
  EXPECT_TRUE(log.Has(kError, "Object resource could not add instance without parent specified."));
  EXPECT_EQ(scene->m_Children.size(), 1);
}

TEST_F(GameSceneResources, TheDefaultSceneTakesTheConfiguredAxesAndACopyOfTheConfiguredCamera) {
  // The X and Z axes differ from their defaults while Y is left alone, so the checks below can
  // tell configured values from untouched ones. The configuration must be set before the resource
  // creates its scene.
  mConfig->m_DefaultAxisX = Root::Vector3(16, 0, 0);
  mConfig->m_DefaultAxisZ = Root::Vector3(0, 0, 8);
  mConfig->m_DefaultCamera.m_Distance = 250.f;
  mConfig->m_DefaultCamera.m_Clearing = GUI::Enum_CanvasClearing::E_Color;
  const StrongPtr<SceneResource> resource = NewResource("Level");
  const StrongPtr<Scene> scene = TAV::DynamicCast<Scene>(resource->Get_Object());
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->m_InternalVersion, 100000);
  EXPECT_EQ(resource->Get_Type().lock(), Scene::sType.lock());
  ASSERT_EQ(resource->m_Formats.size(), 1);
  EXPECT_TRUE(TAV::DynamicCast<Root::RFInternal>(resource->m_Formats[0]));
  EXPECT_EQ(scene->m_GridAxisX, Root::Vector3(16, 0, 0));
  // Y was not set above, so this is the configuration's default of 32 units along the axis.
  EXPECT_EQ(scene->m_GridAxisY, Root::Vector3(0, 32, 0));
  EXPECT_EQ(scene->m_GridAxisZ, Root::Vector3(0, 0, 8));
  ASSERT_TRUE(scene->m_DefaultCamera);
  EXPECT_EQ(scene->m_DefaultCamera->m_Distance, 250.f);
  EXPECT_EQ(scene->m_DefaultCamera->m_Clearing, GUI::Enum_CanvasClearing::E_Color);
  // The scene must own a camera of its own; sharing the configuration's would let a change to one
  // scene's camera alter the defaults.
  EXPECT_NE(scene->m_DefaultCamera.Ptr(), &mConfig->m_DefaultCamera);
}

TEST_F(GameSceneResources, ScenesJoinTheCanvasesThatListThemInTheConfiguredOrder) {
  const StrongPtr<SceneResource> a = NewResource("A");
  const StrongPtr<SceneResource> b = NewResource("B");
  const StrongPtr<SceneResource> c = NewResource("C");
  // The entry lists b before a, while the scenes are finished in the opposite order, so order of
  // finishing and configured order cannot be confused.
  ListOnCanvas({b, a});
  ListOnCanvas({c});
  KeepGameState();
  const StrongPtr<Scene> sceneA = Tree("scene A");
  const StrongPtr<Scene> sceneB = Scene::Func__New();
  sceneB->m_Name = "scene B";
  // Finished A, then B: the canvas shows them as its entry lists them.
  a->Func_Finish(sceneA);
  b->Func_Finish(sceneB);
  // Scene A was on the canvas first, so scene B had to be inserted in front of it, not appended.
  EXPECT_EQ(Shown(*mState->m_Canvases[0]), (std::vector<std::string>{"scene B", "scene A"}));
  // The second canvas lists just C, whose scene was never finished.
  EXPECT_TRUE(mState->m_Canvases[1]->m_Scenes.empty());
  // Finished again: already there.
  a->Func_Finish(sceneA);
  EXPECT_EQ(Shown(*mState->m_Canvases[0]), (std::vector<std::string>{"scene B", "scene A"}));
  // Finishing also unfreezes the scene, points it back at its resource and gives it the engine,
  // which is reachable from A1 two levels down as well.
  EXPECT_FALSE(sceneA->m_Frozen);
  EXPECT_EQ(sceneA->m_Resource.lock().Ptr(), a.Ptr());
  EXPECT_EQ(sceneA->mScriptEngine, TAV::gEngine);
  EXPECT_EQ(mTree[2]->GetEngine(), TAV::gEngine);
}

TEST_F(GameSceneResources, AListedSceneWaitsForTheGameStateAndAnUnlistedOneNeverJoinsACanvas) {
  const StrongPtr<SceneResource> listed = NewResource("Listed");
  const StrongPtr<SceneResource> unlisted = NewResource("Unlisted");
  ListOnCanvas({listed});
  const StrongPtr<Scene> scene = Tree();
  const StrongPtr<Scene> other = Scene::Func__New();
  other->m_Name = "other";
  // No game state has been kept yet, so the canvas stage cannot complete, but it does not hold up
  // the later stages.
  listed->Func_Finish(scene);
  // The content of every object has loaded: the physics stage ran at once
  // and the created stage waits for the application's start.
  EXPECT_EQ(Waits(), (std::vector<int>{19, 123}));
  unlisted->Func_Finish(other);
  // The unlisted resource adds a single 123: with no canvas to join, it has no reason to wait for
  // the game state.
  EXPECT_EQ(Waits(), (std::vector<int>{19, 123, 123}));
  // A frame without a game state comes first, so the listed scene has to keep waiting across it.
  RunFrame(0.02);
  KeepGameState();
  RunFrame(0.02);
  EXPECT_EQ(Shown(*mState->m_Canvases[0]), (std::vector<std::string>{"Scene"}));
  // Just the canvas wait is gone. Both scenes still wait for the application's start, which this
  // test never sets.
  EXPECT_EQ(Waits(), (std::vector<int>{123, 123}));
}

// None of these resources is on a canvas and their content needs no loading, so the physics world
// exists as soon as Func_Finish returns, without running a frame.
TEST_F(GameSceneResources, ThePhysicsWorldIsMadeFromTheConfiguredClassAndEveryObjectRegistered) {
  RegisterBackEnds();
  const struct {
    const char* what;
    const char* physics;  // the configured class, by its dotted name
    bool made, lock;
  } cases[] = {
      {"no class", nullptr, false, false},
      {"a class that is no physics back-end", "Game.GameState", false, false},
      {"a back-end class", "Game.RecordingPhysics", true, false},
      {"PhysicsJolt's class, whatever stands behind it", "PhysicsJolt.Physics", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty node clears the class, so each case states its setting in full and takes nothing
    // over from the case before.
    mConfig->Set_Physics(c.physics ? mAPI->Find(c.physics) : NodePtr());
    const StrongPtr<SceneResource> resource = NewResource("Level");
    const StrongPtr<Scene> scene = Tree();
    resource->Func_Finish(scene);
    const StrongPtr<RecordingPhysics> physics = TAV::DynamicCast<RecordingPhysics>(scene->m_Physics);
    EXPECT_EQ(static_cast<bool>(scene->m_Physics), c.made);
    // The lock depends on the configured class, not on the C++ type behind it: both back-ends are
    // RecordingPhysics here, yet only the PhysicsJolt case gets a mutex.
    EXPECT_EQ(static_cast<bool>(scene->mPhysicsMutex.mMutex), c.lock);
    // Without a back-end there is nothing registered to look at.
    if (!physics) continue;
    EXPECT_EQ(physics->m_Scene.lock().Ptr(), scene.Ptr());
    // The scene registers itself first and its objects follow in walk order, each once.
    EXPECT_EQ(physics->mCalls, (std::vector<std::string>{"register Scene", "register A", "register A1",
                                                         "register A2", "register B"}));
  }
}

TEST_F(GameSceneResources, CreatedRunsInWalkOrderOnceTheApplicationHasStartedThenTheSceneHasFinished) {
  const StrongPtr<SceneResource> resource = NewResource("Level");
  const StrongPtr<Scene> scene = Tree();
  // A handler that cancels: its linked script still runs.
  mTree[1]->evt_Created = Internal(&RecordAndCancel);
  mLinked.push_back(Internal(&Record<kLinked>));
  // The linked script hangs on the very handler that cancels, so its entry proves that cancelling
  // does not cut it off.
  mTree[1]->evt_Created->m_LinkedScript = mLinked.back();
  resource->Func_Finish(scene);
  RunFrame(0.02);
  RunFrame(0.02);
  // Two frames have passed, but with the engine not started the created stage keeps waiting and
  // the scene is not finished.
  EXPECT_TRUE(Raised().empty());
  EXPECT_FALSE(scene->m_Finished);
  TAV::gEngine->mStarted = true;
  RunFrame(0.02);
  // A's cancel does not stop the walk either: its children A1 and A2 and its sibling B still get
  // their events.
  EXPECT_EQ(Raised(), (std::vector<std::string>{"Created Scene", "cancelled A", "linked A", "Created A1", "Created A2",
                                                "Created B"}));
  EXPECT_TRUE(scene->m_Finished);
  EXPECT_TRUE(Waits().empty());
  // An object added to the running scene is told by its attaching alone.
  Raised().clear();
  const StrongPtr<Object> late = Named("late");
  late->evt_Created = Internal(&Record<kCreated>);
  scene->Func__Add_Children(late);
  RunFrame(0.02);
  // Exactly one entry: a second one would mean the finish step had told the object again.
  EXPECT_EQ(Raised(), (std::vector<std::string>{"Created late"}));
}

TEST_F(GameSceneResources, AResourceOrSceneThatGoesTurnsTheStagesLeftIntoNothing) {
  RegisterBackEnds();
  // A back-end is configured so that the physics stage has run for both scenes before anything is
  // dropped.
  mConfig->Set_Physics(mAPI->Find("Game.RecordingPhysics"));
  {
    // The scene goes before the application starts: Created never runs.
    const StrongPtr<SceneResource> resource = NewResource("Level");
    StrongPtr<Scene> scene = Tree();
    resource->Func_Finish(scene);
    scene = {};
    // mTree[0] is a second strong pointer to the scene, so clearing the local one alone would keep
    // it alive.
    mTree.clear();
  }
  {
    // The resource goes: its scene gets no Created and never finishes.
    StrongPtr<SceneResource> resource = SceneResource::Func__New();
    const StrongPtr<Scene> scene = Tree("kept");
    resource->Func_Finish(scene);
    // Only the resource goes; the scene is still held by this block and by mTree. NewResource is
    // not used above because mResources would keep the resource alive.
    resource = {};
    // With the engine started, the waits left by both blocks come due in the next frame, so the
    // empty record below covers the dropped scene as well.
    TAV::gEngine->mStarted = true;
    RunFrame(0.02);
    EXPECT_TRUE(Raised().empty());
    EXPECT_FALSE(scene->m_Finished);
  }
  // Waits whose scene or resource is gone must end, not stay in the list and be tried every frame.
  EXPECT_TRUE(Waits().empty());
  LogCapture log;
  RunFrame(0.02);
  for (const Root::LogEntry& entry : log.Entries()) EXPECT_LT(entry.Level, kFatal) << entry.Message;
}

// The kinds' own defaults come only with an add that renames: a tile patch
// becomes a static body on the configured grid axes.
TEST_F(GameSceneResources, AnAddedTilePatchTakesAStaticBodyAndTheConfiguredAxesOnlyWhenTheAddRenames) {
  mConfig->m_DefaultAxisX = Root::Vector3(16, 0, 0);
  mConfig->m_DefaultAxisY = Root::Vector3(0, 8, 0);
  const StrongPtr<SceneResource> resource = NewResource("Level");
  const StrongPtr<Scene> scene = TAV::DynamicCast<Scene>(resource->Get_Object());
  ASSERT_TRUE(scene);
  // An untouched patch gives the default body type to compare with.
  const Game::Tilepatch fresh;
  for (const bool rename : {false, true}) {
    SCOPED_TRACE(rename);
    const StrongPtr<Game::Tilepatch> patch = Game::Tilepatch::Func__New();
    ASSERT_TRUE(resource->Func_AddInstance(scene, patch, rename));
    EXPECT_EQ(patch->Get_PhysicsType(), rename ? Game::Enum_PhysicsType::E_Static : fresh.Get_PhysicsType());
    EXPECT_EQ(patch->m_TileAxisX, rename ? Root::Vector3(16, 0, 0) : Root::Vector3());
    EXPECT_EQ(patch->m_TileAxisY, rename ? Root::Vector3(0, 8, 0) : Root::Vector3());
    // The Z axis was not changed by this test, so it is compared with whatever the configuration
    // holds.
    EXPECT_EQ(patch->m_TileAxisZ, rename ? mConfig->m_DefaultAxisZ : Root::Vector3());
  }
}

// Stage 2 sets each tile patch's sprite again every frame while it waits:
// the patch keeps one wait of its own however long the sprite loads, and
// the scene gets no physics and no Created until it has.
TEST_F(GameSceneResources, ATilePatchWhoseSpriteLoadsHoldsTheSceneBackWithOneWaitOfItsOwn) {
  RegisterBackEnds();
  mConfig->Set_Physics(mAPI->Find("Game.RecordingPhysics"));
  const StrongPtr<Game::Sprite> sprite = Game::Sprite::Func__New();
  const StrongPtr<Game::SpriteData> data = Game::SpriteData::Func__New();
  // Two by three tiles, so the patch must end up with six once the sprite can be used.
  data->Set_TileCountX(2);
  data->Set_TileCountY(3);
  sprite->m_Object = data;
  const StrongPtr<Root::RFInternal> format = Root::RFInternal::Func__New();
  // The pending format is what makes the sprite count as loading. The test holds on to it and
  // later sets its status by hand in place of a real load.
  format->m_Status = Root::Enum_ResourceFormatStatus::E_Pending;
  sprite->Func__Add_Formats(format);

  const StrongPtr<SceneResource> resource = NewResource("Level");
  const StrongPtr<Scene> scene = Tree();
  const StrongPtr<Game::Tilepatch> patch = Game::Tilepatch::Func__New();
  patch->m_Name = "patch";
  patch->m_Sprite = sprite;
  patch->evt_Created = Internal(&Record<kCreated>);
  patch->m_OwnerInstance = scene;
  scene->Func__Add_Children(patch);
  // The application counts as started from the beginning, so the loading sprite is the one thing
  // left that can hold back Created.
  TAV::gEngine->mStarted = true;
  resource->Func_Finish(scene);
  // Counts the waits the patch sets for its own sprite, told from the finish step's waits by their
  // file and line.
  auto patchWaits = [] {
    return std::count_if(Root::SystemInfo::s_WaitCallbacks.begin(), Root::SystemInfo::s_WaitCallbacks.end(),
                         [](const Root::WaitCallback& wait) {
                           return wait.m_ResetFile == "code/api/game/game/tilepatch/property_sprite" &&
                                  wait.m_ResetLine == 17;
                         });
  };
  // Since the sprite is set again every frame, waits that piled up would push the count above one
  // within a few frames; the loop names the frame where that happens.
  for (int frame = 0; frame < 100; ++frame) {
    RunFrame(0.02);
    ASSERT_EQ(patchWaits(), 1) << "frame " << frame;
  }
  // The scene is still in the loading stage: neither the canvas wait (19) nor the created wait
  // (123) is present.
  EXPECT_EQ(Waits(), std::vector<int>{44});
  EXPECT_FALSE(scene->m_Physics);
  EXPECT_TRUE(Raised().empty());
  // The data already says two columns, but the patch does not take the count while the sprite is
  // pending.
  EXPECT_EQ(patch->m_TileCountX, 0);

  format->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
  RunFrame(0.02);
  RunFrame(0.02);
  EXPECT_EQ(patchWaits(), 0);
  EXPECT_TRUE(Waits().empty());
  EXPECT_TRUE(scene->m_Physics);
  EXPECT_EQ(patch->m_Tiles.size(), 6);
  // The scene's other objects record their Created too, so the patch is searched for instead of
  // comparing the whole list.
  EXPECT_NE(std::find(Raised().begin(), Raised().end(), "Created patch"), Raised().end());
}

// An actor added with renaming stands up (standard orientation 2); one
// added as it is keeps its orientation and its body.
TEST_F(GameSceneResources, AnAddedActorStandsUpOnlyWhenTheAddRenames) {
  const StrongPtr<SceneResource> resource = NewResource("Level");
  const StrongPtr<Scene> scene = TAV::DynamicCast<Scene>(resource->Get_Object());
  ASSERT_TRUE(scene);
  const Game::Actor fresh;
  for (const bool rename : {false, true}) {
    SCOPED_TRACE(rename);
    const StrongPtr<Game::Actor> actor = Game::Actor::Func__New();
    ASSERT_TRUE(resource->Func_AddInstance(scene, actor, rename));
    // The renaming add turns the actor to the E_YP standard orientation; the plain add must match
    // an untouched actor.
    EXPECT_EQ(actor->m_Orientation,
              rename ? Root::Vector4::Func_CreateStandardOrientation(Root::Enum_StandardOrientation::E_YP)
                     : fresh.m_Orientation);
    // Unlike a tile patch, an actor keeps its default body type in both cases.
    EXPECT_EQ(actor->Get_PhysicsType(), fresh.Get_PhysicsType());
  }
}

// An actor's layers hold the scene back while a sprite, its data's image
// list or one of its models is loading, each in turn; the scene then gets
// its physics and its Created events.
TEST_F(GameSceneResources, AnActorWhoseSpriteLoadsHoldsTheSceneBackUntilItsImagesAndModelsHaveLoaded) {
  RegisterBackEnds();
  mConfig->Set_Physics(mAPI->Find("Game.RecordingPhysics"));
  // Adds a pending format to a resource and returns it, so the test can later mark that one
  // resource as loaded.
  auto pending = [](const StrongPtr<Root::Resource>& resource) {
    const StrongPtr<Root::RFInternal> format = Root::RFInternal::Func__New();
    format->m_Status = Root::Enum_ResourceFormatStatus::E_Pending;
    resource->Func__Add_Formats(format);
    return format;
  };
  const StrongPtr<Game::Sprite> sprite = Game::Sprite::Func__New();
  const StrongPtr<Game::SpriteData> data = Game::SpriteData::Func__New();
  data->Func__Add_Tiles(Game::SpriteTile::Func__New());
  data->m_Images = Root::ImageList::Func__New();
  data->Func__Add_Models(Root::Model::Func__New());
  sprite->m_Object = data;
  // The order of this array is the order in which the loads complete: the sprite, then its image
  // list, then the model.
  const StrongPtr<Root::RFInternal> loads[] = {pending(sprite), pending(data->m_Images), pending(data->m_Models[0])};

  const StrongPtr<SceneResource> resource = NewResource("Level");
  const StrongPtr<Scene> scene = Tree();
  const StrongPtr<Game::Actor> actor = Game::Actor::Func__New();
  actor->m_Name = "actor";
  // A default layer, given no sprite, comes first; it must neither hold the scene back nor keep
  // the layer after it from being checked.
  actor->m_Layers.push_back(Game::ActorLayer());
  actor->m_Layers.push_back(Game::ActorLayer(sprite, 0, Root::ColorHDR(), -1));
  actor->evt_Created = Internal(&Record<kCreated>);
  actor->m_OwnerInstance = scene;
  scene->Func__Add_Children(actor);
  TAV::gEngine->mStarted = true;
  resource->Func_Finish(scene);
  // Each round runs three frames with its load still pending, checks that nothing has moved on,
  // and then completes the load. In the second round the sprite is ready but the image list still
  // holds the scene; in the third just the model does.
  for (const StrongPtr<Root::RFInternal>& load : loads) {
    for (int frame = 0; frame < 3; ++frame) RunFrame(0.02);
    EXPECT_FALSE(scene->m_Physics);
    EXPECT_TRUE(Raised().empty());
    load->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
  }
  RunFrame(0.02);
  RunFrame(0.02);
  EXPECT_TRUE(Waits().empty());
  // Physics and Created arrive only after the last of the three loads has been marked as a
  // success.
  EXPECT_TRUE(scene->m_Physics);
  EXPECT_NE(std::find(Raised().begin(), Raised().end(), "Created actor"), Raised().end());
}

}  // namespace
}  // namespace tavtest
