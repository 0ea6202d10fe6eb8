#pragma once
// Game.SpriteData and Game.Sprite. A sprite data is the complete definition
// of a sprite: the pictures and models it can show (its own image list,
// animations of the list's images, models, collision shapes and named
// assets), the tiles it is cut into (each with its poses) and the default
// geometry of the tile grid. It owns all of these through arrays of strong
// pointers; animations, shapes and tiles point back with a weak Parent.
// Resource is the sprite resource it was read from.
//
// A sprite resource (Sprite) stores one sprite data in the project: the
// data is the resource's object and its single instance.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/image/Image.h"
#include "model/resource/Instance.h"
#include "model/resource/ObjectResource.h"
#include "model/value/Vector.h"
#include "plugins/game/physics/Shape.h"
#include "plugins/game/sprite/SpriteAnimation.h"
#include "plugins/game/sprite/SpriteRecords.h"
#include "plugins/game/sprite/SpriteTile.h"

namespace Game {

// TileColumns and DefaultSpriteOrientation are stored only. The tile counts
// are stored through their setters (a value read equal to the current one
// does not reach them). The image list is stored inline, as a nested
// object; the shapes each with their own class.
// clang-format off
#define GAME_SPRITE_DATA_MEMBERS(X, C)                                                                       \
  X(C, FIELD, Resource, TAV::WeakPtr<Root::ObjectResource>, , parent, field)                                 \
  X(C, FIELD, TileColumns, int32_t, 4, kept, field)                                                          \
  X(C, FIELD, TileAxisX, Root::Vector3, , kept, field)                                                       \
  X(C, FIELD, TileAxisY, Root::Vector3, , kept, field)                                                       \
  X(C, FIELD, TileAxisZ, Root::Vector3, , kept, field)                                                       \
  X(C, FIELD, TileCountX, int32_t, 8, via, accessors)                                                        \
  X(C, FIELD, TileCountY, int32_t, 8, via, accessors)                                                        \
  X(C, FIELD, TileCountZ, int32_t, 1, via, accessors)                                                        \
  X(C, FIELD, DefaultSpriteOrientation, Root::Vector4, (0.f, 0.f, 0.70710683f, 0.70710683f), kept, field)    \
  X(C, FIELD, DefaultTrackOrientation, Root::Vector4, (0.f, 0.f, 0.70710683f, 0.70710683f), kept, field)     \
  X(C, FIELD, Images, TAV::StrongPtr<Root::ImageList>, , kept, field)                                        \
  X(C, FIELD, Animations, TAV::Array<TAV::StrongPtr<SpriteAnimation>>, , owned, field)                       \
  X(C, ARRAY, Animations, TAV::StrongPtr<SpriteAnimation>, member, &SpriteAnimation::m_Parent)               \
  X(C, FIELD, Models, TAV::Array<TAV::StrongPtr<Root::Model>>, , owned, field)                               \
  X(C, ARRAY, Models, TAV::StrongPtr<Root::Model>, member, TAV::kUnlinked)                                   \
  X(C, FIELD, PhysicsShapes, TAV::Array<TAV::StrongPtr<Shape>>, , children, field)                           \
  X(C, ARRAY, PhysicsShapes, TAV::StrongPtr<Shape>, member, &Shape::m_Parent)                                \
  X(C, FIELD, Assets, TAV::Array<TAV::StrongPtr<SpriteAsset>>, , owned, field)                               \
  X(C, ARRAY, Assets, TAV::StrongPtr<SpriteAsset>, member, TAV::kUnlinked)                                   \
  X(C, FIELD, Tiles, TAV::Array<TAV::StrongPtr<SpriteTile>>, , owned, field)                                 \
  X(C, ARRAY, Tiles, TAV::StrongPtr<SpriteTile>, member, &SpriteTile::m_Parent)                              \
  X(C, PROPERTY, OwnerResource, getter)                                                                      \
  X(C, BIND, _New, TAV::Constructor<&SpriteData::Func__New>)                                                 \
  X(C, BIND, _Clone, TAV::Clone<SpriteData>)
// clang-format on

class SpriteData : public TAV::ApiObject<SpriteData, Root::Instance> {
 public:
  TAV_DECLARE_MEMBERS(GAME_SPRITE_DATA_MEMBERS)
  TAV_OBJECT_SCHEME(SpriteData, Root::Instance, GAME_SPRITE_DATA_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // The sprite resource the data was read from.
  TAV::StrongPtr<Root::ObjectResource> Get_OwnerResource() const override { return m_Resource.lock(); }

  int32_t Get_TileCountX() const { return m_TileCountX; }
  int32_t Get_TileCountY() const { return m_TileCountY; }
  int32_t Get_TileCountZ() const { return m_TileCountZ; }
  void Set_TileCountX(int32_t count) { m_TileCountX = count; }
  void Set_TileCountY(int32_t count) { m_TileCountY = count; }
  void Set_TileCountZ(int32_t count) { m_TileCountZ = count; }
};

#define GAME_SPRITE_MEMBERS(X, C)                             \
  X(C, BIND, _New, TAV::Constructor<&Sprite::Func__New>)      \
  X(C, BIND, _Clone, TAV::Clone<Sprite>)

class Sprite : public TAV::ApiObject<Sprite, Root::ObjectResource> {
 public:
  TAV_DECLARE_MEMBERS(GAME_SPRITE_MEMBERS)
};

}  // namespace Game
