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
#include "plugins/game/handles/LinkedArrays.h"
#include "plugins/opengl/model/ModelFiles.h"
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
  X(C, FIELD, Animations, TAV::Array<TAV::StrongPtr<SpriteAnimation>>, , owned, fieldset)                    \
  X(C, ARRAY, Animations, TAV::StrongPtr<SpriteAnimation>, member,                                           \
    (TAV::AdmittedLink<&SpriteData::Admit_Animations, &SpriteAnimation::m_Parent>{}))                        \
  X(C, FIELD, Models, TAV::Array<TAV::StrongPtr<Root::Model>>, , owned, fieldset)                            \
  X(C, ARRAY, Models, TAV::StrongPtr<Root::Model>, member,                                                   \
    (TAV::AdmittedLink<&SpriteData::Admit_Models, &Root::Model::m_ParentInstance>{}))                        \
  X(C, FIELD, PhysicsShapes, TAV::Array<TAV::StrongPtr<Shape>>, , children, fieldset)                        \
  X(C, ARRAY, PhysicsShapes, TAV::StrongPtr<Shape>, member,                                                  \
    (TAV::AdmittedLink<&SpriteData::Admit_PhysicsShapes, &Shape::m_Parent>{}))                               \
  X(C, FIELD, Assets, TAV::Array<TAV::StrongPtr<SpriteAsset>>, , owned, field)                               \
  X(C, ARRAY, Assets, TAV::StrongPtr<SpriteAsset>, member, TAV::kUnlinked)                                   \
  X(C, FIELD, Tiles, TAV::Array<TAV::StrongPtr<SpriteTile>>, , owned, fieldset)                              \
  X(C, ARRAY, Tiles, TAV::StrongPtr<SpriteTile>, member,                                                     \
    (TAV::AdmittedLink<&SpriteData::Admit_Tiles, &SpriteTile::m_Parent>{}))                                  \
  X(C, PROPERTY, OwnerResource, getter)                                                                      \
  X(C, BIND, _New, TAV::Constructor<&SpriteData::Func__New>)                                                 \
  X(C, BIND, _Clone, TAV::Clone<SpriteData>)
// clang-format on

// The sprite stage of a model's texture lookup: a model whose parent
// instance is a sprite data finds its textures among the data's images
// through the assets, each asset remembering the image chosen per path.
class SpriteData : public TAV::ApiObject<SpriteData, Root::Instance>, public OpenGL::ModelTextureSource {
 public:
  TAV_DECLARE_MEMBERS(GAME_SPRITE_DATA_MEMBERS)
  GAME_LINKED_ARRAY_MEMBERS(SpriteData, Animations, TAV::StrongPtr<SpriteAnimation>)
  GAME_LINKED_ARRAY_MEMBERS(SpriteData, Models, TAV::StrongPtr<Root::Model>)
  GAME_LINKED_ARRAY_MEMBERS(SpriteData, PhysicsShapes, TAV::StrongPtr<Shape>)
  GAME_LINKED_ARRAY_MEMBERS(SpriteData, Tiles, TAV::StrongPtr<SpriteTile>)
  // Stored: the resource taken from the reader's parent, the rows, then
  // (reading, but not when one property is set through a path) the move of
  // older files' pose shapes, then the instance's part.
  TAV_OBJECT_SCHEME(SpriteData, Root::Instance, GAME_SPRITE_DATA_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  // A clone owns clones of the image list, animations, models and tiles
  // (the animations and tiles pointing at it, the models too where their
  // originals pointed at the source); it shares the shapes and assets.
  void CopyConstructor(const SpriteData& source);

  // The sprite resource the data was read from.
  TAV::StrongPtr<Root::ObjectResource> Get_OwnerResource() const override { return m_Resource.lock(); }

  int32_t Get_TileCountX() const { return m_TileCountX; }
  int32_t Get_TileCountY() const { return m_TileCountY; }
  int32_t Get_TileCountZ() const { return m_TileCountZ; }
  // Each checks the counts it would make and stores the value whatever the
  // check reports.
  void Set_TileCountX(int32_t count);
  void Set_TileCountY(int32_t count);
  void Set_TileCountZ(int32_t count);
  // Reports counts outside 1..64 (Error) and, unless an object resource is
  // being primed, a product of 1024 to 4096 (Warning) or above (Error);
  // every message at Verbose outside the Client and Process launch modes.
  // Refuses nothing: always true.
  static bool ValidateTileCounts(int32_t x, int32_t y, int32_t z);

  // The asset that stands for an image of the image list, an animation, a
  // model or a shape of this data (by object identity): the first listed
  // one, else a new asset with the object's four indices (-1 where it is
  // not there), not listed. Without an image list, or one without its
  // image-list format, no image matches and the image index is -1.
  TAV::StrongPtr<SpriteAsset> FindAsset(const TAV::StrongPtr<TAV::Abstract>& object);
  // Older files kept shapes in poses: each tile's primary pose (cached on
  // the tile) gives its shapes to the data, each shape with a new track of
  // the shared kind AllOrientations in the pose's first sequence with a
  // track, and every pose of the tile is emptied of shapes.
  void MigratePosePhysicsShapes();

  ImageState Images() override;
  int32_t ImageCount() override;
  TAV::StrongPtr<Root::Image> ImageAt(int32_t index) override;
  // The listed asset, or one kept for the object from an earlier request
  // (so that its texture choices last), or a new one kept from now on.
  OpenGL::ModelTextureAsset* GetAssetFor(const TAV::StrongPtr<Root::Resource>& resource) override;
  int32_t AssetCount() override { return m_Assets.size(); }
  OpenGL::ModelTextureAsset* AssetAt(int32_t index) override;

  // The unlisted assets the texture lookup was given, alive while it holds
  // their addresses (native only: not stored, copied or compared).
  struct LentAssets {
    LentAssets() = default;
    LentAssets(const LentAssets&) {}
    LentAssets& operator=(const LentAssets&) { return *this; }
    bool operator==(const LentAssets&) const { return true; }
    TAV::Array<TAV::StrongPtr<SpriteAsset>> mAssets;
  } mLentAssets;

 private:
  // The image-list format's images; null without one.
  const TAV::Array<TAV::StrongPtr<Root::Image>>* ListImages();
};

#define GAME_SPRITE_MEMBERS(X, C)                             \
  X(C, BIND, _New, TAV::Constructor<&Sprite::Func__New>)      \
  X(C, BIND, _Clone, TAV::Clone<Sprite>)

class Sprite : public TAV::ApiObject<Sprite, Root::ObjectResource> {
 public:
  TAV_DECLARE_MEMBERS(GAME_SPRITE_MEMBERS)
  // A fresh sprite data read through the internal format, with the Game
  // configuration's default axes as its tile axes.
  void Func_ApplyDefault() override;
  // The sprite data, the one instance; empty after it, and (with "No sprite
  // specified.") without an object.
  InstancePtr Func_GetNextInstance(const TAV::StrongPtr<TAV::Abstract>& root, const InstancePtr& current) override;
};

}  // namespace Game
