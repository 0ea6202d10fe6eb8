// The physics interface's services to its back-ends: the collision shapes
// of actors, tile patches and holograms with their placements, the queued
// collision pairs (also from eight threads under the scene's lock), and the
// equality of the placement and force records.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "GameAPIFixture.h"
#include "RecordingPhysics.h"
#include "base/Log.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "kit/StoredCopy.h"
#include "plugins/game/actor/Actor.h"
#include "plugins/game/hologram/Hologram.h"
#include "plugins/game/physics/Physics.h"
#include "plugins/game/physics/Shape.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/game/sprite/SpritePose.h"
#include "plugins/game/sprite/SpriteTile.h"
#include "plugins/game/tile/Tilepatch.h"
#include "plugins/root/resource/InternalFormat.h"

namespace tavtest {
namespace {

using Game::PhysicsShape;
using Game::Shape;
using Root::Vector3;
using Root::Vector4;
using TAV::StrongPtr;
using HologramType = Game::HologramParameters::Enum_HologramType;

const Vector4 kIdentity(0.f, 0.f, 0.f, 1.f);

StrongPtr<Shape> Box(float x, float y, float z) {
  const StrongPtr<Game::ShapeBox> box = Game::ShapeBox::Func__New();
  box->Set_Size(Vector3(x, y, z));
  return box;
}

StrongPtr<Shape> Capsule(float diameter) {
  const StrongPtr<Game::ShapeCapsule> capsule = Game::ShapeCapsule::Func__New();
  capsule->Set_Diameter(diameter);
  return capsule;
}

bool SameVector(const Vector3& a, const Vector3& b) { return a.m_X == b.m_X && a.m_Y == b.m_Y && a.m_Z == b.m_Z; }
bool SameQuaternion(const Vector4& a, const Vector4& b) {
  return a.m_X == b.m_X && a.m_Y == b.m_Y && a.m_Z == b.m_Z && a.m_W == b.m_W;
}

class GamePhysicsShapes : public GameAPI {
 protected:
  void SetUp() override {
    GameAPI::SetUp();
    mPhysics = TAV::NewObject<RecordingPhysics>();
    // The shapes of the data: a box flat in X and Y but tall in Z (no
    // body), one flat in X and Z only (kept), a capsule without diameter
    // (no body), and a sphere.
    mShapes = {Box(0, 0, 5), Box(0, 5, 0), Capsule(0), Capsule(10)};
    mSprite = Game::Sprite::Func__New();
    mData = Game::SpriteData::Func__New();
    for (const StrongPtr<Shape>& shape : mShapes) mData->Func__Add_PhysicsShapes(shape);
    // Tile 0's tracks name every shape and one index past them; tile 1's
    // the sphere alone.
    mTurned = Vector4(0.f, 0.f, 0.6f, 0.8f);
    AddTile({0, 1, 2, 3, 7}, mTurned);
    AddTile({3}, kIdentity);
    mData->m_Resource = mSprite;
    mSprite->m_Object = mData;
    const StrongPtr<Root::RFInternal> format = Root::RFInternal::Func__New();
    format->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
    mSprite->Func__Add_Formats(format);
  }
  void TearDown() override {
    mPhysics = nullptr;
    mShapes.clear();
    mData = nullptr;
    mSprite = nullptr;
    GameAPI::TearDown();
  }
  // A tile of the data whose primary pose has one sequence, at that
  // orientation, with a track for each shape index.
  void AddTile(const std::vector<int32_t>& indexes, const Vector4& orientation) {
    const StrongPtr<Game::SpriteTile> tile = Game::SpriteTile::Func__New();
    const StrongPtr<Game::SpritePose> pose = Game::SpritePose::Func__New();
    const StrongPtr<Game::SpriteSequence> sequence = Game::SpriteSequence::Func__New();
    sequence->m_Orientation = orientation;
    for (int32_t index : indexes) {
      const StrongPtr<Game::SpriteSequenceTrack> track = Game::SpriteSequenceTrack::Func__New();
      track->m_PhysicsShapeIndex = index;
      sequence->Func__Add_Tracks(track);
    }
    pose->Func__Add_Sequences(sequence);
    tile->Func__Add_Poses(pose);
    tile->m_CachedPrimaryPose = pose;
    mData->Func__Add_Tiles(tile);
  }
  std::vector<PhysicsShape> ShapesOf(const StrongPtr<Game::Object>& object) {
    const TAV::Array<PhysicsShape> shapes = mPhysics->Func_GetShapes(object);
    return std::vector<PhysicsShape>(shapes.begin(), shapes.end());
  }
  // The shape objects of a result, in order.
  static std::vector<const Shape*> Objects(const std::vector<PhysicsShape>& shapes) {
    std::vector<const Shape*> objects;
    for (const PhysicsShape& shape : shapes) objects.push_back(shape.m_Shape.Ptr());
    return objects;
  }

