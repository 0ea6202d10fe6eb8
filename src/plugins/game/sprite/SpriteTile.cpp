#include "plugins/game/sprite/SpriteTile.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "plugins/game/sprite/Sprite.h"

namespace Game {

TAV_DEFINE_MEMBERS(SpriteTile, GAME_SPRITE_TILE_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(SpriteTile, TAV::Abstract, GAME_SPRITE_TILE_MEMBERS)

}  // namespace Game
