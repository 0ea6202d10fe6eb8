#include "plugins/game/sprite/Sprite.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"

namespace Game {

TAV_DEFINE_MEMBERS(SpriteData, GAME_SPRITE_DATA_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(SpriteData, Root::Instance, GAME_SPRITE_DATA_MEMBERS)

}  // namespace Game