  StrongPtr<RecordingPhysics> mPhysics;
  std::vector<StrongPtr<Shape>> mShapes;
  StrongPtr<Game::Sprite> mSprite;
  StrongPtr<Game::SpriteData> mData;
  Vector4 mTurned;
};

TEST_F(GamePhysicsShapes, AnActorTakesEachLayersTileTurnedAgainstItsSequenceLeavingShapesWithoutBody) {
  struct Case {
    std::vector<int32_t> layers;
    // (tile, index into mShapes) of each shape, in order.
    std::vector<std::pair<int, int>> shapes;
  };
  const Case cases[] = {
      {{}, {}},
      // Box (0, 0, 5) and the capsule of diameter 0 are left out, and so is
      // the track index past the shapes; box (0, 5, 0) stays.
      {{0}, {{0, 1}, {0, 3}}},
      {{1}, {{1, 3}}},
      // A layer whose tile the data lacks adds nothing; the others count.
      {{5}, {}},
      {{0, 5, 1}, {{0, 1}, {0, 3}, {1, 3}}},
      {{-1, 1}, {{1, 3}}},
  };
  for (const Case& c : cases) {
    const StrongPtr<Game::Actor> actor = Game::Actor::Func__New();
    for (int32_t tile : c.layers) actor->m_Layers.push_back(Game::ActorLayer(mSprite, tile, Root::ColorHDR(), -1));
    const std::vector<PhysicsShape> shapes = ShapesOf(actor);
    ASSERT_EQ(shapes.size(), c.shapes.size()) << c.layers.size();
    for (size_t i = 0; i < shapes.size(); ++i) {
      const auto [tile, index] = c.shapes[i];
      EXPECT_EQ(shapes[i].m_Shape.Ptr(), mShapes[index].Ptr()) << i;
      EXPECT_TRUE(SameVector(shapes[i].m_Offset, Vector3())) << i;
      // Tile 0's sequence is turned: its shapes turn back by the inverse.
      EXPECT_TRUE(SameQuaternion(shapes[i].m_Orientation, tile == 0 ? mTurned.Get_Inverted() : kIdentity)) << i;
    }
  }
}

TEST_F(GamePhysicsShapes, ATilePatchTakesTheTileBeforeEachSlotsValueAtTheSlotsPositionUpright) {
  struct Case {
    std::vector<uint8_t> slots;
    // (slot, index into mShapes) of each shape, in order.
    std::vector<std::pair<int, int>> shapes;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, {}},
      // Value 1 takes tile 0 (the box kept and the sphere), value 2 tile 1.
      {{0, 1, 0, 2}, {{1, 1}, {1, 3}, {3, 3}}},
      {{2, 0, 0, 0}, {{0, 3}}},
      // A value naming a tile the data lacks adds nothing.
      {{9, 0, 0, 2}, {{3, 3}}},
  };
  for (const Case& c : cases) {
    const StrongPtr<Game::Tilepatch> patch = Game::Tilepatch::Func__New();
    patch->m_Sprite = mSprite;
    patch->m_TileCountX = 2;
    patch->m_TileCountY = 2;
    patch->m_TileCountZ = 1;
    patch->m_TileAxisX = Vector3(32, 0, 0);
    patch->m_TileAxisY = Vector3(0, 32, 0);
    patch->m_TileAxisZ = Vector3(0, 0, 32);
    for (uint8_t slot : c.slots) patch->m_Tiles.push_back(slot);
    const std::vector<PhysicsShape> shapes = ShapesOf(patch);
    ASSERT_EQ(shapes.size(), c.shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i) {
      EXPECT_EQ(shapes[i].m_Shape.Ptr(), mShapes[c.shapes[i].second].Ptr()) << i;
      EXPECT_TRUE(SameVector(shapes[i].m_Offset, patch->Func_GetTilePosition(c.shapes[i].first))) << i;
      EXPECT_TRUE(SameQuaternion(shapes[i].m_Orientation, kIdentity)) << i;
    }
  }
  // The offsets differ by slot: slot 1 lies one cell along X from slot 0.
  const StrongPtr<Game::Tilepatch> patch = Game::Tilepatch::Func__New();
  patch->m_TileCountX = 2;
  patch->m_TileCountY = 2;
  patch->m_TileCountZ = 1;
  patch->m_TileAxisX = Vector3(32, 0, 0);
  for (int i = 0; i < 4; ++i) patch->m_Tiles.push_back(0);
  EXPECT_EQ(patch->Func_GetTilePosition(1).m_X - patch->Func_GetTilePosition(0).m_X, 32.f);
}

TEST_F(GamePhysicsShapes, AHologramTakesTheSharedBuiltInShapeOfItsTypeStanding) {
  struct Case {
    HologramType type;
    // A box's size, or a capsule's diameter in X; none when empty.
    bool any;
    bool box;
    Vector3 size;
  };
  const Case cases[] = {
      {HologramType::E_Custom, false, false, {}},
      {HologramType::E_PatchStretched, false, false, {}},
      {HologramType::E_PatchTiled, false, false, {}},
      {HologramType::E_PlaneFlat, true, true, Vector3(1, 1, 0)},
      {HologramType::E_PlaneTall, true, true, Vector3(1, 0, 1)},
      {HologramType::E_PlaneBent, true, true, Vector3(1, 1, 0.5f)},
      {HologramType::E_Box, true, true, Vector3(1, 1, 1)},
      {HologramType::E_Sphere, true, false, Vector3(1, 0, 0)},
      {HologramType::E_Cone, true, false, Vector3(1, 0, 0)},
  };
  const Vector4 standing = Vector4::Func_CreateStandardOrientation(Root::Enum_StandardOrientation::E_YN);
  std::map<int, const Shape*> seen;
  for (const Case& c : cases) {
    const int type = static_cast<int>(c.type);
    // Two holograms of the type get the same shape object.
    std::vector<const Shape*> objects;
    for (int copy = 0; copy < 2; ++copy) {
      const StrongPtr<Game::Hologram> hologram = Game::Hologram::Func__New();
      hologram->m_Parameters.m_Type = c.type;
      const std::vector<PhysicsShape> shapes = ShapesOf(hologram);
      ASSERT_EQ(shapes.size(), c.any ? 1u : 0u) << type;
      if (!c.any) continue;
      objects.push_back(shapes[0].m_Shape.Ptr());
      EXPECT_TRUE(SameVector(shapes[0].m_Offset, Vector3())) << type;
      EXPECT_TRUE(SameQuaternion(shapes[0].m_Orientation, standing)) << type;
      const auto* box = dynamic_cast<const Game::ShapeBox*>(shapes[0].m_Shape.Ptr());
      const auto* capsule = dynamic_cast<const Game::ShapeCapsule*>(shapes[0].m_Shape.Ptr());
      if (c.box) {
        ASSERT_TRUE(box) << type;
        EXPECT_TRUE(SameVector(box->Get_Size(), c.size)) << type;
        // The factory's defaults stay apart from the size.
        EXPECT_EQ(box->m_CornerRadius, 0.1f) << type;
      } else {
        ASSERT_TRUE(capsule) << type;
        EXPECT_EQ(capsule->Get_Diameter(), c.size.m_X) << type;
        EXPECT_TRUE(SameVector(capsule->Get_PointA(), Vector3())) << type;
      }
    }
    if (!c.any) continue;
    EXPECT_EQ(objects[0], objects[1]) << type;
    seen[type] = objects[0];
  }
  // One instance per row: sphere and cone share theirs, the boxes do not.
  EXPECT_EQ(seen[int(HologramType::E_Sphere)], seen[int(HologramType::E_Cone)]);
  EXPECT_NE(seen[int(HologramType::E_Box)], seen[int(HologramType::E_PlaneFlat)]);
  EXPECT_NE(seen[int(HologramType::E_PlaneTall)], seen[int(HologramType::E_PlaneBent)]);
}

TEST_F(GamePhysicsShapes, AnyOtherObjectAndNoObjectHaveNoShapes) {
  const StrongPtr<Game::Object> objects[] = {Game::Object::Func__New(), Game::Scene::Func__New(), nullptr};
  for (const StrongPtr<Game::Object>& object : objects) EXPECT_TRUE(ShapesOf(object).empty());
  // An actor or patch without sprite, or whose sprite holds something else.
  const StrongPtr<Game::Actor> actor = Game::Actor::Func__New();
  actor->m_Layers.push_back(Game::ActorLayer());
  EXPECT_TRUE(ShapesOf(actor).empty());
  const StrongPtr<Game::Tilepatch> patch = Game::Tilepatch::Func__New();
  patch->m_Tiles.push_back(1);
  EXPECT_TRUE(ShapesOf(patch).empty());
  // A tile without a primary pose, and one whose pose has no sequence with
  // tracks, give nothing either.
  mData->Func__Add_Tiles(Game::SpriteTile::Func__New());
  AddTile({}, kIdentity);
  for (int32_t tile : {2, 3}) {
    const StrongPtr<Game::Actor> shown = Game::Actor::Func__New();
    shown->m_Layers.push_back(Game::ActorLayer(mSprite, tile, Root::ColorHDR(), -1));
    EXPECT_TRUE(ShapesOf(shown).empty()) << tile;
  }
  mSprite->m_Object = Game::Object::Func__New();
  patch->m_Sprite = mSprite;
  EXPECT_TRUE(ShapesOf(patch).empty());
}

TEST_F(GamePhysicsShapes, EachContactQueuesItsPairInOrderOnTheArrayOfItsKind) {
  const StrongPtr<Game::Scene> scene = Game::Scene::Func__New();
  mPhysics->m_Scene = scene;
  const StrongPtr<Game::Object> a = Game::Object::Func__New(), b = Game::Object::Func__New();
  mPhysics->Func_CollisionEvent(a, b, true);
  mPhysics->Func_CollisionEvent(b, a, false);
  mPhysics->Func_CollisionEvent(a, a, false);
  const auto objects = [](const TAV::Array<TAV::WeakPtr<Game::Object>>& queue) {
    std::vector<const Game::Object*> list;
    for (const TAV::WeakPtr<Game::Object>& entry : queue) list.push_back(entry.lock().Ptr());
    return list;
  };
  EXPECT_EQ(objects(scene->m_PhysicsQueuedCollisionStarts), (std::vector<const Game::Object*>{a.Ptr(), b.Ptr()}));
  EXPECT_EQ(objects(scene->m_PhysicsQueuedCollisionEnds),
            (std::vector<const Game::Object*>{b.Ptr(), a.Ptr(), a.Ptr(), a.Ptr()}));
}

TEST_F(GamePhysicsShapes, EightThreadsReportingUnderTheScenesLockLoseNoEntry) {
  constexpr int kThreads = 8;
  constexpr int kEvents = 10000;
  const StrongPtr<Game::Scene> scene = Game::Scene::Func__New();
  scene->mPhysicsMutex.mMutex = std::make_unique<std::mutex>();
  mPhysics->m_Scene = scene;
  // Each thread reports its own pair, starts and ends by turns.
  std::vector<StrongPtr<Game::Object>> firsts, seconds;
  for (int t = 0; t < kThreads; ++t) {
    firsts.push_back(Game::Object::Func__New());
    seconds.push_back(Game::Object::Func__New());
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEvents; ++i) mPhysics->Func_CollisionEvent(firsts[t], seconds[t], i % 2 == 0);
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Every pair stays whole, first then second, and each thread's count is
  // all there.
  for (const TAV::Array<TAV::WeakPtr<Game::Object>>* queue :
       {&scene->m_PhysicsQueuedCollisionStarts, &scene->m_PhysicsQueuedCollisionEnds}) {
    ASSERT_EQ(queue->size(), kThreads * kEvents);
    std::map<const Game::Object*, int> pairs;
    for (int i = 0; i < queue->size(); i += 2) {
      const Game::Object* first = (*queue)[i].lock().Ptr();
      const Game::Object* second = (*queue)[i + 1].lock().Ptr();
      int thread = 0;
      while (thread < kThreads && firsts[thread].Ptr() != first) ++thread;
      ASSERT_LT(thread, kThreads) << i;
      EXPECT_EQ(second, seconds[thread].Ptr()) << i;
      ++pairs[first];
    }
    ASSERT_EQ(pairs.size(), size_t(kThreads));
    for (const auto& [first, count] : pairs) EXPECT_EQ(count, kEvents / 2);
  }
}

TEST_F(GamePhysicsShapes, TheBackEndStoresUpdatingAloneAndEqualsOneServingTheSameScene) {
  AddNode(mAPI->Find("Game"), Kind::E_class, "RecordingPhysics", "Game.Physics");
  mAPI->RegisterType<RecordingPhysics>("Game.RecordingPhysics");
  const StrongPtr<Game::Scene> scene = Game::Scene::Func__New(), other = Game::Scene::Func__New();
  mPhysics->m_Scene = scene;
  mPhysics->m_Updating = true;
  // Read back, it keeps Updating and serves no scene until one links it.
  const StrongPtr<RecordingPhysics> read = TAV::DynamicCast<RecordingPhysics>(BinaryRoundTrip(mPhysics));
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->m_Updating);
  EXPECT_TRUE(read->m_Scene.expired());

