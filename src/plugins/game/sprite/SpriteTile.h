#pragma once
// Game.SpriteTile: one drawable thing of a sprite (a character, a floor
// piece): its named poses, the settings that govern how its facing
// direction is chosen and drawn, and its render group. Actors show one tile
// per layer, tile patches one per cell. The sprite data owns its tiles; a
// tile points back at it with a weak Parent, set while a reader parents and
// when the data's array members add it, and owns its poses the same way.
//
// DirectionNotches and DirectionAxes are stored, copied and compared only;
// DirectionFlip names the axes along which sequences may be mirrored, and
// DirectionRotateGraphic those about which the drawn graphic turns by what
// the chosen direction still lacks. CachedPrimaryPose (set when the sprite
// data finishes reading) is neither stored nor compared; BoundingBox, the
// box around the tile's drawn content, is compared but not stored.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/enum/RootEnums.h"
#include "model/value/Rect.h"
#include "plugins/game/handles/LinkedArrays.h"
#include "plugins/game/sprite/SpritePose.h"

namespace Game {

class SpriteData;

// clang-format off
#define GAME_SPRITE_TILE_MEMBERS(X, C)                                                                  \
  X(C, FIELD, Name, String, , kept, field)                                                              \
  X(C, FIELD, Poses, TAV::Array<TAV::StrongPtr<SpritePose>>, , owned, fieldset)                         \
  X(C, ARRAY, Poses, TAV::StrongPtr<SpritePose>, member,                                                \
    (TAV::AdmittedLink<&SpriteTile::Admit_Poses, &SpritePose::m_Parent>{}))                             \
  X(C, FIELD, Parent, TAV::WeakPtr<SpriteData>, , parent, field)                                        \
  X(C, FIELD, DirectionCamera, bool, false, kept, field)                                                \
  X(C, FIELD, DirectionNotches, int32_t, 8, kept, field)                                                \
  X(C, FIELD, DirectionAxes, Root::Enum_Axes, Root::Enum_Axes::E_Z, kept, field)                        \
  X(C, FIELD, DirectionFlip, Root::Enum_Axes, Root::Enum_Axes::E_X, kept, field)                        \
  X(C, FIELD, DirectionRotateGraphic, Root::Enum_Axes, , kept, field)                                   \
  X(C, FIELD, RenderGroup, String, , kept, field)                                                       \
  X(C, FIELD, CachedPrimaryPose, TAV::WeakPtr<SpritePose>, , link, field)                               \
  X(C, FIELD, BoundingBox, Root::Box, , state, accessors)                                               \
  X(C, PROPERTY, PrimaryPose, getter)                                                                   \
  X(C, PROPERTY, Empty, getter)                                                                         \
  X(C, PROPERTY, Index, getter)                                                                         \
  X(C, BIND, _New, TAV::Constructor<&SpriteTile::Func__New>)                                            \
  X(C, BIND, _Clone, TAV::Clone<SpriteTile>)
// clang-format on

class SpriteTile : public TAV::ApiObject<SpriteTile> {
 public:
  TAV_DECLARE_MEMBERS(GAME_SPRITE_TILE_MEMBERS)
  GAME_LINKED_ARRAY_MEMBERS(SpriteTile, Poses, TAV::StrongPtr<SpritePose>)
  TAV_OBJECT_SCHEME(SpriteTile, TAV::Abstract, GAME_SPRITE_TILE_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  // A clone owns clones of the poses (an empty entry stays empty), each
  // pointing at it; Overwrite shares the other tile's poses.
  void CopyConstructor(const SpriteTile& source);

  // The pose named by the first entry of the Game configuration's
  // SpritePoses, else the first pose; empty without poses.
  TAV::StrongPtr<SpritePose> Get_PrimaryPose() const;
  // No pose has a sequence with a track (so also a tile without poses).
  bool Get_Empty() const;
  // The tile's place in its sprite data's Tiles; -1 without a live data or
  // when it is not there.
  int32_t Get_Index() const;
  // The box around what the tile's own tracks show at time 0, computed
  // while the stored box has no size and kept once it has one: images and
  // animation frames (the atlas item's size on the track's hologram model,
  // a quarter turn about Y), else models. A tile outside a live sprite data
  // keeps its stored box.
  const Root::Box& Get_BoundingBox();
  // Stores the box as given.
  void Set_BoundingBox(const Root::Box& box) { m_BoundingBox = box; }
};

}  // namespace Game
