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
#include "plugins/game/sprite/SpritePose.h"

namespace Game {

class SpriteData;

// clang-format off
#define GAME_SPRITE_TILE_MEMBERS(X, C)                                                                  \
  X(C, FIELD, Name, String, , kept, field)                                                              \
  X(C, FIELD, Poses, TAV::Array<TAV::StrongPtr<SpritePose>>, , owned, field)                            \
  X(C, ARRAY, Poses, TAV::StrongPtr<SpritePose>, member, &SpritePose::m_Parent)                         \
  X(C, FIELD, Parent, TAV::WeakPtr<SpriteData>, , parent, field)                                        \
  X(C, FIELD, DirectionCamera, bool, false, kept, field)                                                \
  X(C, FIELD, DirectionNotches, int32_t, 8, kept, field)                                                \
  X(C, FIELD, DirectionAxes, Root::Enum_Axes, Root::Enum_Axes::E_Z, kept, field)                        \
  X(C, FIELD, DirectionFlip, Root::Enum_Axes, Root::Enum_Axes::E_X, kept, field)                        \
  X(C, FIELD, DirectionRotateGraphic, Root::Enum_Axes, , kept, field)                                   \
  X(C, FIELD, RenderGroup, String, , kept, field)                                                       \
  X(C, FIELD, CachedPrimaryPose, TAV::WeakPtr<SpritePose>, , link, field)                               \
  X(C, FIELD, BoundingBox, Root::Box, , state, none)                                                    \
  X(C, BIND, _New, TAV::Constructor<&SpriteTile::Func__New>)                                            \
  X(C, BIND, _Clone, TAV::Clone<SpriteTile>)
// clang-format on

class SpriteTile : public TAV::ApiObject<SpriteTile> {
 public:
  TAV_DECLARE_MEMBERS(GAME_SPRITE_TILE_MEMBERS)
  TAV_OBJECT_SCHEME(SpriteTile, TAV::Abstract, GAME_SPRITE_TILE_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
};

}  // namespace Game
