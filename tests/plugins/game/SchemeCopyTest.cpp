// Copies, assignments, destruction, factories and clones of the Game
// classes as the registry and the scripts reach them: a copy shares what
// its source points at and a clone replaces the owned part; weak members of
// gone objects come out empty; values held by value are copied whole; the
// four value records keep themselves over self-assignment; destruction goes
// depth first; factory objects own themselves once; and the checked
// dereference names the class it expected.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "GameAPIFixture.h"
#include "model/script/Script.h"
#include "plugins/game/actor/Actor.h"
#include "plugins/game/camera/Camera.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/keybinds/Keybind.h"
#include "plugins/game/scene/Location.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/scene/View.h"
#include "plugins/game/state/GameCanvas.h"

namespace tavtest {
namespace {

using Game::Camera;
using Game::Object;
using Game::Scene;
using TAV::StrongPtr;
using TAV::WeakPtr;
using Names = std::vector<std::string>;

// A copy made as the registry makes one (the class node's construct
// callback), owned by the test until it goes.
template <class T> struct SchemeNodeCopy {
  explicit SchemeNodeCopy(const T& source) : node(T::sType.lock()) {
    copy = static_cast<T*>(node->m_TypeConstruct(&source));
  }
  ~SchemeNodeCopy() { node->m_TypeDestroy(copy); }
  T* operator->() const { return copy; }
  StrongPtr<Root::APINode> node;
  T* copy = nullptr;
};

StrongPtr<Object> CopyNamed(StrongPtr<Object> object, const char* name) {
  object->m_Name = name;
  return object;
}

using GameCopies = GameAPI;

// A copy lists the source's children, each held once more, whose Parent
// still names the source; the copy's Parent is the source's, whose
// children do not list the copy.
TEST_F(GameCopies, ACopySharesTheChildrenWhoseParentStaysTheSource) {
  const StrongPtr<Object> parent = Object::Func__New();
  const StrongPtr<Object> source = Object::Func__New();
  parent->Func__Add_Children(source);
  const StrongPtr<Object> a = CopyNamed(Object::Func__New(), "a");
  const StrongPtr<Object> b = CopyNamed(Camera::Func__New(), "b");
  source->Func__Add_Children(a);
  source->Func__Add_Children(b);
  const long before = a.use_count();
  {
    const SchemeNodeCopy<Object> copy(*source);
    ASSERT_TRUE(copy.copy);
    ASSERT_EQ(copy->m_Children.size(), 2);
    EXPECT_EQ(copy->m_Children[0], a);
    EXPECT_EQ(copy->m_Children[1], b);
    EXPECT_EQ(a.use_count(), before + 1);
    EXPECT_EQ(a->m_Parent.lock(), source);
    EXPECT_EQ(copy->m_Parent.lock(), parent);
    EXPECT_EQ(parent->m_Children.size(), 1);
    EXPECT_TRUE(copy->mWeakThis.expired());
  }
  EXPECT_EQ(a.use_count(), before);
}

// Weak members and weak elements whose objects have gone are empty in the
// copy, not expired references to a dead block.
TEST_F(GameCopies, WeakMembersOfGoneObjectsAreCopiedEmpty) {
  StrongPtr<Scene> scene = Scene::Func__New();
  StrongPtr<Object> touched = Object::Func__New();
  const StrongPtr<Game::View> view = Game::View::Func__New();
  view->m_FocusedScene = scene;
  const StrongPtr<Game::GameCursor> cursor = Game::GameCursor::Func__New();
  cursor->m_HoveringObject = touched;
  const StrongPtr<Object> object = Object::Func__New();
  object->m_CollisionObjects.push_back(touched);
  Game::ConfigCanvas canvas;
  canvas.m_Scenes.push_back({});
  scene.reset();
  touched.reset();
  ASSERT_TRUE(view->m_FocusedScene.expired() && view->m_FocusedScene.Block());

  const SchemeNodeCopy<Game::View> viewCopy(*view);
  const SchemeNodeCopy<Game::GameCursor> cursorCopy(*cursor);
  const SchemeNodeCopy<Object> objectCopy(*object);
  const struct {
    const char* what;
    const void* block;
  } cases[] = {
      {"View.FocusedScene", viewCopy->m_FocusedScene.Block()},
      {"GameCursor.HoveringObject", cursorCopy->m_HoveringObject.Block()},
      {"Object.CollisionObjects[0]", objectCopy->m_CollisionObjects.at(0).Block()},
  };
  for (const auto& c : cases) EXPECT_EQ(c.block, nullptr) << c.what;
  EXPECT_EQ(objectCopy->m_CollisionObjects.size(), 1);
}

// The configuration holds a whole camera: its copy has the camera's object
// part and camera members, with the camera's children shared.
TEST_F(GameCopies, AConfigCopiesItsWholeDefaultCamera) {
  const StrongPtr<Game::Config> config = Game::Config::Func__New();
  Camera& camera = config->m_DefaultCamera;
  camera.m_Name = "Eye";
  camera.Set_RawPosition({1.f, 2.f, 3.f});
  camera.m_FieldOfView = 0.25f;
  camera.m_Distance = 7.f;
  const StrongPtr<Object> child = Object::Func__New();
  camera.m_Children.push_back(child);

  const SchemeNodeCopy<Game::Config> copy(*config);
  const Camera& copied = copy->m_DefaultCamera;
  EXPECT_NE(&copied, &camera);
  EXPECT_EQ(copied.m_Name, "Eye");
  EXPECT_EQ(copied.Get_RawPosition(), Root::Vector3(1.f, 2.f, 3.f));
  EXPECT_EQ(copied.m_FieldOfView, 0.25f);
  EXPECT_EQ(copied.m_Distance, 7.f);
  ASSERT_EQ(copied.m_Children.size(), 1);
  EXPECT_EQ(copied.m_Children[0], child);
  EXPECT_TRUE(copied == camera);
}

// Assigning a camera over the configuration's camera replaces its object
// part too: parent, children, transform and events.
TEST_F(GameCopies, ACameraAssignedOverTheConfigsCameraReplacesItsObjectPart) {
  const StrongPtr<Game::Config> config = Game::Config::Func__New();
  config->m_DefaultCamera.m_Children.push_back(Object::Func__New());
  const StrongPtr<Object> parent = Object::Func__New();
  const StrongPtr<Camera> other = Camera::Func__New();
  parent->Func__Add_Children(other);
  other->m_Children.push_back(CopyNamed(Object::Func__New(), "kept"));
  other->Set_RawPosition({4.f, 5.f, 6.f});
  other->evt_Ticked = Root::Script::Func__New();
  other->m_RangeFar = 100.f;
  config->m_DefaultCamera = *other;
  const Camera& camera = config->m_DefaultCamera;
  EXPECT_EQ(camera.m_Parent.lock(), parent);
  ASSERT_EQ(camera.m_Children.size(), 1);
  EXPECT_EQ(camera.m_Children[0]->m_Name, "kept");
  EXPECT_EQ(camera.Get_RawPosition(), Root::Vector3(4.f, 5.f, 6.f));
  EXPECT_EQ(camera.evt_Ticked, other->evt_Ticked);
  EXPECT_EQ(camera.m_RangeFar, 100.f);
}

// A game canvas holds its canvas entry by value: the copy has the text and
// an array of its own observing the same scene resources.
TEST_F(GameCopies, AGameCanvasCopiesItsConfigCanvasByValue) {
  const StrongPtr<Game::SceneResource> resource = Game::SceneResource::Func__New();
  const StrongPtr<Game::GameCanvas> canvas = Game::GameCanvas::Func__New();
  canvas->m_ConfigCanvas.m_ControlName = "Screen";
  canvas->m_ConfigCanvas.m_Scenes.push_back(resource);
  const SchemeNodeCopy<Game::GameCanvas> copy(*canvas);
  const Game::ConfigCanvas& copied = copy->m_ConfigCanvas;
  EXPECT_EQ(copied.m_ControlName, "Screen");
  ASSERT_EQ(copied.m_Scenes.size(), 1);
  EXPECT_NE(&copied.m_Scenes[0], &canvas->m_ConfigCanvas.m_Scenes[0]);
  EXPECT_EQ(copied.m_Scenes[0].lock(), resource);
  canvas->m_ConfigCanvas.m_Scenes.clear();
  EXPECT_EQ(copied.m_Scenes.size(), 1);
}

// A copy runs the same event scripts as its source; a clone has scripts of
// its own (its CopyEvents).
TEST_F(GameCopies, EventScriptsAreSharedByACopyAndClonedByAClone) {
  const StrongPtr<Game::Keybind> keybind = Game::Keybind::Func__New();
  keybind->evt_Pressed = Root::Script::Func__New();
  keybind->evt_Pressed->m_Code = "return 1";
  const StrongPtr<Object> object = Object::Func__New();
  object->evt_Created = Root::Script::Func__New();
  {
    const SchemeNodeCopy<Game::Keybind> copy(*keybind);
    EXPECT_EQ(copy->evt_Pressed, keybind->evt_Pressed);
    EXPECT_FALSE(copy->evt_Held);
    const SchemeNodeCopy<Object> objectCopy(*object);
    EXPECT_EQ(objectCopy->evt_Created, object->evt_Created);
  }
  const StrongPtr<Game::Keybind> clone = keybind->Func__Clone();
  ASSERT_TRUE(clone->evt_Pressed);
  EXPECT_NE(clone->evt_Pressed, keybind->evt_Pressed);
  EXPECT_EQ(clone->evt_Pressed->m_Code, "return 1");
  EXPECT_FALSE(clone->evt_Held);
  const StrongPtr<Object> objectClone = object->Func__Clone();
  ASSERT_TRUE(objectClone->evt_Created);
  EXPECT_NE(objectClone->evt_Created, object->evt_Created);
}

// The records that live in growing arrays move: a moved pose keeps its
// numbers and leaves its name behind empty; a moved layer leaves an empty
// sprite and keeps the rest. Growth keeps every element whole.
TEST_F(GameCopies, MovedPosesAndLayersLeaveTheirStringAndPointerEmpty) {
  static_assert(std::is_nothrow_move_constructible_v<Game::ActorPose>);
  Game::ActorPose pose("Walk", 2.f, 0.5f, 3, 4.f, 1.f);
  const Game::ActorPose moved(std::move(pose));
  EXPECT_EQ(moved.m_Name, "Walk");
  EXPECT_EQ(pose.m_Name, "");
  EXPECT_EQ(pose.m_Speed, 2.f);
  EXPECT_EQ(pose.m_Limit, 3);
  EXPECT_EQ(pose.m_Duration, 1.f);

  TAV::Array<Game::ActorPose> poses;
  const int count = 40;
  for (int i = 0; i < count; ++i) poses.push_back(Game::ActorPose("P" + std::to_string(i), 1.f, 0.f, i, 0.f, 0.f));
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(poses[i].m_Name, "P" + std::to_string(i));
    EXPECT_EQ(poses[i].m_Limit, i);
  }

