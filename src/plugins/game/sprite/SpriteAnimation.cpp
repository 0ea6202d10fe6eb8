/*
 * Expands the member tables of animations and their frames into storage code, with a setter for
 * Frames that works through each frame's weak m_Parent.
 */
#include "plugins/game/sprite/SpriteAnimation.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "plugins/game/sprite/Sprite.h"

namespace Game {

TAV_DEFINE_OBJECT_SCHEME(SpriteAnimationFrame, TAV::Abstract, GAME_SPRITE_ANIMATION_FRAME_MEMBERS)
TAV_DEFINE_MEMBERS(SpriteAnimation, GAME_SPRITE_ANIMATION_MEMBERS)
GAME_DEFINE_LINKED_SETTER(SpriteAnimation, Frames, &SpriteAnimationFrame::m_Parent)
TAV_DEFINE_OBJECT_SCHEME(SpriteAnimation, TAV::Abstract, GAME_SPRITE_ANIMATION_MEMBERS)

}  // namespace Game