  struct Case {
    StrongPtr<Game::Scene> scene;
    bool updating;
    bool equal;
  };
  const Case cases[] = {
      {scene, true, true},
      {other, true, false},
      {nullptr, true, false},
      {scene, false, false},
  };
  for (const Case& c : cases) {
    const StrongPtr<RecordingPhysics> twin = TAV::NewObject<RecordingPhysics>();
    twin->m_Scene = c.scene;
    twin->m_Updating = c.updating;
    EXPECT_EQ(static_cast<const Game::Physics&>(*twin) == *mPhysics, c.equal);
  }
  // A scene that is gone is no scene.
  {
    const StrongPtr<Game::Scene> gone = Game::Scene::Func__New();
    mPhysics->m_Scene = gone;
  }
  const StrongPtr<RecordingPhysics> alone = TAV::NewObject<RecordingPhysics>();
  alone->m_Updating = true;
  EXPECT_TRUE(static_cast<const Game::Physics&>(*alone) == *mPhysics);
}

// Broken trees a script can make (a tile's Parent set alone, a back-end
// made without a scene) are said at Error and change nothing.
TEST_F(GamePhysicsShapes, ATileWhoseSpriteDataIsGoneAndAContactForAGoneSceneAreRefusedAtError) {
  {
    const StrongPtr<Game::SpriteData> gone = Game::SpriteData::Func__New();
    mData->m_Tiles[0]->m_Parent = gone;
  }
  const StrongPtr<Game::Actor> actor = Game::Actor::Func__New();
  actor->m_Layers.push_back(Game::ActorLayer(mSprite, 0, Root::ColorHDR(), -1));
  tavtest::LogCapture log;
  EXPECT_EQ(ShapesOf(actor).size(), 0);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unexpected null pointer of type: Game.SpriteData"));
  const StrongPtr<Game::Object> a = Game::Object::Func__New();
  mPhysics->Func_CollisionEvent(a, a, true);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unexpected null pointer of type: Game.Scene"));
}

