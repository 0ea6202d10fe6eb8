// The array members of the Game classes over every way a class keeps an
// array (its own member, the class-wide array, a copy handed to a
// whole-array setter, the class's own members) and every kind of element;
// how elements compare; the bad-index reports; the links back to the owner
// and the refusal of an element with nothing to link; the whole-array
// setters; the callback makers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "GameAPIFixture.h"
#include "kit/LogCapture.h"
#include "model/callback/Callback.h"
#include "model/image/Image.h"
#include "model/stream/StreamMemory.h"
#include "plugins/game/actor/Actor.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/hologram/HologramParameters.h"
#include "plugins/game/keybinds/Keybind.h"
#include "plugins/game/lifecycle/Lifecycle.h"
#include "plugins/game/light/Light.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/physics/Shape.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/scene/View.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/game/state/GameCanvas.h"
#include "plugins/game/state/GameState.h"

namespace tavtest {
namespace {

using TAV::StrongPtr;
using TAV::WeakPtr;
using namespace Game;

using GameSchemeArrays = GameAPI;

// One array of a Game class seen through its eleven members, its elements
// told as the letters of the three values a, b and c ("?" for another).
struct ArrayUnderTest {
  std::string name;
  std::function<void(int)> add;  // of value 0, 1 or 2
  std::function<void(int, int)> insertAt, setAt, setBackAt;
  std::function<void(int, int)> insert;  // before the first element equal to value i
  std::function<void(int)> remove, removeAt;
  std::function<std::string(int)> getAt, getBackAt;
  std::function<int()> size;
  std::function<void()> clear;
  // The text is put together through size and getAt, so each comparison of letters also exercises
  // those two members of the array under test.
  std::string Letters() const {
    std::string letters;
    for (int i = 0; i < size(); ++i) letters += getAt(i);
    return letters;
  }
};

// The comparison is the element type's own ==, and the first match wins, so the three values must
// differ from one another. An element equal to none of them gives "?", which makes a wrong store
// visible in the letters.
template <class E> std::string LetterOf(const E& element, const std::vector<E>& values) {
  for (size_t i = 0; i < values.size(); ++i)
    if (element == values[i]) return std::string(1, static_cast<char>('a' + i));
  return "?";
}

// `prefix` is "owner->" for an object's array, "Class::" for the class-wide
// one; the values are kept by the case (weak elements need them alive).
#define ARRAY_UNDER_TEST(label, prefix, Name, values, keep)                                                        \
  ArrayUnderTest {                                                                                                 \
    label, [=](int v) { (void)keep; prefix Func__Add_##Name(values[v]); },                                        \
        [=](int i, int v) { prefix Func__InsertAt_##Name(i, values[v]); },                                        \
        [=](int i, int v) { prefix Func__SetAt_##Name(i, values[v]); },                                           \
        [=](int i, int v) { prefix Func__SetBackAt_##Name(i, values[v]); },                                       \
        [=](int before, int v) { prefix Func__Insert_##Name(values[before], values[v]); },                        \
        [=](int v) { prefix Func__Remove_##Name(values[v]); }, [=](int i) { prefix Func__RemoveAt_##Name(i); },  \
        [=](int i) { return LetterOf(prefix Func__GetAt_##Name(i), values); },                                    \
        [=](int i) { return LetterOf(prefix Func__GetBackAt_##Name(i), values); },                                \
        [=] { return prefix Func__Size_##Name(); }, [=] { prefix Func__Clear_##Name(); }                          \
  }

template <class T> std::vector<StrongPtr<T>> Three() { return {T::Func__New(), T::Func__New(), T::Func__New()}; }
// Weak pointers do not keep their objects alive, so the strong vector must outlive the result.
// Exactly three elements are read, as Three makes them.
template <class T> std::vector<WeakPtr<T>> WeakOf(const std::vector<StrongPtr<T>>& objects) {
  return {objects[0], objects[1], objects[2]};
}
// The three forces differ in this one field and are otherwise default, so telling them apart
// depends on the comparison looking at m_Time.
PhysicsForce Force(float time) {
  PhysicsForce force;
  force.m_Time = time;
  return force;
}
// As with the forces, the tile number is the single difference between the layers.
ActorLayer Layer(int32_t tile) {
  ActorLayer layer;
  layer.m_Tile = tile;
  return layer;
}

TEST_F(GameSchemeArrays, EveryStorageAndElementKindEditsTheSameWay) {
  // Each owner starts with an empty array, and the expected letters rely on that, since the first
  // check wants exactly "abc".
  const StrongPtr<Object> object = Object::Func__New();
  const StrongPtr<Config> config = Config::Func__New();
  const StrongPtr<Keybind> keybind = Keybind::Func__New();
  const StrongPtr<Actor> actor = Actor::Func__New();
  const StrongPtr<GameState> state = GameState::Func__New();
  const StrongPtr<View> view = View::Func__New();
  const StrongPtr<GameCanvas> canvas = GameCanvas::Func__New();
  const StrongPtr<Light> light = Light::Func__New();

  const std::vector<StrongPtr<Object>> children = Three<Object>();
  const std::vector<StrongPtr<Object>> touched = Three<Object>();
  // The strong vector beside each weak one is handed to the macro as its keep argument. The add
  // lambda names it, which makes the lambda capture a copy and hold the objects as long as the
  // case exists.
  const std::vector<WeakPtr<Object>> touchedWeak = WeakOf(touched);
  const std::vector<StrongPtr<Scene>> scenes = Three<Scene>();
  const std::vector<WeakPtr<Scene>> scenesWeak = WeakOf(scenes);
  const std::vector<StrongPtr<Scene>> shown = Three<Scene>();
  const std::vector<WeakPtr<Scene>> shownWeak = WeakOf(shown);
  const std::vector<StrongPtr<GameCanvas>> canvases = Three<GameCanvas>();
  const std::vector<StrongPtr<Root::Model>> models = Three<Root::Model>();
  const std::vector<StrongPtr<Root::Image>> textures = Three<Root::Image>();
  const std::vector<String> texts = {"a", "b", "c"};
  const std::vector<float> numbers = {1.f, 2.f, 3.f};
  const std::vector<PhysicsForce> forces = {Force(1), Force(2), Force(3)};
  const std::vector<ActorLayer> layers = {Layer(1), Layer(2), Layer(3)};
  // The class-wide array outlives any one test, so leftovers from elsewhere are cleared before its
  // letters are compared.
  HologramParameters::Func__Clear_ManagedHolograms();

  const std::vector<ArrayUnderTest> arrays = {
      ARRAY_UNDER_TEST("member, strong", state->, Canvases, canvases, 0),
      ARRAY_UNDER_TEST("member, weak", object->, CollisionObjects, touchedWeak, touched),
      ARRAY_UNDER_TEST("member, record", actor->, Layers, layers, 0),
      ARRAY_UNDER_TEST("member, float", keybind->, PlayerValues, numbers, 0),
      ARRAY_UNDER_TEST("member, text", config->, SpritePoses, texts, 0),
      ARRAY_UNDER_TEST("member, linked resource", light->, ShadowTextures, textures, 0),
      ARRAY_UNDER_TEST("class-wide, strong", HologramParameters::, ManagedHolograms, models, 0),
      ARRAY_UNDER_TEST("whole-array setter, record", object->, Forces, forces, 0),
      ARRAY_UNDER_TEST("whole-array setter, weak", view->, LayeredScenesAbove, scenesWeak, scenes),
      ARRAY_UNDER_TEST("own members, strong", object->, Children, children, 0),
      ARRAY_UNDER_TEST("own members, weak", canvas->, Scenes, shownWeak, shown),
  };
  for (const ArrayUnderTest& array : arrays) {
    SCOPED_TRACE(array.name);
    // A capture is made for each array, so a message is charged to the array that SCOPED_TRACE
    // names.
    LogCapture log;
    for (int v : {0, 1, 2}) array.add(v);
    EXPECT_EQ(array.Letters(), "abc");
    // Positions from the back start at 0 with the last element, so in "abc" position 2 is the a.
    EXPECT_EQ(array.getBackAt(0), "c");
    EXPECT_EQ(array.getBackAt(2), "a");
    array.insert(2, 0);  // a before c
    EXPECT_EQ(array.Letters(), "abac");
    array.insert(1, 2);  // c before b
    EXPECT_EQ(array.Letters(), "acbac");
    array.remove(0);  // the first a only
    EXPECT_EQ(array.Letters(), "cbac");
    // The value given is 1, a b, and it replaces the last element: "cbac" becomes "cbab".
    array.setBackAt(0, 1);
    EXPECT_EQ(array.Letters(), "cbab");
    // The letters go on from the step before, so the order of these edits matters. Removing index
    // 1 from "cbab" takes the first b and leaves "cab"; setting index 0 to b then gives "bab", and
    // inserting c at 0 gives "cbab".
    array.removeAt(1);
    EXPECT_EQ(array.Letters(), "cab");
    array.setAt(0, 1);
    EXPECT_EQ(array.Letters(), "bab");
    array.insertAt(0, 2);
    EXPECT_EQ(array.Letters(), "cbab");
    array.insertAt(4, 0);  // at the size: an append
    EXPECT_EQ(array.Letters(), "cbaba");
    EXPECT_EQ(array.size(), 5);
    array.clear();
    EXPECT_EQ(array.size(), 0);
    // Neither a remove nor an insert finds its value in an empty array. Both then do nothing: the
    // insert does not fall back to appending, and no error is logged.
    array.remove(0);
    array.insert(0, 1);
    EXPECT_EQ(array.size(), 0);
    // The first message is read only when there is one, because the streamed expression would
    // otherwise index an empty list.
    EXPECT_EQ(log.Count(), 0u) << (log.Count() ? log.Messages()[0] : "");
  }
  // Reached by any object, it is the class's one array.
  HologramParameters::Func__Add_ManagedHolograms(models[0]);
  EXPECT_EQ(HologramParameters::Func__Size_ManagedHolograms(), 1);
  EXPECT_EQ(HologramParameters::Get_ManagedHolograms()[0].Ptr(), models[0].Ptr());
  // The array belongs to the class and would carry this model into later tests.
  HologramParameters::Func__Clear_ManagedHolograms();
}

TEST_F(GameSchemeArrays, ElementsCompareByTheirKind) {
  // Strong: the same object, not the same content.
  const StrongPtr<GameState> state = GameState::Func__New();
  const StrongPtr<GameCanvas> canvas = GameCanvas::Func__New();
  state->Func__Add_Canvases(canvas);
  // The clone has the canvas's content but is another object, so nothing is removed.
  state->Func__Remove_Canvases(canvas->Func__Clone());
  EXPECT_EQ(state->Func__Size_Canvases(), 1);

  // Weak: locked; an empty and a gone element are equal.
  const StrongPtr<Object> object = Object::Func__New();
  const StrongPtr<Object> live = Object::Func__New();
  {
    // This object dies at the end of the block, which leaves live, gone, live in the list, with
    // the middle entry expired.
    const StrongPtr<Object> gone = Object::Func__New();
    object->Func__Add_CollisionObjects(live);
    object->Func__Add_CollisionObjects(gone);
    object->Func__Add_CollisionObjects(live);
  }
  // The empty pointer matches the expired entry at index 1, so live goes in before it and the list
  // reads live, live, gone, live. Had nothing matched, the size would have stayed 3.
  object->Func__Insert_CollisionObjects(WeakPtr<Object>(), live);
  ASSERT_EQ(object->Func__Size_CollisionObjects(), 4);
  EXPECT_EQ(object->Func__GetAt_CollisionObjects(1).lock().Ptr(), live.Ptr());
  EXPECT_TRUE(object->Func__GetAt_CollisionObjects(2).expired());
  // The same match now removes the expired entry, and the three live ones move together.
  object->Func__Remove_CollisionObjects(WeakPtr<Object>());
  EXPECT_EQ(object->Func__Size_CollisionObjects(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(object->Func__GetAt_CollisionObjects(i).lock().Ptr(), live.Ptr());

  // Records: every field.
  object->Func__Add_Forces(Force(1));
  object->Func__Remove_Forces(Force(2));
  EXPECT_EQ(object->Func__Size_Forces(), 1);
  // This record is built anew, so its removal shows that equal values are enough and identity
  // plays no part.
  object->Func__Remove_Forces(Force(1));
  EXPECT_EQ(object->Func__Size_Forces(), 0);

  // Numbers: a NaN equals nothing, -0.0 equals 0.0.
  const StrongPtr<Keybind> keybind = Keybind::Func__New();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  keybind->Func__Add_PlayerValues(nan);
  keybind->Func__Add_PlayerValues(0.f);
  keybind->Func__Remove_PlayerValues(nan);
  EXPECT_EQ(keybind->Func__Size_PlayerValues(), 2);
  // Inserting before a value that is not found adds nothing, and a NaN is never found even though
  // one is stored at index 0. The size therefore stays 2.
  keybind->Func__Insert_PlayerValues(nan, 5.f);
  EXPECT_EQ(keybind->Func__Size_PlayerValues(), 2);
  // The stored value is 0.0 and the argument -0.0; they compare equal, so the zero goes and the
  // NaN is left as the last element.
  keybind->Func__Remove_PlayerValues(-0.f);
  ASSERT_EQ(keybind->Func__Size_PlayerValues(), 1);
  EXPECT_TRUE(std::isnan(keybind->Func__GetAt_PlayerValues(0)));
}

TEST_F(GameSchemeArrays, BadIndexesAreReportedByTheArrayWithTheirUnsignedNumbers) {
  const StrongPtr<SpriteData> data = SpriteData::Func__New();
  const StrongPtr<SpriteAnimation> first = SpriteAnimation::Func__New();
  const StrongPtr<SpriteAnimation> appended = SpriteAnimation::Func__New();
  const StrongPtr<SpriteAnimation> stray = SpriteAnimation::Func__New();
  // The size is the one expected after the call, and the messages must match in full, so an empty
  // list means that the call logs nothing.
  struct Step {
    std::function<void()> call;
    std::vector<std::string> messages;
    int size;
  };
  const std::string name = "Invalid 'Game::SpriteAnimation' array ";
  // The steps share one SpriteData and must run in this order, each starting from the size the
  // last one left. Reading 0 from the back of an empty array computes 0 - 1 - 0 = -1, which is
  // reported as the unsigned 32-bit 4294967295. An insert past the end is reported too, yet still
  // appends: at index 2 with size 1 the array grows to 2. Bad removes and stores leave the size
  // alone.
  const std::vector<Step> steps = {
      {[&] { EXPECT_FALSE(data->Func__GetAt_Animations(0)); }, {name + "index: 0, size: 0"}, 0},
      {[&] { EXPECT_FALSE(data->Func__GetBackAt_Animations(0)); }, {name + "index: 4294967295, size: 0"}, 0},
      {[&] { data->Func__SetBackAt_Animations(0, stray); }, {name + "index: 4294967295, size: 0"}, 0},
      {[&] { data->Func__InsertAt_Animations(0, first); }, {}, 1},
      {[&] { data->Func__InsertAt_Animations(2, appended); }, {name + "insert index: 2, size: 1"}, 2},
      {[&] { data->Func__RemoveAt_Animations(2); }, {name + "remove index: 2, size: 2"}, 2},
      {[&] { data->Func__RemoveAt_Animations(-1); }, {name + "remove index: 4294967295, size: 2"}, 2},
      {[&] { data->Func__SetAt_Animations(2, stray); }, {name + "index: 2, size: 2"}, 2},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    LogCapture log;
    steps[i].call();
    EXPECT_EQ(log.Messages(), steps[i].messages);
    for (const Root::LogEntry& entry : log.Entries()) EXPECT_EQ(entry.Level, TAV::Level::Error);
    EXPECT_EQ(data->Func__Size_Animations(), steps[i].size);
  }
  // The appended animation is linked like any other.
  EXPECT_EQ(data->Func__GetAt_Animations(1).Ptr(), appended.Ptr());
  EXPECT_EQ(appended->m_Parent.lock().Ptr(), data.Ptr());
  // A store at a bad index went nowhere: not into the element every bad
  // read of the type hands out, which stays empty.
  EXPECT_FALSE(stray->m_Parent.lock());
  // The bad reads come after the bad stores on purpose. One uses the same array and one a fresh
  // owner, so a stray element kept in a place shared by the type would show up in either.
  LogCapture log;
  EXPECT_FALSE(data->Func__GetAt_Animations(7));
  EXPECT_FALSE(SpriteData::Func__New()->Func__GetBackAt_Animations(0));
}

TEST_F(GameSchemeArrays, StoredElementsPointBackAtTheirOwnerAndKeepItWhenTheyLeave) {
  const StrongPtr<SpriteSequence> sequence = SpriteSequence::Func__New();
  const StrongPtr<SpriteSequenceTrack> track = SpriteSequenceTrack::Func__New();
  sequence->Func__Add_Tracks(track);
  // A track may be in the list twice, yet it has a single m_Parent, so both entries share one
  // link.
  sequence->Func__Add_Tracks(track);
  EXPECT_EQ(sequence->Func__Size_Tracks(), 2);
  EXPECT_EQ(track->m_Parent.lock().Ptr(), sequence.Ptr());
  // One entry goes by index and the other by the clear, so both ways of leaving are covered before
  // the link is checked again.
  sequence->Func__RemoveAt_Tracks(0);
  sequence->Func__Clear_Tracks();
  EXPECT_EQ(track->m_Parent.lock().Ptr(), sequence.Ptr());

  // The resource elements point back through their parent instance.
  const StrongPtr<SpriteData> data = SpriteData::Func__New();
  // Models and images are linked through m_ParentInstance, where the sprite classes use m_Parent.
  // A change to the linking has to serve both members.
  const StrongPtr<Root::Model> model = Root::Model::Func__New();
  data->Func__Add_Models(model);
  EXPECT_EQ(model->m_ParentInstance.lock().Ptr(), data.Ptr());
  const StrongPtr<Light> light = Light::Func__New();
  const StrongPtr<Root::Image> texture = Root::Image::Func__New();
  light->Func__Add_ShadowTextures(texture);
  EXPECT_EQ(texture->m_ParentInstance.lock().Ptr(), light.Ptr());

  // Unlinked arrays leave their elements alone.
  const StrongPtr<Root::Model> managed = Root::Model::Func__New();
  HologramParameters::Func__Add_ManagedHolograms(managed);
  EXPECT_FALSE(managed->m_ParentInstance.lock());
  HologramParameters::Func__Clear_ManagedHolograms();
}

TEST_F(GameSchemeArrays, TheWholeArraySetterOfALinkedArrayLinksEveryElementItHolds) {
  // A second owner is needed to see a link change: twice points at it before the call, so finding
  // sequence afterwards proves that the setter wrote the link.
  const StrongPtr<SpriteSequence> old = SpriteSequence::Func__New();
  const StrongPtr<SpriteSequence> sequence = SpriteSequence::Func__New();
  const StrongPtr<SpriteSequenceTrack> leaving = SpriteSequenceTrack::Func__New();
  const StrongPtr<SpriteSequenceTrack> twice = SpriteSequenceTrack::Func__New();
  sequence->Func__Add_Tracks(leaving);
  twice->m_Parent = old;
  LogCapture log;
  // The whole-array setter takes an empty element without a message, whereas the members that
  // store a single element refuse one. It has to skip the empty one while linking, and it links
  // the repeated track like any other.
  sequence->Set_Tracks({twice, StrongPtr<SpriteSequenceTrack>(), twice});
  // Stored as given, the empty element too; the one that left keeps its link.
  ASSERT_EQ(sequence->m_Tracks.size(), 3);
  EXPECT_EQ(sequence->m_Tracks[0].Ptr(), twice.Ptr());
  EXPECT_FALSE(sequence->m_Tracks[1]);
  EXPECT_EQ(sequence->m_Tracks[2].Ptr(), twice.Ptr());
  EXPECT_EQ(twice->m_Parent.lock().Ptr(), sequence.Ptr());
  EXPECT_EQ(leaving->m_Parent.lock().Ptr(), sequence.Ptr());
  EXPECT_EQ(log.Count(), 0u);
  // Set to itself: nothing changes but the links, which are set again.
  twice->m_Parent = old;
  // The argument is the very member being replaced. A setter that emptied the member before it had
  // read a reference argument would lose the three elements here.
  sequence->Set_Tracks(sequence->m_Tracks);
  EXPECT_EQ(sequence->m_Tracks.size(), 3);
  EXPECT_EQ(twice->m_Parent.lock().Ptr(), sequence.Ptr());

  // The setters a script reaches are these.
  const StrongPtr<SpriteData> data = SpriteData::Func__New();
  const StrongPtr<SpriteTile> tile = SpriteTile::Func__New();
  const StrongPtr<Root::Model> model = Root::Model::Func__New();
  // These two calls cover both link members through the setters, m_Parent for the tile and
  // m_ParentInstance for the model.
  data->Set_Tiles({tile});
  data->Set_Models({model});
  EXPECT_EQ(tile->m_Parent.lock().Ptr(), data.Ptr());
  EXPECT_EQ(model->m_ParentInstance.lock().Ptr(), data.Ptr());
}

// The members that store one element of a linked array, each given an
// empty one.
struct Refusal {
  std::string array;
  // The size is read through the owner after each store, since a refusal must leave the array as
  // long as it was.
  std::function<int()> size;
  std::vector<std::function<void()>> stores;
};
template <class O, class E>
Refusal RefusalOf(const std::string& array, const StrongPtr<O>& owner, const StrongPtr<E>& present,
                  void (O::*add)(const StrongPtr<E>&), void (O::*insertAt)(int, const StrongPtr<E>&),
                  void (O::*insert)(const StrongPtr<E>&, const StrongPtr<E>&),
                  void (O::*setAt)(int, const StrongPtr<E>&), void (O::*setBackAt)(int, const StrongPtr<E>&),
                  int (O::*size)() const) {
  ((*owner).*add)(present);
  // The array already holds one element, so index 0 is valid for the set calls and for the insert,
  // index 1 is the append position, and present can be found by Insert. No store can then fail for
  // its index, which leaves the empty element as the one reason for a message.
  const StrongPtr<E> none;
  // Each store holds the owner.
  return {array,
          [=] { return ((*owner).*size)(); },
          {[=] { ((*owner).*add)(none); }, [=] { ((*owner).*insertAt)(0, none); },
           [=] { ((*owner).*insertAt)(1, none); }, [=] { ((*owner).*insert)(present, none); },
           [=] { ((*owner).*setAt)(0, none); }, [=] { ((*owner).*setBackAt)(0, none); }}};
}
// The preprocessor turns the class and array names into the text, so SpriteData and Tiles give
// "Game.SpriteData.Tiles". E is the type the array keeps and Made the class that is created for
// it; they differ for the shapes, where a ShapeBox stands in an array of Shape.
#define REFUSAL(Owner, Name, E, Made)                                                                          \
  RefusalOf<Owner, E>("Game." #Owner "." #Name, Owner::Func__New(), StrongPtr<E>(Made::Func__New()),          \
                      &Owner::Func__Add_##Name,                                                                 \
                      &Owner::Func__InsertAt_##Name, &Owner::Func__Insert_##Name, &Owner::Func__SetAt_##Name, \
                      &Owner::Func__SetBackAt_##Name, &Owner::Func__Size_##Name)

TEST_F(GameSchemeArrays, ALinkedArrayRefusesAnEmptyElementNamingItself) {
  const std::vector<Refusal> cases = {
      REFUSAL(SpriteData, Animations, SpriteAnimation, SpriteAnimation),
      REFUSAL(SpriteData, PhysicsShapes, Shape, ShapeBox),
      REFUSAL(SpriteData, Tiles, SpriteTile, SpriteTile),
      REFUSAL(SpriteData, Models, Root::Model, Root::Model),
      REFUSAL(SpriteAnimation, Frames, SpriteAnimationFrame, SpriteAnimationFrame),
      REFUSAL(SpriteTile, Poses, SpritePose, SpritePose),
      REFUSAL(SpritePose, Sequences, SpriteSequence, SpriteSequence),
      REFUSAL(SpriteSequence, Tracks, SpriteSequenceTrack, SpriteSequenceTrack),
      REFUSAL(Light, ShadowTextures, Root::Image, Root::Image),
  };
  for (const Refusal& refusal : cases) {
    SCOPED_TRACE(refusal.array);
    // The stores run one after another on the same owner, so the size of 1 also shows that no
    // earlier refusal left something behind.
    for (const auto& store : refusal.stores) {
      LogCapture log;
      store();
      // The whole list is compared, so a second message, such as one about an index, would fail
      // the test. The next check adds the level.
      EXPECT_EQ(log.Messages(), std::vector<std::string>{"Cannot store an empty element in '" + refusal.array + "'."});
      EXPECT_TRUE(log.Has(TAV::Level::Error, "Cannot store an empty element in '" + refusal.array + "'."));
      EXPECT_EQ(refusal.size(), 1);
    }
  }
}

TEST_F(GameSchemeArrays, TheClassesOwnArraysRefuseAnEmptyElementUnchanged) {
  const StrongPtr<Object> object = Object::Func__New();
  const StrongPtr<Object> child = Object::Func__New();
  object->Func__Add_Children(child);
  const StrongPtr<GameCanvas> canvas = GameCanvas::Func__New();
  const StrongPtr<Scene> scene = Scene::Func__New();
  canvas->Func__Add_Scenes(scene);
  WeakPtr<Scene> gone;
  {
    // The scene dies with this block, so gone once pointed at something, unlike a default WeakPtr.
    // Both count as empty for the canvas.
    const StrongPtr<Scene> passing = Scene::Func__New();
    gone = passing;
  }
  const StrongPtr<Object> none;
  // The two arrays word their refusals differently: the one for children does not name the array,
  // while the one for scenes does.
  const std::string childMessage = "Cannot add a null object to a scene.";
  const std::string sceneMessage = "Cannot store an empty element in 'Game.GameCanvas.Scenes'.";
  // The five storing members are tried on both arrays. The scene rows take turns between a pointer
  // that was never set and an expired one, and every index or search value given is valid for an
  // array of one.
  const std::vector<std::pair<std::function<void()>, std::string>> stores = {
      {[&] { object->Func__Add_Children(none); }, childMessage},
      {[&] { object->Func__InsertAt_Children(0, none); }, childMessage},
      {[&] { object->Func__Insert_Children(child, none); }, childMessage},
      {[&] { object->Func__SetAt_Children(0, none); }, childMessage},
      {[&] { object->Func__SetBackAt_Children(0, none); }, childMessage},
      {[&] { canvas->Func__Add_Scenes(WeakPtr<Scene>()); }, sceneMessage},
      {[&] { canvas->Func__InsertAt_Scenes(0, gone); }, sceneMessage},
      {[&] { canvas->Func__Insert_Scenes(scene, gone); }, sceneMessage},
      {[&] { canvas->Func__SetAt_Scenes(0, WeakPtr<Scene>()); }, sceneMessage},
      {[&] { canvas->Func__SetBackAt_Scenes(0, gone); }, sceneMessage},
  };
  // Both arrays are checked after each store, whichever was called, as the two owners are kept
  // through the whole loop.
  for (const auto& [store, message] : stores) {
    SCOPED_TRACE(message);
    LogCapture log;
    store();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{message});
    ASSERT_EQ(object->m_Children.size(), 1);
    EXPECT_EQ(object->m_Children[0].Ptr(), child.Ptr());
    // A set that dropped the old child before it refused the new one would break this link even if
    // the array were put back.
    EXPECT_EQ(child->m_Parent.lock().Ptr(), object.Ptr());
    ASSERT_EQ(canvas->m_Scenes.size(), 1);
    EXPECT_EQ(canvas->m_Scenes[0].lock().Ptr(), scene.Ptr());
    // The one accepted scene came with one view. A refused scene must not leave a view without a
    // scene behind, so the two counts stay equal.
    EXPECT_EQ(canvas->m_Views.size(), 1);
  }
}

TEST_F(GameSchemeArrays, ThePhysicsClassIsKeptByItsURIAndForgottenWithIt) {
  const StrongPtr<Config> config = Config::Func__New();
  // The class is looked up as a node of the API tree, and the config derives the text from it; the
  // string itself is never set here.
  config->Set_Physics(mAPI->Find("Game.Scene"));
  EXPECT_EQ(config->m_PhysicsURI, "Game.Scene");
  // Setting an empty node has to clear the text together with the pointer. If the old text stayed,
  // it would still name a class that the config no longer has.
  config->Set_Physics(WeakPtr<Root::APINode>());
  EXPECT_EQ(config->m_PhysicsURI, "");
  EXPECT_FALSE(config->Get_Physics().lock());
  EXPECT_TRUE(config->m_Physics.expired());
}

TEST_F(GameSchemeArrays, EachCallbackMakerNamesItsNodeItsOwnerAndItsArguments) {
  const StrongPtr<Config> config = Config::Func__New();
  const StrongPtr<Scene> scene = Scene::Func__New();
  const StrongPtr<GameState> state = GameState::Func__New();
  // The owner is what the callback's m_This should lock to, and packed is what should have been
  // written into its parameters. A nullptr in either field means that the callback must carry
  // none.
  struct Made {
    Root::Callback callback;
    std::string node;
    StrongPtr<TAV::Abstract> owner;
    StrongPtr<TAV::Abstract> packed;  // the one pointer written, or none
  };
  // The two groups mirror each other: the plugin's makers are free functions, so the config
  // travels as a parameter and there is no owner, while the makers of Scene and GameState turn
  // their argument into the owner and write no parameters.
  const std::vector<Made> made = {
      {Func__Callback_PluginStart(config), "Game.PluginStart", nullptr, config},
      {Func__Callback_PluginValidate(config), "Game.PluginValidate", nullptr, config},
      {Scene::Func__Callback_SceneTick(scene), "Game.Scene.SceneTick", scene, nullptr},
      {GameState::Func__Callback_Tick(state), "Game.GameState.Tick", state, nullptr},
  };
  for (const Made& entry : made) {
    SCOPED_TRACE(entry.node);
    // The entry is const, and reading the parameters moves the stream's position, so the checks
    // work on a copy.
    Root::Callback callback = entry.callback;
    EXPECT_EQ(callback.m_Function.lock().Ptr(), mAPI->Find(entry.node).Ptr());
    EXPECT_EQ(callback.m_This.lock().Ptr(), entry.owner.Ptr());
    Root::StreamMemory& stream = callback.m_Parameters;
    // Reading starts at the current position, so the stream is put back to its beginning before
    // the pointer is read.
    stream.Set_Seek(0);
    if (entry.packed) {
      EXPECT_EQ(stream.Func_ReadPointer().Ptr(), entry.packed.Ptr());
      // After one pointer the position has reached the end, so nothing else was written behind it.
      EXPECT_EQ(stream.Get_Seek(), stream.Get_Size());
    } else {
      EXPECT_EQ(stream.Get_Size(), 0);
    }
  }
}

}  // namespace
}  // namespace tavtest
