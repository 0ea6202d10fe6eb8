// The collision shapes of an object, which a physics back-end builds its
// body from. Defined beside the actor, the highest of the three kinds that
// have shapes: the back-end's folder lies below them and cannot see them.
#include "base/Log.h"
#include "plugins/game/actor/Actor.h"
#include "plugins/game/hologram/Hologram.h"
#include "plugins/game/physics/Physics.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/game/sprite/SpritePose.h"
#include "plugins/game/sprite/SpriteTile.h"
#include "plugins/game/tile/Tilepatch.h"

namespace Game {

using TAV::StrongPtr;

namespace {

const Root::Vector4 kIdentity(0.f, 0.f, 0.f, 1.f);

// A shape that takes up no room gives a body nothing: a box flat in both X
// and Y (its Z extent alone is no area for a plane world) or a capsule
// without diameter.
bool HasNoBody(const Shape& shape) {
  if (const auto* box = dynamic_cast<const ShapeBox*>(&shape))
    return box->Get_Size().m_X == 0.f && box->Get_Size().m_Y == 0.f;
  if (const auto* capsule = dynamic_cast<const ShapeCapsule*>(&shape)) return capsule->Get_Diameter() == 0.f;
  return false;
}

void Append(TAV::Array<PhysicsShape>& shapes, const StrongPtr<Shape>& shape, const Root::Vector3& offset,
            const Root::Vector4& orientation) {
  if (!shape || HasNoBody(*shape)) return;
  PhysicsShape placed;
  placed.m_Shape = shape;
  placed.m_Offset = offset;
  placed.m_Orientation = orientation;
  shapes.push_back(std::move(placed));
}

// The shapes the tracks of the tile's sequence nearest the viewing
// orientation name, in track order. They turn against the sequence's own
// orientation unless the caller places them upright (identity).
void AppendTile(TAV::Array<PhysicsShape>& shapes, const SpriteTile& tile, const Root::Vector4& viewing,
                bool identity, const Root::Vector3& offset) {
  const StrongPtr<SpritePose> pose = tile.m_CachedPrimaryPose.lock();
  if (!pose) return;
  const StrongPtr<SpriteSequence> sequence = pose->Func_FindClosestSequence(viewing).m_Sequence.lock();
  if (!sequence) return;
  const Root::Vector4 orientation = identity ? kIdentity : sequence->m_Orientation.Get_Inverted();
  // A tile whose sprite data is gone is a broken tree. A script can make
  // one (a tile's Parent set alone), so it adds nothing and says so at
  // Error rather than stopping the program.
  const StrongPtr<SpriteData> data = tile.m_Parent.lock();
  if (!data) {
    TAV::Log(0, TAV::Level::Error, "Unexpected null pointer of type: Game.SpriteData");
    return;
  }
  const TAV::Array<StrongPtr<Shape>>& known = data->m_PhysicsShapes;
  for (const StrongPtr<SpriteSequenceTrack>& track : sequence->Func_GetAllTracks(false)) {
    const int32_t index = track->m_PhysicsShapeIndex;
    if (index >= 0 && index < known.size()) Append(shapes, known[index], offset, orientation);
  }
}

// The sprite's data once the sprite has made it; none while it has not, or
// when it made something else.
StrongPtr<SpriteData> PrimedData(const TAV::WeakPtr<Sprite>& link) {
  const StrongPtr<Sprite> sprite = link.lock();
  if (!sprite) return {};
  sprite->Func_PrimeObject(false);
  return TAV::DynamicCast<SpriteData>(sprite->Get_Object());
}

StrongPtr<SpriteTile> TileAt(const SpriteData& data, int32_t index) {
  return index >= 0 && index < data.m_Tiles.size() ? data.m_Tiles[index] : StrongPtr<SpriteTile>();
}

using HologramType = HologramParameters::Enum_HologramType;

// The built-in shape of each hologram type that has one: a box of that
// size, or a capsule of that diameter (a sphere at the origin).
struct BuiltIn {
  HologramType type;
  // The type sharing the row, or the row's own type.
  HologramType alike;
  bool box;
  float x, y, z;
};
constexpr BuiltIn kBuiltIns[] = {
    {HologramType::E_PlaneFlat, HologramType::E_PlaneFlat, true, 1.f, 1.f, 0.f},
    {HologramType::E_PlaneTall, HologramType::E_PlaneTall, true, 1.f, 0.f, 1.f},
    {HologramType::E_PlaneBent, HologramType::E_PlaneBent, true, 1.f, 1.f, 0.5f},
    {HologramType::E_Box, HologramType::E_Box, true, 1.f, 1.f, 1.f},
    {HologramType::E_Sphere, HologramType::E_Cone, false, 1.f, 0.f, 0.f},
};
constexpr int kBuiltInCount = int(sizeof(kBuiltIns) / sizeof(kBuiltIns[0]));

StrongPtr<Shape> MakeBuiltIn(const BuiltIn& row) {
  if (row.box) {
    const StrongPtr<ShapeBox> box = ShapeBox::Func__New();
    box->Set_Size(Root::Vector3(row.x, row.y, row.z));
    return box;
  }
  const StrongPtr<ShapeCapsule> sphere = ShapeCapsule::Func__New();
  sphere->Set_Diameter(row.x);
  return sphere;
}

// One instance per row for the whole process, made on first use by its
// class's factory with only its extent set, shared by every hologram of
// the row's types; never destroyed, so no shape outlives the registry's
// teardown at exit. Shapes are collected on the GUI thread only.
const StrongPtr<Shape>& BuiltInShape(HologramType type) {
  static const StrongPtr<Shape> kNone;
  static StrongPtr<Shape>* sMade[kBuiltInCount] = {};
  for (int row = 0; row < kBuiltInCount; ++row) {
    if (kBuiltIns[row].type != type && kBuiltIns[row].alike != type) continue;
    if (!sMade[row]) sMade[row] = new StrongPtr<Shape>(MakeBuiltIn(kBuiltIns[row]));
    return *sMade[row];
  }
  return kNone;
}

}  // namespace

TAV::Array<PhysicsShape> Physics::Func_GetShapes(const StrongPtr<Object>& object) const {
  TAV::Array<PhysicsShape> shapes;
  if (const auto* actor = dynamic_cast<const Actor*>(object.Ptr())) {
    const Root::Vector4 viewing = actor->Get_RawOrientationWorld();
    for (const ActorLayer& layer : actor->m_Layers) {
      const StrongPtr<SpriteTile> tile = layer.LiveTile();
      if (tile) AppendTile(shapes, *tile, viewing, false, Root::Vector3());
    }
  } else if (const auto* patch = dynamic_cast<const Tilepatch*>(object.Ptr())) {
    const StrongPtr<SpriteData> data = PrimedData(patch->m_Sprite);
    if (!data) return shapes;
    for (int32_t slot = 0; slot < patch->m_Tiles.size(); ++slot) {
      const StrongPtr<SpriteTile> tile = TileAt(*data, patch->Func_GetTileSpriteTile(slot));
      if (tile) AppendTile(shapes, *tile, data->m_DefaultSpriteOrientation, true, patch->Func_GetTilePosition(slot));
    }
  } else if (const auto* hologram = dynamic_cast<const Hologram*>(object.Ptr())) {
    static const Root::Vector4 kStanding =
        Root::Vector4::Func_CreateStandardOrientation(Root::Enum_StandardOrientation::E_YN);
    Append(shapes, BuiltInShape(hologram->m_Parameters.m_Type), Root::Vector3(), kStanding);
  }
  return shapes;
}

}  // namespace Game