  const StrongPtr<Game::Sprite> sprite = Game::Sprite::Func__New();
  Game::ActorLayer layer(sprite, 2, Root::ColorHDR(0.5f, 0.5f, 0.5f, 1.f), 1);
  Game::ActorLayer target;
  target = std::move(layer);
  EXPECT_EQ(target.m_Sprite.lock(), sprite);
  EXPECT_TRUE(layer.m_Sprite.expired());
  EXPECT_EQ(layer.m_Tile, 2);
  EXPECT_EQ(layer.m_TintColor, Root::ColorHDR(0.5f, 0.5f, 0.5f, 1.f));
  EXPECT_EQ(layer.m_Attachment, 1);
}

// Each of the four value records assigned to itself, by copy and by move,
// keeps its strings, arrays and pointers.
template <class T> void ExpectSelfAssignmentKeeps(T value) {
  const T before = value;
  T& self = value;
  value = self;
  EXPECT_TRUE(value == before);
  value = std::move(self);
  EXPECT_TRUE(value == before);
}

TEST_F(GameCopies, TheFourValueRecordsKeepThemselvesOverSelfAssignment) {
  const StrongPtr<Game::SceneResource> resource = Game::SceneResource::Func__New();
  const StrongPtr<Game::Sprite> sprite = Game::Sprite::Func__New();
  Game::ConfigCanvas canvas;
  canvas.m_ControlName = "Screen";
  canvas.m_Scenes.push_back(resource);
  Game::RenderGroup group;
  group.m_Name = "Back";
  group.m_Sorting = Game::Enum_RenderGroupSorting::E_Neighbor;
  group.m_OrderIndex = 3;
  {
    SCOPED_TRACE("ConfigCanvas");
    ExpectSelfAssignmentKeeps(canvas);
  }
  {
    SCOPED_TRACE("ActorLayer");
    ExpectSelfAssignmentKeeps(Game::ActorLayer(sprite, 1, Root::ColorHDR(1.f, 0.f, 0.f, 1.f), 2));
  }
  {
    SCOPED_TRACE("ActorPose");
    ExpectSelfAssignmentKeeps(Game::ActorPose("Run", 1.f, 0.f, 2, 0.f, 3.f));
  }
  {
    SCOPED_TRACE("RenderGroup");
    ExpectSelfAssignmentKeeps(group);
  }
  // The pointers kept their objects throughout.
  EXPECT_EQ(resource.use_count(), 1);
  EXPECT_EQ(sprite.use_count(), 1);
}

// Objects that record their own end.
Names& CopyGone() {
  static Names sGone;
  return sGone;
}
class CopyCountedObject : public TAV::ApiObject<CopyCountedObject, Object> {
 public:
  ~CopyCountedObject() override { CopyGone().push_back(m_Name); }
};
StrongPtr<Object> CopyCounted(const char* name) { return CopyNamed(TAV::NewObject<CopyCountedObject>(), name); }

// The last strong reference of a tree takes it down depth first: each
// object, then its children in order, each with its subtree; a copy that
// shared the children lets go of nothing but its references.
TEST_F(GameCopies, DestructionGoesDepthFirstAndACopyOnlyLetsGoOfItsReferences) {
  CopyGone().clear();
  StrongPtr<Object> root = CopyCounted("root");
  StrongPtr<Object> a = CopyCounted("a");
  root->Func__Add_Children(a);
  a->Func__Add_Children(CopyCounted("a1"));
  a->Func__Add_Children(CopyCounted("a2"));
  root->Func__Add_Children(CopyCounted("b"));
  { const SchemeNodeCopy<Object> copy(*root); }
  EXPECT_EQ(CopyGone(), Names());
  const WeakPtr<Object> weakA = a;
  a.reset();
  root.reset();
  EXPECT_EQ(CopyGone(), (Names{"root", "a", "a1", "a2", "b"}));
  EXPECT_TRUE(weakA.expired());
  CopyGone().clear();
}

// A factory object is owned once and observes itself; two calls give two
// objects.
TEST_F(GameCopies, AFactoryObjectIsOwnedOnceAndObservesItself) {
  const StrongPtr<Camera> camera = Camera::Func__New();
  EXPECT_EQ(camera.use_count(), 1);
  EXPECT_EQ(camera->mWeakThis.lock().Ptr(), camera.Ptr());
  EXPECT_EQ(camera->GetThis(), camera);
  EXPECT_EQ(camera.use_count(), 1);
  EXPECT_NE(Camera::Func__New(), camera);
  // Through the class node, the same.
  const StrongPtr<TAV::Abstract> made = Camera::sType.lock()->Func_New();
  ASSERT_TRUE(made);
  EXPECT_EQ(made.use_count(), 1);
  EXPECT_EQ(made->mWeakThis.lock(), made);
  EXPECT_EQ(made->GetType(false).lock(), Camera::sType.lock());
}

// A clone of an object with a camera and a speaker as children has two new
// children of those classes in that order, attached to the clone; the
// source keeps its own.
TEST_F(GameCopies, ACloneHasNewChildrenOfTheSameClassesInTheSameOrder) {
  const StrongPtr<Object> source = Object::Func__New();
  const StrongPtr<Object> camera = CopyNamed(Camera::Func__New(), "camera");
  const StrongPtr<Object> speaker = CopyNamed(Game::Speaker::Func__New(), "speaker");
  source->Func__Add_Children(camera);
  source->Func__Add_Children(speaker);
  const StrongPtr<Object> clone = source->Func__Clone();
  ASSERT_TRUE(clone);
  EXPECT_NE(clone, source);
  EXPECT_EQ(clone.use_count(), 1);
  EXPECT_EQ(clone->mWeakThis.lock(), clone);
  ASSERT_EQ(clone->m_Children.size(), 2);
  const struct {
    StrongPtr<Object> original;
    const WeakPtr<Root::APINode>* type;
  } expected[] = {{camera, &Camera::sType}, {speaker, &Game::Speaker::sType}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const StrongPtr<Object>& child = clone->m_Children[i];
    ASSERT_TRUE(child);
    EXPECT_NE(child, expected[i].original);
    EXPECT_EQ(child->m_Name, expected[i].original->m_Name);
    EXPECT_EQ(child->GetType(false).lock(), expected[i].type->lock());
    EXPECT_EQ(child->m_Parent.lock(), clone);
    EXPECT_EQ(source->m_Children[i], expected[i].original);
    EXPECT_EQ(expected[i].original->m_Parent.lock(), source);
  }
  EXPECT_TRUE(TAV::DynamicCast<Camera>(clone->m_Children[0]));
  // Cloned through its base, a camera is a camera.
  EXPECT_TRUE(TAV::DynamicCast<Camera>(camera->Func__Clone()));
}

// The three second factories set the members they are given; a location
// given a scene that has gone has none.
TEST_F(GameCopies, TheSecondFactoriesSetTheGivenMembers) {
  const std::unique_ptr<Game::ActorPose> pose(Game::ActorPose::Func__New2("Walk", 2.f, 0.5f, 3, 4.f, 1.f));
  ASSERT_TRUE(pose);
  EXPECT_TRUE(*pose == Game::ActorPose("Walk", 2.f, 0.5f, 3, 4.f, 1.f));
  EXPECT_EQ(pose->m_Counter, 0);

  const StrongPtr<Game::Sprite> sprite = Game::Sprite::Func__New();
  const std::unique_ptr<Game::ActorLayer> layer(
      Game::ActorLayer::Func__New2(sprite, 4, Root::ColorHDR(0.f, 1.f, 0.f, 0.5f), 2));
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->m_Sprite.lock(), sprite);
  EXPECT_EQ(layer->m_Tile, 4);
  EXPECT_EQ(layer->m_TintColor, Root::ColorHDR(0.f, 1.f, 0.f, 0.5f));
  EXPECT_EQ(layer->m_Attachment, 2);
  EXPECT_EQ(sprite.use_count(), 1);