TEST_F(GamePhysicsShapes, RecordsDifferingInTimeOrInTheShapeObjectAreUnequal) {
  Game::PhysicsForce force;
  force.m_Velocity = Vector3(1, 2, 3);
  force.m_Time = 0.5f;
  struct ForceCase {
    float time;
    bool constant;
    bool equal;
  };
  const ForceCase forces[] = {{0.5f, false, true}, {0.25f, false, false}, {0.5f, true, false}};
  for (const ForceCase& c : forces) {
    Game::PhysicsForce other = force;
    other.m_Time = c.time;
    other.m_Constant = c.constant;
    EXPECT_EQ(other == force, c.equal) << c.time;
    EXPECT_EQ(other != force, !c.equal) << c.time;
  }
  // Two boxes equal in value are still two shapes.
  const StrongPtr<Shape> box = Box(1, 1, 1), twin = Box(1, 1, 1);
  PhysicsShape shape;
  shape.m_Shape = box;
  shape.m_Offset = Vector3(0, 1, 0);
  struct ShapeCase {
    StrongPtr<Shape> object;
    Vector3 offset;
    Vector4 orientation;
    bool equal;
  };
  const ShapeCase shapes[] = {
      {box, Vector3(0, 1, 0), kIdentity, true},
      {twin, Vector3(0, 1, 0), kIdentity, false},
      {nullptr, Vector3(0, 1, 0), kIdentity, false},
      {box, Vector3(0, 2, 0), kIdentity, false},
      {box, Vector3(0, 1, 0), Vector4(0, 0, 1, 0), false},
  };
  for (const ShapeCase& c : shapes) {
    PhysicsShape other;
    other.m_Shape = c.object;
    other.m_Offset = c.offset;
    other.m_Orientation = c.orientation;
    EXPECT_EQ(other == shape, c.equal);
    EXPECT_EQ(other != shape, !c.equal);
  }
}

}  // namespace
}  // namespace tavtest