  StrongPtr<Scene> scene = Scene::Func__New();
  const WeakPtr<Scene> gone = scene;
  scene.reset();
  const std::unique_ptr<Game::Location> location(Game::Location::Func__New2(gone.lock(), Root::Vector3(1.f, 2.f, 3.f)));
  ASSERT_TRUE(location);
  EXPECT_FALSE(location->m_Scene.Block());
  EXPECT_EQ(location->m_Position, Root::Vector3(1.f, 2.f, 3.f));

  // Each call of a record's factory gives a new value of its own.
  const std::unique_ptr<Game::ActorPose> first(Game::ActorPose::Func__New2("A", 1.f, 0.f, 0, 0.f, 0.f));
  EXPECT_NE(first.get(), pose.get());
}

using GameCheckedAccess = GameAPI;
using GameCheckedAccessDeathTest = GameAPI;

// A live pointer gives its object and leaves the counts as they were.
TEST_F(GameCheckedAccess, ALivePointerGivesItsObjectWithTheCountsUnchanged) {
  const StrongPtr<Object> object = Object::Func__New();
  const StrongPtr<Scene> scene = Scene::Func__New();
  const WeakPtr<Scene> weak = scene;
  EXPECT_EQ(object.operator->(), object.Ptr());
  EXPECT_EQ(object.use_count(), 1);
  EXPECT_EQ(weak.operator->(), scene.Ptr());
  EXPECT_EQ(scene.use_count(), 1);
}

TEST_F(GameCheckedAccessDeathTest, AnEmptyPointerStopsNamingItsClassOrNone) {
  const StrongPtr<Camera> camera;
  EXPECT_EXIT((void)camera->m_Distance, testing::ExitedWithCode(1),
              "\\[Fatal\\] Unexpected null pointer of type: Game\\.Camera");
  StrongPtr<Scene> scene = Scene::Func__New();
  const WeakPtr<Scene> gone = scene;
  scene.reset();
  EXPECT_EXIT((void)gone->m_RenderOrderIndex, testing::ExitedWithCode(1),
              "\\[Fatal\\] Unexpected null pointer of type: Game\\.Scene");
  Camera::sType.reset();
  EXPECT_EXIT((void)camera->m_Distance, testing::ExitedWithCode(1),
              "\\[Fatal\\] Unexpected null pointer of unknown type\\.");
}

}  // namespace
}  // namespace tavtest
